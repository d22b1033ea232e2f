#include "aliasdata/journal.h"

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QList>

#include "aliasdata/fileerror.h"

namespace corvisel {

using namespace fileerror;

namespace {

constexpr qint64 ChunkSize = 1024 * 1024;
const char Magic[] = "corvisel journal 1\n";

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Where a name leads, links followed from the current folder, as a save
// finds it (a relative name stays relative); empty on a link loop.
QString resolved(const QString &fileName)
{
    QString path = fileName;
    for (int hops = 0; hops < 40; ++hops) {
        diskio::Facts link;
        QString target;
        if (diskio::linkFactsOf(path, &link) != 0 || link.kind != diskio::Facts::Link)
            return path;
        if (diskio::linkTarget(path, &target) != 0)
            return QString();
        path = QDir::isAbsolutePath(target) ? target : folderOf(path) + target;
    }
    return QString();
}

// The journal beside the file at `path` (its final name, as a save uses it).
QString besideName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return path.left(slash + 1) + QLatin1Char('.') + path.mid(slash + 1) + QLatin1String(".corvisel.journal");
}

// $XDG_STATE_HOME/corvisel, or ~/.local/state/corvisel; empty when neither
// is known.
QString stateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty() || !QDir::isAbsolutePath(home))
            return QString();
        base = home + QLatin1String("/.local/state");
    }
    return QDir::cleanPath(base) + QLatin1String("/corvisel");
}

QString stateName(const diskio::Facts &facts)
{
    const QString folder = stateFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/journal-%1-%2").arg(facts.device).arg(facts.inode);
}

// True when `path` is a journal of this user's: a regular file, not a link,
// that this user owns. Another user cannot plant one to be written into a
// file of this user's, nor block its saves with one.
bool ownJournal(const QString &path)
{
    diskio::Facts facts;
    return !path.isEmpty() && diskio::linkFactsOf(path, &facts) == 0 && facts.kind == diskio::Facts::Regular
           && facts.owner == diskio::userId();
}

// Copies `size` bytes of `from` at `fromOffset` into `to` at `toOffset`.
bool copyBytes(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 size)
{
    QByteArray buffer(qMin(size, ChunkSize), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 step = qMin(size - done, ChunkSize);
        const qint64 got = diskio::readFully(from, buffer.data(), step, fromOffset + done);
        if (got < 0)
            return false;
        if (got < step) {
            errno = EIO; // shorter than it was a moment ago
            return false;
        }
        if (!diskio::writeAll(to, buffer.constData(), step, toOffset + done))
            return false;
        done += step;
    }
    return true;
}

struct Header {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 length = 0; // of the header itself
};

QByteArray headerOf(const diskio::Facts &facts)
{
    return QByteArray(Magic) + QByteArray::number(facts.device) + ' ' + QByteArray::number(facts.inode) + ' '
           + QByteArray::number(facts.size) + '\n';
}

bool readHeader(int fd, Header *header)
{
    QByteArray text(128, Qt::Uninitialized);
    const qint64 got = diskio::readFully(fd, text.data(), text.size(), 0);
    if (got < 0)
        return false;
    text.truncate(got);
    const qsizetype start = qstrlen(Magic);
    const qsizetype end = text.indexOf('\n', start);
    if (!text.startsWith(Magic) || end < 0)
        return false;
    const QList<QByteArray> fields = text.mid(start, end - start).split(' ');
    if (fields.size() != 3)
        return false;
    bool device = false, inode = false, size = false;
    header->device = fields[0].toULongLong(&device);
    header->inode = fields[1].toULongLong(&inode);
    header->size = fields[2].toLongLong(&size);
    header->length = end + 1;
    return device && inode && size && header->size >= 0;
}

// True when the open file holds exactly `size` bytes, those of the journal
// from `offset`.
bool sameContent(int journal, qint64 offset, int file, qint64 size)
{
    diskio::Facts facts;
    if (diskio::factsOf(file, &facts) != 0 || facts.size != size)
        return false;
    QByteArray old(qMin(size, ChunkSize), Qt::Uninitialized), now(old.size(), Qt::Uninitialized);
    for (qint64 done = 0; done < size;) {
        const qint64 step = qMin(size - done, ChunkSize);
        if (diskio::readFully(journal, old.data(), step, offset + done) != step
            || diskio::readFully(file, now.data(), step, done) != step
            || memcmp(old.constData(), now.constData(), static_cast<size_t>(step)) != 0)
            return false;
        done += step;
    }
    return true;
}

// Puts back what the journal at `journalPath` holds, when it is the
// journal of this very file and the file differs from it; then the journal
// goes. Says whether it found one, and whether it changed the file.
Recovery recoverFrom(const QString &fileName, const QString &path, const diskio::Facts &facts,
                     const QString &journalPath)
{
    if (!ownJournal(journalPath))
        return Recovery::None;
    diskio::Descriptor journal{diskio::openForReading(journalPath, false)};
    if (journal.fd < 0) {
        // Gone since, or another user's (whose next start puts it back;
        // until then no save here replaces the file: see hasJournal).
        if (errno == ENOENT || errno == EACCES || errno == EPERM)
            return Recovery::None;
        failErrno("Cannot open file", journalPath, errno);
    }
    if (diskio::tryLock(journal.fd, false) != 0)
        return Recovery::None; // another copy of Corvisel is writing the file now
    diskio::Facts journalFacts;
    Header header;
    // A journal of a file that was replaced since, or one cut short by
    // the computer stopping before it was synced (so before the file was
    // touched), has nothing to put back.
    const bool ours = diskio::factsOf(journal.fd, &journalFacts) == 0 && journalFacts.owner == diskio::userId()
                      && readHeader(journal.fd, &header) && header.device == facts.device
                      && header.inode == facts.inode;
    const bool valid = ours && journalFacts.size == header.length + header.size;
    // The file itself, on an open descriptor: still the journal's file?
    const auto same = [&](int fd) {
        diskio::Facts now;
        return fd >= 0 && diskio::factsOf(fd, &now) == 0 && now.device == header.device && now.inode == header.inode;
    };
    // A journal of this file means that a save of it did not finish, even
    // where it stopped before the first byte changed.
    Recovery found = ours ? Recovery::NotNeeded : Recovery::None;
    diskio::Descriptor reading{valid ? diskio::openForReading(path, false) : -1};
    if (same(reading.fd) && !sameContent(journal.fd, header.length, reading.fd, header.size)) {
        diskio::Descriptor file{diskio::openForUpdate(path)};
        const bool restored = same(file.fd) && copyBytes(journal.fd, header.length, file.fd, 0, header.size)
                              && diskio::truncateFile(file.fd, header.size) == 0 && diskio::syncData(file.fd) == 0;
        if (!restored)
            fail("Cannot write file", fileName,
                 QLatin1String(JournalPending) + QLatin1String(" (") + diskio::reason(errno) + QLatin1Char(')'));
        found = Recovery::Restored;
    }
    diskio::removeFile(journalPath);
    diskio::syncFolder(journalPath);
    return found;
}

} // namespace

Journal::Journal(const QString &name, const QString &path, int fd, const diskio::Facts &facts)
    : m_path(path), m_device(facts.device), m_inode(facts.inode), m_size(facts.size)
{
    m_journal = besideName(path);
    QString temporary;
    int journal = diskio::createPrivate(path, &temporary);
    if (journal < 0 && (errno == EACCES || errno == EPERM)) {
        // A folder that takes no new file: the user's state folder.
        const int error = errno;
        const QString other = stateName(facts);
        if (!other.isEmpty() && diskio::makeFolder(folderOf(other)) == 0) {
            m_journal = other;
            journal = diskio::createPrivate(other, &temporary);
        } else {
            errno = error;
        }
    }
    if (journal < 0)
        failErrno("Cannot write file", name, errno);
    const auto giveUp = [&](const QString &reason) {
        if (journal >= 0)
            diskio::discard(journal);
        diskio::removeFile(temporary);
        fail("Cannot write file", name, reason);
    };
    const QByteArray header = headerOf(facts);
    m_header = header.size();
    if (diskio::tryLock(journal, true) != 0 || !diskio::writeAll(journal, header.constData(), m_header, 0)
        || !copyBytes(fd, 0, journal, m_header, m_size) || diskio::syncData(journal) != 0)
        giveUp(diskio::reason(errno));
    diskio::Facts written;
    if (diskio::factsOf(journal, &written) != 0 || written.size != m_header + m_size)
        giveUp(QLatin1String(WrittenShort));
#ifdef _WIN32
    // Windows renames and removes no open file; no other copy can lock it
    // there either.
    diskio::discard(journal);
    journal = -1;
#endif
    // Only a whole journal bears the name that the next start looks for.
    if (diskio::publish(temporary, m_journal) != 0)
        giveUp(errno == EEXIST ? QLatin1String(JournalPending) : diskio::reason(errno));
    m_fd = journal; // holds the lock while the journal is there
    m_live = true;
    diskio::syncFolder(m_journal);
}

Journal::~Journal()
{
    if (m_live && !remove() && m_fd >= 0)
        diskio::discard(m_fd);
}

bool Journal::restore()
{
    if (!m_live)
        return true;
    diskio::Descriptor file{diskio::openForUpdate(m_path)};
    diskio::Facts now;
    if (file.fd >= 0 && (diskio::factsOf(file.fd, &now) != 0 || now.device != m_device || now.inode != m_inode)) {
        diskio::discard(file.fd); // another file at the name since: not this one
        file.fd = -1;
        errno = ENOENT;
    }
    diskio::Descriptor reopened{m_fd >= 0 ? -1 : diskio::openForReading(m_journal)};
    const int journal = m_fd >= 0 ? m_fd : reopened.fd;
    if (file.fd >= 0 && journal >= 0 && copyBytes(journal, m_header, file.fd, 0, m_size)
        && diskio::truncateFile(file.fd, m_size) == 0 && diskio::syncData(file.fd) == 0)
        return remove();
    // Left for the next start, which puts the old content back; the lock
    // goes with the descriptor.
    const int error = errno;
    m_live = false;
    if (m_fd >= 0)
        diskio::discard(m_fd);
    m_fd = -1;
    errno = error;
    return false;
}

bool Journal::remove()
{
    if (!m_live)
        return true;
    if (diskio::removeFile(m_journal) != 0 && errno != ENOENT)
        return false;
    diskio::syncFolder(m_journal);
    if (m_fd >= 0)
        diskio::discard(m_fd);
    m_fd = -1;
    m_live = false;
    return true;
}

bool hasJournal(const QString &path)
{
    if (ownJournal(besideName(path)))
        return true;
    diskio::Facts facts;
    return diskio::factsOf(path, &facts) == 0 && ownJournal(stateName(facts));
}

Recovery recoverJournal(const QString &fileName)
{
    const QString path = resolved(fileName);
    diskio::Facts facts;
    if (path.isEmpty() || diskio::factsOf(path, &facts) != 0 || facts.kind != diskio::Facts::Regular)
        return Recovery::None;
    const QString other = stateName(facts);
    Recovery found = recoverFrom(fileName, path, facts, besideName(path));
    if (!other.isEmpty())
        found = qMax(found, recoverFrom(fileName, path, facts, other));
    diskio::Facts folder;
    if (!other.isEmpty() && diskio::factsOf(folderOf(other), &folder) == 0)
        diskio::removeTemporaries(other);
    return found;
}

} // namespace corvisel
