// The file calls of Windows. Files are opened through the C library's
// descriptors, in binary mode (CR LF stays as it is) and not inherited by
// child programs; what the C library cannot say is asked of Windows itself.
#include "aliasdata/diskio.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>

namespace corvisel {
namespace diskio {

namespace {

// Windows takes '\' and '/' alike; the native form reads better in errors
// that Windows itself may show.
std::wstring native(const QString &path) { return QDir::toNativeSeparators(path).toStdWString(); }

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_USER_MAPPED_FILE:
        return EACCES;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_TOO_MANY_LINKS:
        return EMLINK;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return EOPNOTSUPP;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

// -1 with errno taken from Windows's last error.
int failWithLastError()
{
    errno = errnoOf(GetLastError());
    return -1;
}

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

qint64 nanoseconds(const LARGE_INTEGER &t) { return t.QuadPart * 100; }

int factsOfHandle(HANDLE h, Facts *facts)
{
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(h, &info) || !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
        return failWithLastError();
    const DWORD type = GetFileType(h);
    facts->kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Facts::Directory
                  : type == FILE_TYPE_DISK                           ? Facts::Regular
                                                                     : Facts::Other;
    facts->size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    facts->device = info.dwVolumeSerialNumber;
    facts->inode = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    facts->modified = nanoseconds(basic.LastWriteTime);
    facts->changed = nanoseconds(basic.ChangeTime);
    facts->links = static_cast<int>(info.nNumberOfLinks);
    facts->ownerWritable = !(info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
    return 0;
}

int openNative(const QString &path, int flags)
{
    if (ask(Call::Open))
        return -1;
    return _wsopen(native(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, _S_IREAD | _S_IWRITE);
}

} // namespace

int factsOf(const QString &path, Facts *facts)
{
    // Attributes only: this opens even a file that another program holds
    // without sharing it.
    HANDLE h =
        CreateFileW(native(path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failWithLastError();
    const int result = factsOfHandle(h, facts);
    CloseHandle(h);
    return result;
}

int factsOf(int fd, Facts *facts)
{
    const HANDLE h = handleOf(fd);
    if (h == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    return factsOfHandle(h, facts);
}

int linkFactsOf(const QString &path, Facts *facts)
{
    if (QFileInfo(path).isSymbolicLink()) {
        *facts = Facts();
        facts->kind = Facts::Link;
        return 0;
    }
    return factsOf(path, facts);
}

int linkTarget(const QString &path, QString *target)
{
    *target = QFileInfo(path).symLinkTarget(); // absolute
    if (target->isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    return 0;
}

unsigned userId() { return 0; } // owners are not compared on Windows: see Facts

bool mayReadAndWrite(const QString &path) { return _waccess(native(path).c_str(), 06) == 0; }

int mayReplace(const QString &path)
{
    // What a replace needs: the right to delete the old file, which a
    // program that opened it without sharing that right denies.
    HANDLE h = CreateFileW(native(path).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        errno = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? EBUSY : errnoOf(error);
        return -1;
    }
    CloseHandle(h);
    return 0;
}

int openForReading(const QString &path, bool followLinks)
{
    (void)followLinks; // the final name of a file is compared with its facts instead
    return openNative(path, _O_RDONLY);
}

int openForUpdate(const QString &path) { return openNative(path, _O_RDWR); }

int createTemporary(const QString &path, const Facts *like, QString *created)
{
    (void)like; // a new file takes its folder's permissions
    if (ask(Call::Open))
        return -1;
    const QString slashed = QDir::fromNativeSeparators(path);
    const qsizetype slash = slashed.lastIndexOf(QLatin1Char('/'));
    const QString stem =
        slashed.left(slash + 1) + QLatin1Char('.') + slashed.mid(slash + 1) + QLatin1String(".corvisel-");
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        const int fd = _wsopen(native(name).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                               _SH_DENYNO, _S_IREAD | _S_IWRITE);
        if (fd >= 0) {
            *created = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

int createPrivate(const QString &path, QString *created)
{
    return createTemporary(path, nullptr, created); // a new file takes its folder's permissions
}

namespace {

// The C library moves at most this much in one call.
constexpr size_t MaxTransfer = 1u << 30;

} // namespace

ssize_t readSome(int fd, void *buffer, size_t size)
{
    return transfer(Call::Read, size, [&](size_t n) -> ssize_t {
        return _read(fd, buffer, static_cast<unsigned>(qMin(n, MaxTransfer)));
    });
}

ssize_t readAt(int fd, void *buffer, size_t size, qint64 offset)
{
    return transfer(Call::Read, size, [&](size_t n) -> ssize_t {
        if (_lseeki64(fd, offset, SEEK_SET) < 0)
            return -1;
        return _read(fd, buffer, static_cast<unsigned>(qMin(n, MaxTransfer)));
    });
}

ssize_t writeSome(int fd, const void *buffer, size_t size)
{
    return transfer(Call::Write, size, [&](size_t n) -> ssize_t {
        return _write(fd, buffer, static_cast<unsigned>(qMin(n, MaxTransfer)));
    });
}

void startWriteback(int, qint64, qint64) {}

ssize_t writeAt(int fd, const void *buffer, size_t size, qint64 offset)
{
    return transfer(Call::Write, size, [&](size_t n) -> ssize_t {
        if (_lseeki64(fd, offset, SEEK_SET) < 0)
            return -1;
        return _write(fd, buffer, static_cast<unsigned>(qMin(n, MaxTransfer)));
    });
}

int syncData(int fd)
{
    if (ask(Call::Sync))
        return -1;
    return FlushFileBuffers(handleOf(fd)) ? 0 : failWithLastError();
}

int renameFile(const QString &from, const QString &to)
{
    if (ask(Call::Rename))
        return -1;
    return MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : failWithLastError();
}

int linkFile(const QString &from, const QString &to)
{
    if (ask(Call::Link))
        return -1;
    return CreateHardLinkW(native(to).c_str(), native(from).c_str(), nullptr) ? 0 : failWithLastError();
}

int removeFile(const QString &path) { return DeleteFileW(native(path).c_str()) ? 0 : failWithLastError(); }

int publish(const QString &from, const QString &to)
{
    if (ask(Call::Rename))
        return -1;
    // Without MOVEFILE_REPLACE_EXISTING an existing `to` stays.
    return MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_WRITE_THROUGH) ? 0 : failWithLastError();
}

int copyAttributes(const QString &from, int fd)
{
    (void)from; // a new file takes its folder's permissions, as the old one did
    (void)fd;
    return 0;
}

int tryLock(int fd, bool exclusive)
{
    (void)fd; // a journal is never shared: its name is made only once it is whole
    (void)exclusive;
    return 0;
}

int makeFolder(const QString &path)
{
    if (QDir().mkpath(path))
        return 0;
    errno = EACCES;
    return -1;
}

int allocate(int fd, qint64 size)
{
    if (ask(Call::Allocate))
        return -1;
    if (size <= 0)
        return 0;
    FILE_ALLOCATION_INFO info{};
    info.AllocationSize.QuadPart = size;
    return SetFileInformationByHandle(handleOf(fd), FileAllocationInfo, &info, sizeof info) ? 0 : failWithLastError();
}

int truncateFile(int fd, qint64 size)
{
    if (ask(Call::Truncate))
        return -1;
    const errno_t error = _chsize_s(fd, size);
    if (error) {
        errno = error;
        return -1;
    }
    return 0;
}

int closeFile(int fd)
{
    if (ask(Call::Close)) {
        const int error = errno;
        _close(fd); // the descriptor is gone either way
        errno = error;
        return -1;
    }
    return _close(fd);
}

void discard(int fd) { _close(fd); }

int duplicate(int fd) { return _dup(fd); }

ssize_t copyRange(int, qint64, int, size_t)
{
    errno = ENOSYS; // written from memory instead
    return -1;
}

void syncFolder(const QString &path)
{
    (void)path; // MoveFileEx with MOVEFILE_WRITE_THROUGH has made the names last
}

// Windows removes a lock file's lock with the process that holds it too;
// QLockFile does that there.
FolderLock::FolderLock(const QString &path, int waitMs) : m_path(path), m_lockFile(std::make_unique<QLockFile>(path))
{
    m_lockFile->setStaleLockTime(0); // a lock whose program is gone is taken over at once
    if (m_lockFile->tryLock(waitMs))
        m_state = Taken;
    else if (m_lockFile->error() == QLockFile::LockFailedError)
        m_state = Busy;
    else
        m_state = Unavailable;
}

FolderLock::~FolderLock()
{
    if (m_state == Taken)
        m_lockFile->unlock();
}

QString reason(int error)
{
    // The C library of Windows has English texts only.
    const char *text = std::strerror(error);
    return text ? QString::fromUtf8(text) : QStringLiteral("Error %1").arg(error);
}

// A file with a view mapped cannot be replaced on Windows, so long lines are
// read into memory there; nothing is ever mapped.
qint64 mapGranularity() { return 65536; }

void *mapFile(int, qint64, size_t) { return nullptr; }

void unmapFile(void *, size_t) {}

void guardBusErrors(BusFault) {}

} // namespace diskio
} // namespace corvisel
