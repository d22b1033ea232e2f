// The file calls of Linux (and other POSIX systems).
#include "aliasdata/diskio.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <locale.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>

namespace corvisel {
namespace diskio {

namespace {

QByteArray native(const QString &path) { return QFile::encodeName(path); }

qint64 nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

void take(const struct stat &st, Facts *facts)
{
    facts->kind = S_ISREG(st.st_mode)   ? Facts::Regular
                  : S_ISDIR(st.st_mode) ? Facts::Directory
                  : S_ISLNK(st.st_mode) ? Facts::Link
                                        : Facts::Other;
    facts->size = st.st_size;
    facts->device = st.st_dev;
    facts->inode = st.st_ino;
    facts->modified = nanoseconds(st.st_mtim);
    facts->changed = nanoseconds(st.st_ctim);
    facts->links = static_cast<int>(st.st_nlink);
    facts->ownerWritable = st.st_mode & S_IWUSR;
    facts->owner = st.st_uid;
    facts->group = st.st_gid;
    facts->mode = st.st_mode & 07777;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A new file named after `path` beside it, open for writing; its name in
// *created.
int createBeside(const QString &path, QString *created)
{
    if (ask(Call::Open))
        return -1;
    QByteArray pattern = native(hiddenName(path, QStringLiteral("-XXXXXX")));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        *created = QFile::decodeName(pattern);
    return fd;
}

// The names of a file's extended attributes, or -1 with errno set.
int attributeNames(const QByteArray &path, QByteArray *names)
{
    for (;;) {
        const ssize_t size = ::listxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? 0 : -1; // none on this file system
        names->resize(size);
        const ssize_t got = size ? ::listxattr(path.constData(), names->data(), size) : 0;
        if (got >= 0) {
            names->resize(got);
            return 0;
        }
        if (errno != ERANGE) // ERANGE: one was added in between
            return -1;
    }
}

int openNative(const QByteArray &path, int flags)
{
    if (ask(Call::Open))
        return -1;
    int fd;
    do
        fd = ::open(path.constData(), flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

int factsOf(const QString &path, Facts *facts)
{
    struct stat st = {};
    if (::stat(native(path).constData(), &st) != 0)
        return -1;
    take(st, facts);
    return 0;
}

int factsOf(int fd, Facts *facts)
{
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return -1;
    take(st, facts);
    return 0;
}

int linkFactsOf(const QString &path, Facts *facts)
{
    struct stat st = {};
    if (::lstat(native(path).constData(), &st) != 0)
        return -1;
    take(st, facts);
    return 0;
}

int linkTarget(const QString &path, QString *target)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t got = ::readlink(native(path).constData(), buffer.data(), static_cast<size_t>(buffer.size()));
    if (got < 0)
        return -1;
    if (got >= buffer.size()) {
        errno = ENAMETOOLONG;
        return -1;
    }
    *target = QFile::decodeName(buffer.left(got));
    return 0;
}

unsigned userId() { return ::geteuid(); }

int mayReadAndWrite(const QString &path) { return ::access(native(path).constData(), R_OK | W_OK); }

int mayReplace(const QString &) { return 0; }

int openForReading(const QString &path, bool followLinks)
{
    return openNative(native(path), O_RDONLY | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
}

int openForUpdate(const QString &path) { return openNative(native(path), O_RDWR | O_NOCTTY | O_NOFOLLOW); }

int createPrivate(const QString &path, QString *created)
{
    return createBeside(path, created); // mkostemp makes it 0600
}

int createTemporary(const QString &path, const Facts *like, QString *created)
{
    const int fd = createBeside(path, created);
    if (fd < 0)
        return -1;
    if (like) {
        // Only the owner may give a file away: otherwise the group alone.
        if (::fchown(fd, like->owner, like->group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), like->group) != 0) {
        }
        ::fchmod(fd, like->mode);
    } else {
        ::fchmod(fd, 0666 & ~currentUmask());
    }
    return fd;
}

ssize_t readSome(int fd, void *buffer, size_t size)
{
    return transfer(Call::Read, size, [&](size_t n) { return ::read(fd, buffer, n); });
}

ssize_t readAt(int fd, void *buffer, size_t size, qint64 offset)
{
    return transfer(Call::Read, size, [&](size_t n) { return ::pread(fd, buffer, n, offset); });
}

ssize_t writeSome(int fd, const void *buffer, size_t size)
{
    return transfer(Call::Write, size, [&](size_t n) { return ::write(fd, buffer, n); });
}

ssize_t copyRange(int from, qint64 offset, int to, size_t size, qint64 toOffset)
{
    return transfer(Call::Write, size, [&](size_t n) {
        loff_t at = offset, there = toOffset;
        return ::copy_file_range(from, &at, to, toOffset == AtPosition ? nullptr : &there, n, 0);
    });
}

void startWriteback(int fd, qint64 offset, qint64 size) { ::sync_file_range(fd, offset, size, SYNC_FILE_RANGE_WRITE); }

ssize_t writeAt(int fd, const void *buffer, size_t size, qint64 offset)
{
    return transfer(Call::Write, size, [&](size_t n) { return ::pwrite(fd, buffer, n, offset); });
}

int syncData(int fd)
{
    if (ask(Call::Sync))
        return -1;
    return ::fdatasync(fd);
}

int renameFile(const QString &from, const QString &to)
{
    if (ask(Call::Rename))
        return -1;
    return ::rename(native(from).constData(), native(to).constData());
}

int linkFile(const QString &from, const QString &to)
{
    if (ask(Call::Link))
        return -1;
    return ::link(native(from).constData(), native(to).constData());
}

int removeFile(const QString &path) { return ::unlink(native(path).constData()); }

void closeIfRenameNeedsIt(int *) {}

int publish(const QString &from, const QString &to)
{
    if (ask(Call::Rename))
        return -1;
    const QByteArray source = native(from), target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // A file system without the exclusive rename: a second hard link, then the
    // first one goes.
    if (::link(source.constData(), target.constData()) != 0)
        return -1;
    ::unlink(source.constData());
    return 0;
}

int copyAttributes(const QString &from, int fd, const QString &to)
{
    (void)to; // set through the descriptor
    if (ask(Call::Attributes))
        return -1;
    const QByteArray path = native(from);
    QByteArray names;
    if (attributeNames(path, &names) != 0)
        return -1;
    QByteArray value;
    for (const QByteArray &name : names.split('\0')) {
        if (name.isEmpty())
            continue;
        ssize_t size;
        do {
            size = ::getxattr(path.constData(), name.constData(), nullptr, 0);
            if (size >= 0) {
                value.resize(size);
                size = size ? ::getxattr(path.constData(), name.constData(), value.data(), size) : 0;
            }
        } while (size < 0 && errno == ERANGE);
        if (size < 0 && errno == ENODATA)
            continue; // removed since it was listed
        if (size < 0 || ::fsetxattr(fd, name.constData(), value.constData(), static_cast<size_t>(size), 0) != 0)
            return -1;
    }
    return 0;
}

int tryLock(int fd, bool exclusive)
{
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return 0;
    if (errno == EACCES)
        errno = EAGAIN;
    return -1;
}

namespace {

// Makes the new names in the folder of `name` last (a name without a
// folder is in the current one).
void syncFolderOf(const QByteArray &name)
{
    QByteArray folder = name.left(name.lastIndexOf('/') + 1);
    if (folder.isEmpty())
        folder = ".";
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

int makeFolder(const QString &path)
{
    const QByteArray name = native(path);
    for (qsizetype at = 1; at <= name.size(); ++at) {
        if (at < name.size() && name.at(at) != '/')
            continue;
        if (::mkdir(name.left(at).constData(), 0700) == 0)
            syncFolderOf(name.left(at)); // the new folder's name lasts in its parent
        else if (errno != EEXIST)
            return -1;
    }
    struct stat st = {};
    if (::stat(name.constData(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int allocate(int fd, qint64 size)
{
    if (ask(Call::Allocate))
        return -1;
    if (size <= 0)
        return 0;
    // The room beyond the end stays outside the file: a failed save never
    // leaves it longer than it was.
    if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0)
        return -1;
    return 0;
}

int truncateFile(int fd, qint64 size)
{
    if (ask(Call::Truncate))
        return -1;
    return ::ftruncate(fd, size);
}

int closeFile(int fd)
{
    if (ask(Call::Close)) {
        const int error = errno;
        ::close(fd); // the descriptor is gone either way
        errno = error;
        return -1;
    }
    return ::close(fd);
}

void discard(int fd) { ::close(fd); }

int duplicate(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); }

void syncFolder(const QString &path) { syncFolderOf(native(path)); }

namespace {

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

// An open file description lock (F_OFD_SETLK) on a file opened with
// O_NOFOLLOW and O_NONBLOCK: the kernel drops it with the last descriptor
// of the process, and opening cannot wait for a FIFO's other end or follow
// a link to a device.
FolderLock::FolderLock(const QString &path, int waitMs) : m_path(path)
{
    const QByteArray name = native(path);
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
        short type = F_WRLCK;
        if (fd < 0 && errno == EACCES) {
            // Another user's lock file that this user may not write: a
            // read lock still keeps out that user's saves.
            fd = ::open(name.constData(), O_RDONLY | flags);
            type = F_RDLCK;
        }
        if (fd < 0) {
            m_state = errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == ENODEV ? NotRegular : Unavailable;
            return;
        }
        struct stat opened = {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            m_state = NotRegular;
            return;
        }
        struct flock lock = {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0) {
            // The holder we waited for removes the name before it lets go:
            // the lock counts only on the file that the name still leads to.
            struct stat now = {};
            if (::lstat(name.constData(), &now) == 0 && sameFile(now, opened)) {
                m_fd = fd;
                m_owned = m_exclusive = type == F_WRLCK;
                m_state = Taken;
                return;
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        if (error != EAGAIN && error != EACCES) {
            m_state = Unavailable; // no locks on this file system
            return;
        }
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= waitMs) {
            m_state = Busy;
            return;
        }
        const timespec pause{0, 50 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // The name goes while the lock is held, so that a save waiting for it
    // finds the name gone and makes a new lock file rather than locking
    // this one after it is removed.
    struct stat held = {}, now = {};
    const QByteArray name = native(m_path);
    if (m_owned && ::fstat(m_fd, &held) == 0 && ::lstat(name.constData(), &now) == 0 && sameFile(held, now))
        ::unlink(name.constData());
    ::close(m_fd);
}

QString reason(int error)
{
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const char *text = english ? ::strerror_l(error, english) : nullptr;
    return text ? QString::fromUtf8(text) : QStringLiteral("Error %1").arg(error);
}

namespace {

BusFault g_busFault = nullptr;

void busGuard(int signal, siginfo_t *info, void *)
{
    void *base = nullptr;
    size_t size = 0;
    if (g_busFault && g_busFault(info->si_addr, &base, &size)
        && ::mmap(base, size, PROT_READ, MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != MAP_FAILED)
        return;
    ::signal(signal, SIG_DFL);
}

} // namespace

qint64 mapGranularity() { return ::sysconf(_SC_PAGESIZE); }

void *mapFile(int fd, qint64 offset, size_t size)
{
    void *base = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, offset);
    if (base == MAP_FAILED)
        return nullptr;
    ::madvise(base, size, MADV_SEQUENTIAL);
    return base;
}

void unmapFile(void *base, size_t size) { ::munmap(base, size); }

int privateCopy(int fd, qint64 offset, qint64 length, const QStringList &folders)
{
    if (ask(Call::Snapshot))
        return -1;
    int error = ENOENT;
    for (const QString &folder : folders) {
        const int copy = ::open(native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                                O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (copy < 0) {
            error = errno;
            continue;
        }
        // Inside the system (shared blocks where the file system can), or
        // through a small buffer where it cannot copy between these files.
        // Not copyBytes: a snapshot is no write of a save's, and tests fail
        // it as a whole (Call::Snapshot), not at the n-th write.
        loff_t from = offset;
        qint64 done = 0;
        bool bySystem = true;
        QByteArray buffer;
        while (done < length) {
            const size_t step = static_cast<size_t>(qMin<qint64>(length - done, qint64(1) << 30));
            ssize_t got;
            if (bySystem) {
                got = ::copy_file_range(fd, &from, copy, nullptr, step, 0);
                if (got < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                    bySystem = false;
                    continue;
                }
            } else {
                buffer.resize(qMin<qsizetype>(step, 1 << 20));
                got = ::pread(fd, buffer.data(), buffer.size(), from);
                if (got > 0 && !writeAll(copy, buffer.constData(), got))
                    got = -1;
                else if (got > 0)
                    from += got;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                error = got == 0 ? EIO : errno; // the file ended first
                ::close(copy);
                errno = error;
                return -1;
            }
            done += got;
        }
        return copy;
    }
    errno = error;
    return -1;
}

void guardBusErrors(BusFault fault)
{
    if (g_busFault == fault)
        return;
    g_busFault = fault;
    struct sigaction action = {};
    action.sa_sigaction = busGuard;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, nullptr);
}

} // namespace diskio
} // namespace corvisel
