/*
 * Builds the helpers that are the same on every system out of single calls such as readAt,
 * writeSome and linkFile. The copying, reading and writing loops resume after short transfers and
 * report failure by their return value with errno set, so a caller has to read errno before its
 * next call. ask stands between those single calls and the installed hook; the hook and its step
 * counter are shared by the whole process without a lock.
 */
#include "aliasdata/diskio.h"

#include <QDir>
#include <QFileInfo>

namespace corvisel {
namespace diskio {

namespace {

Hook &hook()
{
    static Hook h;
    return h;
}
int g_steps = 0;

} // namespace

bool copyBytes(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 size, qint64 stepSize,
               const std::function<void(qint64 done, qint64 piece)> &step)
{
    bool bySystem = true;
    QByteArray buffer;
    for (qint64 done = 0; done < size;) {
        qint64 piece = qMin(size - done, stepSize);
        const qint64 at = toOffset == AtPosition ? AtPosition : toOffset + done;
        if (bySystem) {
            const ssize_t copied = copyRange(from, fromOffset + done, to, static_cast<size_t>(piece), at);
            if (copied == 0) {
                errno = EIO; // `from` ended first
                return false;
            }
            if (copied < 0) {
                // These four errors mean the system cannot copy between this pair of files. The
                // loop repeats with `done` unchanged, so pieces already copied stay and the rest
                // follows through memory.
                if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
                    return false;
                bySystem = false; // through memory from here on
                continue;
            }
            // The system may copy less than asked; counting only what it moved makes the next
            // round start right there.
            piece = copied;
        } else {
            piece = qMin(piece, qint64(1) << 20);
            buffer.resize(piece);
            const qint64 got = readFully(from, buffer.data(), piece, fromOffset + done);
            if (got < 0)
                return false;
            if (got < piece) {
                errno = EIO;
                return false;
            }
            if (!writeAll(to, buffer.constData(), piece, at))
                return false;
        }
        if (step)
            step(done, piece);
        done += piece;
    }
    return true;
}

void setHook(Hook h)
{
    hook() = std::move(h);
    g_steps = 0;
}

int ask(Call call, bool *half)
{
    if (!hook())
        return 0;
    const int answer = hook()(call, ++g_steps);
    // When the caller passes no `half`, ShortWrite (-1) also fails the next test, and the call
    // runs in full.
    if (answer == ShortWrite && half) {
        *half = true;
        return 0;
    }
    if (answer > 0) {
        errno = answer;
        return -1;
    }
    return 0;
}

QString folderOf(const QString &path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

QString hiddenName(const QString &path, const QString &suffix)
{
    const QString folder = folderOf(path);
    return folder + QLatin1Char('.') + path.mid(folder.size()) + QLatin1String(".corvisel") + suffix;
}

// 022 is octal, the write bits of group and others: mode 0775 gives 020, so true; 0755 gives 0.
bool othersMayWrite(const Facts &folder) { return folder.owner != userId() || (folder.mode & 022); }

int removeTemporaries(const QString &path)
{
    const QFileInfo info(path);
    QDir folder(info.path()); // relative where `path` is: no round trip through the folder's name
    const QStringList stale = folder.entryList({QFileInfo(hiddenName(path, QStringLiteral("-*"))).fileName()},
                                               QDir::Files | QDir::Hidden | QDir::System);
    Facts file;
    const bool exists = factsOf(path, &file) == 0;
    int ownNames = 0;
    for (const QString &name : stale) {
        const QString leftover = folder.absoluteFilePath(name);
        if (removeFile(leftover) == 0)
            continue;
        // A leftover that stays may be a second hard link of the file itself; device and inode
        // tell, since the names differ.
        Facts facts;
        if (exists && factsOf(leftover, &facts) == 0 && sameFile(facts, file))
            ++ownNames;
    }
    return ownNames;
}

int keepUnderFreeName(const QString &from, const QString &path, QString *kept)
{
    for (int n = 1; n <= 99; ++n) {
        const QString name = path + (n == 1 ? QStringLiteral(".old") : QStringLiteral(".old%1").arg(n));
        // Linking before removing leaves the content with a name at every moment, and a link never
        // replaces an existing file.
        if (linkFile(from, name) == 0) {
            removeFile(from);
            *kept = name;
            return 0;
        }
        if (errno == EEXIST)
            continue;
        // A file system without hard links.
        if (publish(from, name) == 0) {
            *kept = name;
            return 0;
        }
        // A taken name only moves the search on to the next number; any other error ends it.
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

bool writeAll(int fd, const char *data, qint64 size, qint64 offset)
{
    // At most 1 GiB a call (Linux writes a little under 2 GiB at most).
    constexpr qint64 Step = qint64(1) << 30;
    while (size > 0) {
        const size_t step = static_cast<size_t>(qMin(size, Step));
        const ssize_t done = offset == AtPosition ? writeSome(fd, data, step) : writeAt(fd, data, step, offset);
        if (done < 0)
            return false;
        // Without this check the loop would never end, as `size` would stop shrinking.
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        size -= done;
        // AtPosition is a marker, not an offset: adding to it would send the next round to
        // writeAt.
        if (offset != AtPosition)
            offset += done;
    }
    return true;
}

qint64 readFully(int fd, char *data, qint64 size, qint64 offset)
{
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = readAt(fd, data + done, static_cast<size_t>(size - done), offset + done);
        if (got < 0)
            return -1;
        // The file ended: the smaller count is no error here, and callers such as copyBytes
        // compare it with what they asked for.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

} // namespace diskio
} // namespace corvisel
