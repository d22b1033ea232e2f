#include "aliasdata/filereading.h"

#include <cerrno>
#include <utility>

#include <QCryptographicHash>

#include "aliasdata/diskio.h"
#include "aliasdata/fileerror.h"
#include "aliasdata/linesplitter.h"

namespace corvisel {

using namespace fileerror;

namespace {

constexpr qint64 ChunkSize = 64 * 1024;
constexpr qint64 DeferLimit = 1024 * 1024;   // lines longer than this are read in one piece
constexpr qint64 MapLimit = 8 * 1024 * 1024; // longer lines stay in a mapping of the file

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            diskio::discard(fd);
    }
};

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
                   QHash<qsizetype, qint64> *firstSpaces)
{
    lines->clear();
    *record = FileRecord();
    const QString &path = fileName; // no round trip through the folder's name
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
    diskio::Facts name;
    const bool link = diskio::linkFactsOf(path, &name) == 0 && name.kind == diskio::Facts::Link;
    if (facts.kind == diskio::Facts::Directory)
        failErrno("Cannot open file", fileName, EISDIR);
    if (facts.kind != diskio::Facts::Regular)
        fail("Cannot open file", fileName, NotRegular);
    // Never blocks: a FIFO put in its place since the check opens at once
    // and is turned away below.
    Descriptor file;
    file.fd = diskio::openForReading(path);
    if (file.fd < 0)
        failErrno("Cannot open file", fileName, errno);
    if (diskio::factsOf(file.fd, &facts) != 0)
        failErrno("Cannot open file", fileName, errno);
    if (facts.kind != diskio::Facts::Regular)
        fail("Cannot open file", fileName, NotRegular);

    LineSplitter splitter(maxLines, DeferLimit);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const ssize_t got = diskio::readSome(file.fd, chunk.data(), ChunkSize);
        if (got < 0)
            failErrno("Cannot read file", fileName, errno);
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    splitter.finish();
    chunk = QByteArray();

    // Fetch the long lines: each straight into a buffer of its size, or,
    // when very long, as a view of a mapping of the file.
    QList<Text> &found = splitter.lines();
    for (const LineSplitter::Deferred &deferred : splitter.deferred()) {
        if (deferred.length > MapLimit) {
            Text line = diskio::mapSpan(file.fd, deferred.start, deferred.length, fileName);
            if (!line.isNull()) {
                found[deferred.index] = line;
                if (firstSpaces) // spares looking through the mapping
                    firstSpaces->insert(deferred.index, deferred.firstSpace);
                continue;
            }
        }
        Text line(deferred.length, Qt::Uninitialized);
        qint64 done = 0;
        while (done < deferred.length) {
            const ssize_t got =
                diskio::readAt(file.fd, line.data() + done, deferred.length - done, deferred.start + done);
            if (got < 0)
                failErrno("Cannot read file", fileName, errno);
            if (got == 0)
                failErrno("Cannot read file", fileName, EIO); // the file shrank
            done += got;
        }
        found[deferred.index] = std::move(line);
    }
    *record = recordOf(file.fd, facts);
    record->link = link;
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

bool readLines(const QString &fileName, int maxLines, QList<Text> *lines)
{
    FileRecord record;
    return readFileLines(fileName, maxLines, lines, &record, nullptr);
}

bool readTracked(const QString &fileName, int maxLines, QList<Text> *lines, QHash<qsizetype, qint64> *firstSpaces,
                 LoadedFiles *loaded)
{
    FileRecord record;
    try {
        const bool found = readFileLines(fileName, maxLines, lines, &record, firstSpaces);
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
