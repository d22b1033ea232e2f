#include "aliasdata/preparedfile.h"

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "aliasdata/fileerror.h"
#include "aliasdata/filereading.h"

namespace corvisel {

using namespace fileerror;

namespace {

constexpr qint64 ChunkSize = 64 * 1024;

// Writes everything, resuming after short writes.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const size_t step = static_cast<size_t>(qMin<qint64>(size, 1 << 30));
        const ssize_t done = diskio::writeSome(fd, data, step);
        if (done < 0)
            return false;
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

bool writeContent(int fd, const Content &content)
{
    QByteArray buffer;
    buffer.reserve(ChunkSize);
    for (const Text &piece : content.pieces) {
        if (buffer.size() + piece.size() > ChunkSize) {
            if (!writeAll(fd, buffer.constData(), buffer.size()))
                return false;
            buffer.clear();
        }
        if (piece.size() >= ChunkSize) {
            if (!writeAll(fd, piece.constData(), piece.size()))
                return false;
        } else {
            buffer.append(piece);
        }
    }
    return writeAll(fd, buffer.constData(), buffer.size());
}

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Where a name leads, links followed, from the current folder (a relative
// name stays relative: no folder's name makes a round trip through text).
// Fails on a link loop; and, in a folder that other users may write, on a
// link owned by neither this user, root nor the folder's owner, which such
// a user may have planted to lead the save into a file of someone else's.
QString finalPath(const QString &fileName, bool *viaLink)
{
    QString path = fileName;
    for (int hops = 0;; ++hops) {
        diskio::Facts link;
        if (diskio::linkFactsOf(path, &link) != 0 || link.kind != diskio::Facts::Link)
            return path; // a file, or nothing (yet)
        if (hops >= 40)
            failErrno("Cannot create file", fileName, ELOOP);
        *viaLink = true;
        const QString folder = folderOf(path);
        if (link.owner != 0 && link.owner != diskio::userId()) {
            diskio::Facts place;
            if (diskio::factsOf(folder.isEmpty() ? QStringLiteral(".") : folder, &place) != 0)
                failErrno("Cannot create file", fileName, errno);
            if ((place.mode & 022) && link.owner != place.owner)
                fail("Cannot write file", fileName, ForeignLink);
        }
        QString target;
        if (diskio::linkTarget(path, &target) != 0)
            failErrno("Cannot create file", fileName, errno);
        path = QDir::isAbsolutePath(target) ? target : folder + target;
    }
}

} // namespace

void Content::add(const Text &piece)
{
    if (piece.isEmpty())
        return;
    pieces.append(piece);
    size += piece.size();
}

Text Content::joined() const
{
    Text out;
    out.reserve(size);
    for (const Text &piece : pieces)
        out.append(piece);
    return out;
}

Target inspect(const QString &fileName, const FileRecord &loaded)
{
    Target t;
    t.name = fileName;
    if (loaded.blocked)
        fail("Cannot write file", fileName, NotLoaded);
    t.path = finalPath(fileName, &t.viaLink);
    if (diskio::factsOf(t.path, &t.facts) == 0) {
        t.exists = true;
    } else if (errno != ENOENT) {
        failErrno("Cannot create file", fileName, errno);
    }
    if (!t.exists) {
        // The folder must be there; the link may point into a missing one.
        const QString folder = folderOf(t.path);
        diskio::Facts place;
        if (diskio::factsOf(folder.isEmpty() ? QStringLiteral(".") : folder, &place) != 0
            || place.kind != diskio::Facts::Directory)
            failErrno("Cannot create file", fileName, ENOENT);
        t.changed = loaded.exists; // deleted by another program since
        return t;
    }
    if (t.facts.kind == diskio::Facts::Directory)
        failErrno("Cannot create file", fileName, EISDIR);
    if (t.facts.kind != diskio::Facts::Regular)
        fail("Cannot create file", fileName, NotRegular);
    // The owner's write mark is checked as well as the user's right to
    // write: a file the user made read-only stays untouched even for a user
    // whom the system lets write anything. A file the user cannot read was
    // never loaded: replacing it would lose what it holds.
    if (!t.facts.ownerWritable || !diskio::mayReadAndWrite(t.path))
        failErrno("Cannot create file", fileName, EACCES);
    if (diskio::mayReplace(t.path) != 0) {
        if (errno == EBUSY)
            fail("Cannot write file", fileName, InUse);
        failErrno("Cannot write file", fileName, errno);
    }

    // Still the file that was loaded or last saved, reached the same way?
    if (!loaded.exists || loaded.link != t.viaLink) {
        t.changed = true;
        return t;
    }
    // Seen on an open descriptor, since another program may swap the name
    // at any moment: the same file, then the same content where it was
    // hashed, otherwise the same times.
    const int fd = diskio::openForReading(t.path, false);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT) { // swapped since the check
            t.changed = true;
            return t;
        }
        failErrno("Cannot open file", fileName, errno);
    }
    diskio::Facts now;
    if (diskio::factsOf(fd, &now) != 0) {
        const int error = errno;
        diskio::discard(fd);
        failErrno("Cannot open file", fileName, error);
    }
    if (now.device != t.facts.device || now.inode != t.facts.inode || now.device != loaded.device
        || now.inode != loaded.inode || now.size != loaded.size) {
        t.changed = true;
    } else if (!loaded.hash.isEmpty()) {
        const QByteArray hash = hashOf(fd, now.size);
        if (hash.isNull()) {
            const int error = errno;
            diskio::discard(fd);
            failErrno("Cannot read file", fileName, error);
        }
        t.changed = hash != loaded.hash;
    } else {
        t.changed = loaded.modified != now.modified || loaded.changed != now.changed;
    }
    diskio::discard(fd);
    return t;
}

PreparedFile::PreparedFile(const Target &target, const Content &content) : m_target(target)
{
    try {
        prepare(content);
    } catch (...) {
        cleanUp();
        throw;
    }
}

PreparedFile::~PreparedFile() { cleanUp(); }

void PreparedFile::prepare(const Content &content)
{
    const bool linked = m_target.exists && m_target.facts.links > 1;
    if (!linked) {
        const int fd =
            diskio::createTemporary(m_target.path, m_target.exists ? &m_target.facts : nullptr, &m_temporary);
        if (fd >= 0) {
            m_fd = fd;
            writeTemporary(content);
            return;
        }
        const int error = errno;
        if (!m_target.exists || (error != EACCES && error != EPERM))
            failErrno("Cannot create file", m_target.name, error);
    }
    prepareInPlace(content);
}

void PreparedFile::cleanUp()
{
    if (m_fd >= 0)
        diskio::discard(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        diskio::removeFile(m_temporary);
    m_temporary.clear();
    if (!m_backup.isEmpty())
        diskio::removeFile(m_backup);
    m_backup.clear();
}

void PreparedFile::replace()
{
    if (m_target.exists) {
        const QString backup = m_temporary + QLatin1String("-old");
        if (diskio::linkFile(m_target.path, backup) == 0)
            m_backup = backup;
        else if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP)
            failErrno("Cannot write file", m_target.name, errno);
    }
    if (diskio::renameFile(m_temporary, m_target.path) != 0)
        failErrno("Cannot write file", m_target.name, errno);
    m_temporary.clear();
    m_replaced = true;
}

void PreparedFile::writeInPlace()
{
    const Text &bytes = m_inPlaceBytes;
    if (!writeAll(m_fd, bytes.constData(), bytes.size()))
        failErrno("Cannot write file", m_target.name, errno);
    if (diskio::truncateFile(m_fd, bytes.size()) != 0 || diskio::syncData(m_fd) != 0)
        failErrno("Cannot write file", m_target.name, errno);
    const int fd = m_fd;
    m_fd = -1;
    if (diskio::closeFile(fd) != 0)
        failErrno("Cannot write file", m_target.name, errno);
}

void PreparedFile::rollBack()
{
    // When the old file cannot be renamed back, its second name stays
    // on disk rather than going with the last copy of it.
    if (m_replaced && !m_backup.isEmpty()) {
        diskio::renameFile(m_backup, m_target.path);
        m_backup.clear();
    }
}

void PreparedFile::writeTemporary(const Content &content)
{
    if (!writeContent(m_fd, content) || diskio::syncData(m_fd) != 0)
        failErrno("Cannot write file", m_target.name, errno);
    // What is on disk must be all of it before it replaces anything.
    diskio::Facts written;
    if (diskio::factsOf(m_fd, &written) != 0 || written.size != content.size)
        fail("Cannot write file", m_target.name, WrittenShort);
    const int fd = m_fd;
    m_fd = -1;
    if (diskio::closeFile(fd) != 0)
        failErrno("Cannot write file", m_target.name, errno);
}

void PreparedFile::prepareInPlace(const Content &content)
{
    m_inPlace = true;
    // A copy of its own: the file's long lines may be read from a
    // mapping of this very file, which the write changes.
    m_inPlaceBytes = content.joined();
    m_fd = diskio::openForWriting(m_target.path);
    if (m_fd < 0)
        failErrno("Cannot create file", m_target.name, errno);
    diskio::Facts opened;
    if (diskio::factsOf(m_fd, &opened) != 0 || opened.device != m_target.facts.device
        || opened.inode != m_target.facts.inode)
        fail("Cannot write file", m_target.name, Replaced);
    if (diskio::allocate(m_fd, m_inPlaceBytes.size()) != 0 && errno != EOPNOTSUPP)
        failErrno("Cannot write file", m_target.name, errno);
}

void commitAll(const QList<PreparedFile *> &files)
{
    QList<PreparedFile *> done;
    try {
        for (PreparedFile *file : files) {
            if (!file->inPlace()) {
                file->replace();
                done.append(file);
            }
        }
        for (PreparedFile *file : files)
            if (file->inPlace())
                file->writeInPlace();
    } catch (...) {
        for (PreparedFile *file : done)
            file->rollBack();
        throw;
    }
}

} // namespace corvisel
