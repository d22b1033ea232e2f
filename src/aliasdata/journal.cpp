#include "aliasdata/journal.h"

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QDir>
#include <QList>

#include "aliasdata/fileerror.h"
#include "aliasdata/namedfile.h"
#include "platform/folders.h"

namespace corvisel {

using namespace fileerror;

namespace {

const char Magic[] = "corvisel journal 2\n";
// The journal of an earlier Corvisel, which holds the old content only:
// it is put back only over a file that still holds exactly that.
const char FirstMagic[] = "corvisel journal 1\n";

// The journal beside the file at `path` (its final name, as a save uses it).
QString besideName(const QString &path) { return diskio::hiddenName(path, QStringLiteral(".journal")); }

// A name in the state folder for the file of these facts: its journal
// ("journal"), or the note of where its journal is ("where").
QString stateName(const diskio::Facts &facts, const char *kind)
{
    const QString folder = folders::stateFolder();
    if (folder.isEmpty())
        return QString();
    return folder + QStringLiteral("/%1-%2-%3").arg(QLatin1String(kind)).arg(facts.device).arg(facts.inode);
}

// True when `path` is a file of this user's: a regular file, not a link,
// that this user owns. Another user cannot plant a journal to be written
// into a file of this user's, nor block its saves with one.
bool ownFile(const QString &path)
{
    diskio::Facts facts;
    return !path.isEmpty() && diskio::linkFactsOf(path, &facts) == 0 && facts.kind == diskio::Facts::Regular
           && facts.owner == diskio::userId();
}

// A journal's copies go in pieces of this size, `tick` after each.
constexpr qint64 PieceSize = 8 * 1024 * 1024;

std::function<void(qint64, qint64)> ticks(const std::function<void()> &tick)
{
    if (!tick)
        return {};
    return [tick](qint64, qint64) { tick(); };
}

struct Header {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;    // of the old content
    qint64 newSize = -1; // of the new content; -1: not in the journal
    qint64 length = 0;   // of the header itself
    qint64 total() const { return length + size + qMax<qint64>(newSize, 0); }
};

QByteArray headerOf(const diskio::Facts &facts, qint64 newSize)
{
    return QByteArray(Magic) + QByteArray::number(facts.device) + ' ' + QByteArray::number(facts.inode) + ' '
           + QByteArray::number(facts.size) + ' ' + QByteArray::number(newSize) + '\n';
}

bool readHeader(int fd, Header *header)
{
    QByteArray text(160, Qt::Uninitialized);
    const qint64 got = diskio::readFully(fd, text.data(), text.size(), 0);
    if (got < 0)
        return false;
    text.truncate(got);
    const bool first = text.startsWith(FirstMagic);
    if (!first && !text.startsWith(Magic))
        return false;
    const qsizetype start = qstrlen(Magic);
    const qsizetype end = text.indexOf('\n', start);
    if (end < 0)
        return false;
    const QList<QByteArray> fields = text.mid(start, end - start).split(' ');
    if (fields.size() != (first ? 3 : 4))
        return false;
    bool device = false, inode = false, size = false, newSize = first;
    header->device = fields[0].toULongLong(&device);
    header->inode = fields[1].toULongLong(&inode);
    header->size = fields[2].toLongLong(&size);
    header->newSize = first ? -1 : fields[3].toLongLong(&newSize);
    header->length = end + 1;
    return device && inode && size && newSize && header->size >= 0 && (first || header->newSize >= 0);
}

// What the open file holds, against the journal's two contents.
enum class Held {
    Old,   // all of the old content, nothing else: the save changed nothing yet
    Torn,  // at every place a byte of the old or the new content: what the save left
    Other, // anything else: another program's content, or another file
};

Held held(int journal, const Header &header, int file)
{
    diskio::Facts facts;
    if (diskio::factsOf(file, &facts) != 0)
        return Held::Other;
    const qint64 newSize = header.newSize < 0 ? header.size : header.newSize;
    if (facts.size < qMin(header.size, newSize) || facts.size > qMax(header.size, newSize))
        return Held::Other;
    bool old = facts.size == header.size;
    const qint64 step = diskio::ChunkSize;
    QByteArray now(step, Qt::Uninitialized), before(step, Qt::Uninitialized), after(step, Qt::Uninitialized);
    for (qint64 at = 0; at < facts.size; at += step) {
        const qint64 length = qMin(step, facts.size - at);
        const qint64 oldLength = qBound<qint64>(0, header.size - at, length);
        const qint64 newLength = header.newSize < 0 ? 0 : qBound<qint64>(0, header.newSize - at, length);
        if (diskio::readFully(file, now.data(), length, at) != length
            || diskio::readFully(journal, before.data(), oldLength, header.length + at) != oldLength
            || diskio::readFully(journal, after.data(), newLength, header.length + header.size + at) != newLength)
            return Held::Other;
        const char *is = now.constData(), *was = before.constData(), *will = after.constData();
        for (qint64 i = 0; i < length; ++i) {
            const bool wasOld = i < oldLength && is[i] == was[i];
            if (!wasOld && !(i < newLength && is[i] == will[i]))
                return Held::Other;
            old = old && wasOld;
        }
    }
    return old ? Held::Old : (header.newSize < 0 ? Held::Other : Held::Torn);
}

// Keeps the journal's old content in a file of its own beside the file at
// `path` (or beside the journal where that folder takes no new file),
// named after the file: "aliases.txt.old", "aliases.txt.old2"... Returns
// its name; throws FileError when it could not.
QString keepOld(const QString &fileName, const QString &path, int journal, const Header &header,
                const QString &journalPath)
{
    QString temporary;
    diskio::Facts facts;
    const bool known = diskio::factsOf(path, &facts) == 0;
    int fd = diskio::createTemporary(path, known ? &facts : nullptr, &temporary);
    QString near = path;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        near = diskio::folderOf(journalPath) + path.mid(diskio::folderOf(path).size());
        fd = diskio::createPrivate(near, &temporary);
    }
    if (fd < 0)
        failErrno("Cannot create file", fileName, errno);
    bool written =
        diskio::copyBytes(journal, header.length, fd, diskio::AtPosition, header.size) && diskio::syncData(fd) == 0;
    int error = errno;
    if (diskio::closeFile(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    QString kept;
    if (written && diskio::keepUnderFreeName(temporary, near, &kept) == 0) {
        diskio::syncFolder(kept);
        return kept;
    }
    if (written)
        error = errno;
    diskio::removeFile(temporary);
    failErrno("Cannot write file", fileName, error);
}

// Puts back what the journal at `journalPath` holds, when it is the
// journal of this very file and the file holds what its save left;
// keeps it beside the file when the file holds anything else. Then the
// journal goes. Says what it found, and what it did.
Recovery recoverFrom(const QString &fileName, const QString &path, const diskio::Facts &facts,
                     const QString &journalPath, QString *keptAs)
{
    if (!ownFile(journalPath))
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
    // A journal of another file, or one cut short by the computer stopping
    // before it was synced (so before the file was touched), has nothing
    // to put back.
    const bool ours = diskio::factsOf(journal.fd, &journalFacts) == 0 && journalFacts.owner == diskio::userId()
                      && readHeader(journal.fd, &header) && header.device == facts.device
                      && header.inode == facts.inode;
    const bool whole = ours && journalFacts.size == header.total();
    // A journal of this file means that a save of it did not finish, even
    // where it stopped before the first byte changed.
    Recovery found = ours ? Recovery::NotNeeded : Recovery::None;
    diskio::Descriptor reading{whole ? diskio::openForReading(path, false) : -1};
    diskio::Facts now;
    if (reading.fd >= 0 && diskio::factsOf(reading.fd, &now) == 0 && diskio::sameFile(now, facts)) {
        switch (held(journal.fd, header, reading.fd)) {
        case Held::Old:
            break;
        case Held::Torn: {
            diskio::Descriptor file{diskio::openForUpdate(path)};
            diskio::Facts opened;
            const bool restored = file.fd >= 0 && diskio::factsOf(file.fd, &opened) == 0
                                  && diskio::sameFile(opened, facts)
                                  && diskio::copyBytes(journal.fd, header.length, file.fd, 0, header.size)
                                  && diskio::truncateFile(file.fd, header.size) == 0 && diskio::syncData(file.fd) == 0;
            if (!restored)
                fail("Cannot write file", fileName,
                     reason(JournalPending) + QLatin1String(" (") + diskio::reason(errno) + QLatin1Char(')'));
            found = Recovery::Restored;
            break;
        }
        case Held::Other:
            *keptAs = keepOld(fileName, path, journal.fd, header, journalPath);
            found = Recovery::Kept;
            break;
        }
    }
    diskio::removeFile(journalPath);
    diskio::syncFolder(journalPath);
    const QString note = stateName(facts, "where");
    if (!note.isEmpty() && ownFile(note))
        diskio::removeFile(note);
    return found;
}

// The journal that the note in the state folder of the file of these
// facts names; empty when there is none.
QString notedJournal(const diskio::Facts &facts)
{
    const QString note = stateName(facts, "where");
    if (!ownFile(note))
        return QString();
    diskio::Descriptor fd{diskio::openForReading(note, false)};
    if (fd.fd < 0)
        return QString();
    QByteArray text(4096, Qt::Uninitialized);
    const qint64 got = diskio::readFully(fd.fd, text.data(), text.size(), 0);
    return got > 0 ? QString::fromUtf8(text.left(got)) : QString();
}

// Leaves a note of where the journal `journal` of the file of these facts
// is, in *note, so that a start that reaches the file by another name
// finds the journal. Where the user has no state folder, and none can be
// made, there is none; false, errno set, when it could not be written.
bool writeNote(const diskio::Facts &facts, const QString &journal, QString *note)
{
    const QString name = stateName(facts, "where");
    if (name.isEmpty() || diskio::makeFolder(diskio::folderOf(name)) != 0)
        return true;
    QString temporary;
    const int fd = diskio::createPrivate(name, &temporary);
    if (fd < 0)
        return false;
    const QByteArray text = absolute(journal).toUtf8();
    bool written = diskio::writeAll(fd, text.constData(), text.size()) && diskio::syncData(fd) == 0;
    int error = errno;
    if (diskio::closeFile(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    // A note left by a save that was killed names another journal, if any.
    if (written && (ownFile(name) ? diskio::renameFile(temporary, name) : diskio::publish(temporary, name)) == 0) {
        *note = name;
        return true;
    }
    if (written)
        error = errno;
    diskio::removeFile(temporary);
    errno = error;
    return false;
}

} // namespace

Journal::Journal(const QString &name, const QString &path, int fd, const diskio::Facts &facts, qint64 newSize,
                 const std::function<bool(int fd)> &writeNew, const std::function<void()> &tick)
    : m_path(path), m_file(facts), m_size(facts.size), m_newSize(newSize)
{
    m_journal = besideName(path);
    QString temporary;
    int journal = diskio::createPrivate(path, &temporary);
    if (journal < 0 && (errno == EACCES || errno == EPERM)) {
        // A folder that takes no new file: the user's state folder.
        const int error = errno;
        const QString other = stateName(facts, "journal");
        if (!other.isEmpty() && diskio::makeFolder(diskio::folderOf(other)) == 0) {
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
        if (!m_note.isEmpty())
            diskio::removeFile(m_note);
        fail("Cannot write file", name, reason);
    };
    const QByteArray header = headerOf(facts, newSize);
    m_header = header.size();
    if (diskio::tryLock(journal, true) != 0 || !diskio::writeAll(journal, header.constData(), m_header)
        || !diskio::copyBytes(fd, 0, journal, diskio::AtPosition, m_size, PieceSize, ticks(tick)) || !writeNew(journal)
        || diskio::syncData(journal) != 0)
        giveUp(diskio::reason(errno));
    diskio::Facts written;
    if (diskio::factsOf(journal, &written) != 0 || written.size != m_header + m_size + m_newSize)
        giveUp(reason(WrittenShort));
    diskio::closeIfRenameNeedsIt(&journal);
    if (m_journal == besideName(path) && !writeNote(facts, m_journal, &m_note))
        giveUp(diskio::reason(errno));
    // Only a whole journal bears the name that the next start looks for.
    if (diskio::publish(temporary, m_journal) != 0) {
        if (errno != EEXIST)
            giveUp(diskio::reason(errno));
        if (ownFile(m_journal))
            giveUp(reason(JournalPending));
        giveUp(reason(PlantedJournal).arg(QDir::toNativeSeparators(absolute(m_journal))));
    }
    m_fd = journal; // holds the lock while the journal is there
    m_live = true;
    diskio::syncFolder(m_journal);
}

Journal::~Journal()
{
    if (m_live && !remove() && m_fd >= 0)
        diskio::discard(m_fd);
}

bool Journal::writeNew(int fd, const std::function<void()> &tick)
{
    diskio::Descriptor reopened{m_fd >= 0 ? -1 : diskio::openForReading(m_journal)};
    const int journal = m_fd >= 0 ? m_fd : reopened.fd;
    return journal >= 0 && diskio::copyBytes(journal, m_header + m_size, fd, 0, m_newSize, PieceSize, ticks(tick))
           && diskio::truncateFile(fd, m_newSize) == 0;
}

bool Journal::restore()
{
    if (!m_live)
        return true;
    diskio::Descriptor file{diskio::openForUpdate(m_path)};
    diskio::Facts now;
    if (file.fd >= 0 && (diskio::factsOf(file.fd, &now) != 0 || !diskio::sameFile(now, m_file))) {
        diskio::discard(file.fd); // another file at the name since: not this one
        file.fd = -1;
        errno = ENOENT;
    }
    diskio::Descriptor reopened{m_fd >= 0 ? -1 : diskio::openForReading(m_journal)};
    const int journal = m_fd >= 0 ? m_fd : reopened.fd;
    if (file.fd >= 0 && journal >= 0 && diskio::copyBytes(journal, m_header, file.fd, 0, m_size)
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
    if (!m_note.isEmpty())
        diskio::removeFile(m_note);
    if (m_fd >= 0)
        diskio::discard(m_fd);
    m_fd = -1;
    m_live = false;
    return true;
}

bool hasJournal(const QString &path)
{
    if (ownFile(besideName(path)))
        return true;
    diskio::Facts facts;
    if (diskio::factsOf(path, &facts) != 0)
        return false;
    const QString noted = notedJournal(facts);
    return ownFile(stateName(facts, "journal")) || (!noted.isEmpty() && ownFile(noted));
}

Recovery recoverJournal(const QString &fileName, QString *keptAs)
{
    QString path;
    try {
        path = lookUp(fileName, "Cannot open file", "Cannot open file").path;
    } catch (const FileError &) {
        return Recovery::None; // the load says why it does not read the file
    }
    diskio::Facts facts;
    if (diskio::factsOf(path, &facts) != 0 || facts.kind != diskio::Facts::Regular)
        return Recovery::None;
    Recovery found = recoverFrom(fileName, path, facts, besideName(path), keptAs);
    for (const QString &other : {stateName(facts, "journal"), notedJournal(facts)}) {
        if (other.isEmpty() || other == besideName(path))
            continue;
        found = qMax(found, recoverFrom(fileName, path, facts, other, keptAs));
        // what killed saves left beside a journal in the state folder
        if (other == stateName(facts, "journal"))
            diskio::removeTemporaries(other);
    }
    return found;
}

} // namespace corvisel
