#include "aliasdata/filereading.h"

#include <cerrno>
#include <utility>

#include <QCryptographicHash>

#include "aliasdata/diskio.h"
#include "aliasdata/fileerror.h"
#include "aliasdata/linesplitter.h"
#include "aliasdata/mapping.h"
#include "aliasdata/namedfile.h"

namespace corvisel {

using namespace fileerror;

namespace {

using diskio::ChunkSize;
constexpr qint64 DeferLimit = 1024 * 1024;   // lines longer than this are read in one piece
constexpr qint64 MapLimit = 8 * 1024 * 1024; // longer lines stay in a mapping of the file

FileRecord recordOf(int fd, const diskio::Facts &facts)
{
    FileRecord r;
    r.exists = true;
    r.device = facts.device;
    r.inode = facts.inode;
    r.size = facts.size;
    r.modified = facts.modified;
    r.changed = facts.changed;
    r.hash = hashOf(fd, facts.size);
    return r;
}

bool readFileLines(const QString &fileName, int maxLines, QList<Text> *lines, FileRecord *record,
                   QHash<qsizetype, qint64> *firstSpaces, Text *rest, const std::function<void()> &tick,
                   const void *owner)
{
    lines->clear();
    *record = FileRecord();
    if (rest)
        *rest = Text();
    // Links followed here, so that no round trip through a folder's name is
    // needed, and none that another user may have planted.
    const NamedFile named = lookUp(fileName, "Cannot open file", "Cannot open file");
    const QString &path = named.path;
    diskio::Facts facts;
    if (diskio::factsOf(path, &facts) != 0) {
        const int error = errno;
        // Missing, or a link to nothing; but not when the current folder
        // itself is gone.
        diskio::Facts here;
        if ((error == ENOENT || error == ENOTDIR)
            && !(diskio::factsOf(QStringLiteral("."), &here) == 0 && here.kind == diskio::Facts::Directory
                 && here.links == 0))
            return false;
        failErrno("Cannot open file", fileName, error);
    }
    if (facts.kind == diskio::Facts::Directory)
        failErrno("Cannot open file", fileName, EISDIR);
    if (facts.kind != diskio::Facts::Regular)
        fail("Cannot open file", fileName, NotRegular);
    // Never blocks: a FIFO put in its place since the check opens at once
    // and is turned away below.
    diskio::Descriptor file;
    file.fd = diskio::openForReading(path, false);
    if (file.fd < 0)
        failErrno("Cannot open file", fileName, errno);
    if (diskio::factsOf(file.fd, &facts) != 0)
        failErrno("Cannot open file", fileName, errno);
    if (facts.kind != diskio::Facts::Regular)
        fail("Cannot open file", fileName, NotRegular);
    refuseForeignHardLink(fileName, path, facts, "Cannot open file");

    LineSplitter splitter(maxLines, DeferLimit);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    for (qint64 chunks = 1; !splitter.done(); ++chunks) {
        if (tick && chunks % 16 == 0) // every mebibyte
            tick();
        const ssize_t got = diskio::readSome(file.fd, chunk.data(), ChunkSize);
        if (got < 0)
            failErrno("Cannot read file", fileName, errno);
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    splitter.finish();
    chunk = QByteArray();

    // `length` bytes from `start`: straight into a buffer of their size, or,
    // when very long, as a view of a mapping of the file.
    const auto fetch = [&](qint64 start, qint64 length) {
        if (length > MapLimit) {
            Text mapped = mapping::map(file.fd, start, length, fileName, path, owner);
            if (!mapped.isNull())
                return mapped;
        }
        Text bytes(length, Qt::Uninitialized);
        const qint64 got = diskio::readFully(file.fd, bytes.data(), length, start);
        if (got < 0)
            failErrno("Cannot read file", fileName, errno);
        if (got < length)
            failErrno("Cannot read file", fileName, EIO); // the file shrank
        return bytes;
    };

    // Fetch the long lines.
    QList<Text> &found = splitter.lines();
    for (const LineSplitter::Deferred &deferred : splitter.deferred()) {
        found[deferred.index] = fetch(deferred.start, deferred.length);
        if (firstSpaces && mapping::isMapped(found[deferred.index]))
            firstSpaces->insert(deferred.index, deferred.firstSpace); // spares looking through the mapping
    }

    // What follows the last line kept, as it is, when there is more than a
    // NUL byte (which ends the text).
    if (rest && splitter.full()) {
        qint64 start = splitter.restStart();
        char next = 0;
        ssize_t got = diskio::readAt(file.fd, &next, 1, start);
        if (got == 1 && next == '\n' && splitter.lfMayFollow())
            got = diskio::readAt(file.fd, &next, 1, ++start);
        if (got < 0)
            failErrno("Cannot read file", fileName, errno);
        if (got == 1 && next != '\0' && start < facts.size)
            *rest = fetch(start, facts.size - start);
    }
    *record = recordOf(file.fd, facts);
    record->link = named.viaLink;
    if (record->hash.isNull())
        failErrno("Cannot read file", fileName, errno);
    *lines = std::move(found);
    return true;
}

} // namespace

QByteArray hashOf(int fd, qint64 size)
{
    if (size > HashLimit)
        return QByteArray("");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 at = 0;
    for (;;) {
        const ssize_t got = diskio::readAt(fd, chunk.data(), ChunkSize, at);
        if (got < 0)
            return QByteArray();
        if (got == 0 && at < size) {
            errno = EIO; // the file shrank while it was read
            return QByteArray();
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), got));
        at += got;
    }
    return hash.result();
}

bool readTracked(const QString &fileName, int maxLines, QList<Text> *lines, QHash<qsizetype, qint64> *firstSpaces,
                 LoadedFiles *loaded, Text *rest, const std::function<void()> &tick)
{
    FileRecord record;
    try {
        const bool found = readFileLines(fileName, maxLines, lines, &record, firstSpaces, rest, tick, loaded);
        if (loaded)
            loaded->setRecord(fileName, record);
        return found;
    } catch (...) {
        FileRecord blocked;
        blocked.blocked = true;
        if (loaded)
            loaded->setRecord(fileName, blocked);
        throw;
    }
}

} // namespace corvisel
