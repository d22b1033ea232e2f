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
#include <aclapi.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

namespace corvisel {
namespace diskio {

namespace {

// The full name of `path` as Windows takes it: '\\' between folders, and,
// where it is longer than the old limit of 260 characters, the "\\?\\"
// form that lifts the limit (a name in that form is taken as it is, so it
// must be whole). Names are UTF-16 throughout: a folder named outside the
// ANSI code page makes no round trip through it.
std::wstring native(const QString &path)
{
    const std::wstring given = QDir::toNativeSeparators(path).toStdWString();
    if (given.empty() || given.rfind(L"\\\\?\\", 0) == 0)
        return given;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = GetFullPathNameW(given.c_str(), DWORD(full.size()), full.data(), nullptr);
        if (size == 0)
            return given;
        if (size < full.size()) {
            full.resize(size);
            break;
        }
        full.resize(size);
    }
    if (full.size() < MAX_PATH - 12) // room for a short temporary name beside it
        return full;
    if (full.rfind(L"\\\\", 0) == 0) // \\server\share\...
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

// Another program (an editor, a virus scanner, a backup tool) that holds a
// file open without sharing it usually lets go within moments: a call that
// meets it is made again for this long before the file counts as in use.
constexpr int SharingRetryMs = 2000;
constexpr int SharingRetryStepMs = 50;

bool sharingViolation(DWORD error) { return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION; }

// Makes `call` (true on success, Windows's last error set on failure) again
// while it fails for a sharing violation, for at most SharingRetryMs.
template <class Call>
bool retryWhileShared(Call &&call)
{
    const QDeadlineTimer deadline(SharingRetryMs);
    for (;;) {
        if (call())
            return true;
        const DWORD error = GetLastError();
        if (!sharingViolation(error) || deadline.hasExpired()) {
            SetLastError(error);
            return false;
        }
        QThread::msleep(SharingRetryStepMs);
        SetLastError(error);
    }
}

int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_USER_MAPPED_FILE:
    case ERROR_SHARING_VIOLATION: // held by another program (mayReplace tells it apart)
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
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
    case ERROR_CALL_NOT_IMPLEMENTED:
        return EOPNOTSUPP;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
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

// Opens an existing file for reading (`write` false) or for reading and
// writing, sharing every right with other programs, deletion included: a
// file Corvisel holds open never keeps another program, or Corvisel
// itself, from renaming or removing it (as on Linux).
int openNative(const QString &path, bool write)
{
    if (ask(Call::Open))
        return -1;
    const std::wstring name = native(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!retryWhileShared([&] {
            h = CreateFileW(name.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        }))
        return failWithLastError();
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), write ? 0 : _O_RDONLY);
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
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

int mayReadAndWrite(const QString &path) { return _waccess(native(path).c_str(), 06); }

int mayReplace(const QString &path)
{
    // What a replace needs: the right to delete the old file, which a
    // program that opened it without sharing that right denies.
    // Such a program is waited for a moment, as it may be a scanner that
    // lets go at once.
    const std::wstring name = native(path);
    HANDLE h = INVALID_HANDLE_VALUE;
    if (!retryWhileShared([&] {
            h = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            return h != INVALID_HANDLE_VALUE;
        })) {
        const DWORD error = GetLastError();
        errno = sharingViolation(error) ? EBUSY : errnoOf(error);
        return -1;
    }
    CloseHandle(h);
    return 0;
}

int openForReading(const QString &path, bool followLinks)
{
    (void)followLinks; // the final name of a file is compared with its facts instead
    return openNative(path, false);
}

int openForUpdate(const QString &path) { return openNative(path, true); }

int createTemporary(const QString &path, const Facts *like, QString *created)
{
    (void)like; // a new file takes its folder's permissions
    if (ask(Call::Open))
        return -1;
    const QString stem = hiddenName(QDir::fromNativeSeparators(path), QStringLiteral("-"));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        // Opened with the right to set its access list: copyAttributes
        // gives it the old file's.
        const HANDLE h = CreateFileW(native(name).c_str(), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS)
                continue;
            return failWithLastError();
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
        if (fd < 0) {
            CloseHandle(h);
            DeleteFileW(native(name).c_str());
            errno = EMFILE;
            return -1;
        }
        *created = name;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

void closeIfRenameNeedsIt(int *fd)
{
    if (*fd >= 0)
        discard(*fd);
    *fd = -1;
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
    const std::wstring source = native(from), target = native(to);
    // ReplaceFileW gives the new file what Windows keeps of the old one
    // beyond what copyAttributes copied (its creation time, object
    // identifier, short name, compression and encryption); where there is
    // no old file, or the file system cannot do it, the new file is moved.
    const bool done = retryWhileShared([&] {
        if (ReplaceFileW(target.c_str(), source.c_str(), nullptr,
                         REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_NOT_SUPPORTED
            && error != ERROR_INVALID_PARAMETER && error != ERROR_UNABLE_TO_REMOVE_REPLACED
            && error != ERROR_ACCESS_DENIED)
            return false;
        // ERROR_UNABLE_TO_REMOVE_REPLACED and ERROR_ACCESS_DENIED: both
        // files kept their names; the move below says what keeps it.
        return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    });
    return done ? 0 : failWithLastError();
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

namespace {

// The attributes that a user sets on a file and that the file that
// replaces it keeps; read-only never reaches here (such a file is refused).
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// -1 with errno taken from a Windows error code.
int failWith(DWORD error)
{
    errno = errnoOf(error);
    return -1;
}

// The old file's own access list (not the one it inherits from its
// folder), as it is protected from inheritance or not.
int copySecurity(const std::wstring &from, HANDLE to)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    DWORD error = GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &dacl, nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        return failWith(error);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION
        | ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    error = SetSecurityInfo(to, SE_FILE_OBJECT, what, nullptr, nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return error == ERROR_SUCCESS ? 0 : failWith(error);
}

// Every alternate data stream of the old file (a download's zone mark, a
// tag of the user's), copied to the same stream of the new one. A file
// system without streams has none to copy.
int copyStreams(const std::wstring &from, const std::wstring &to)
{
    WIN32_FIND_STREAM_DATA stream{};
    HANDLE find = FindFirstStreamW(from.c_str(), FindStreamInfoStandard, &stream, 0);
    if (find == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_HANDLE_EOF || error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED
                       || error == ERROR_INVALID_FUNCTION || error == ERROR_CALL_NOT_IMPLEMENTED
                   ? 0
                   : failWith(error);
    }
    int result = 0;
    do {
        const std::wstring name(stream.cStreamName); // ":name:$DATA"
        if (name == L"::$DATA")
            continue; // the file's content itself
        const std::wstring source = from + name, target = to + name;
        HANDLE in = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        HANDLE out = in == INVALID_HANDLE_VALUE ? INVALID_HANDLE_VALUE
                                                : CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                              FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD error = ERROR_SUCCESS;
        if (out == INVALID_HANDLE_VALUE) {
            error = GetLastError();
        } else {
            char buffer[65536];
            DWORD got = 0, put = 0;
            while (ReadFile(in, buffer, sizeof buffer, &got, nullptr) && got > 0)
                if (!WriteFile(out, buffer, got, &put, nullptr) || put != got) {
                    error = GetLastError() ? GetLastError() : ERROR_DISK_FULL;
                    break;
                }
            if (error == ERROR_SUCCESS && GetLastError() != ERROR_SUCCESS && GetLastError() != ERROR_HANDLE_EOF)
                error = GetLastError();
        }
        if (in != INVALID_HANDLE_VALUE)
            CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        if (error != ERROR_SUCCESS) {
            result = failWith(error);
            break;
        }
    } while (FindNextStreamW(find, &stream));
    FindClose(find);
    return result;
}

} // namespace

int copyAttributes(const QString &from, int fd, const QString &to)
{
    if (ask(Call::Attributes))
        return -1;
    const std::wstring source = native(from), target = native(to);
    const HANDLE file = handleOf(fd);
    if (copySecurity(source, file) != 0 || copyStreams(source, target) != 0)
        return -1;
    const DWORD attributes = GetFileAttributesW(source.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failWithLastError();
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic))
        return failWithLastError();
    basic.FileAttributes = (basic.FileAttributes & ~KeptAttributes) | (attributes & KeptAttributes);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) ? 0 : failWithLastError();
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

ssize_t copyRange(int, qint64, int, size_t, qint64)
{
    errno = ENOSYS; // written from memory instead
    return -1;
}

void syncFolder(const QString &path)
{
    (void)path; // MoveFileEx with MOVEFILE_WRITE_THROUGH has made the names last
}

namespace {

// Which file an open handle is, or a name leads to (links not followed).
bool identityOf(HANDLE h, quint64 *volume, quint64 *index)
{
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(h, &info))
        return false;
    *volume = info.dwVolumeSerialNumber;
    *index = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

bool nameLeadsTo(const std::wstring &name, HANDLE held)
{
    const HANDLE h =
        CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    quint64 v1 = 0, i1 = 0, v2 = 0, i2 = 0;
    const bool same = identityOf(h, &v1, &i1) && identityOf(held, &v2, &i2) && v1 == v2 && i1 == i2;
    CloseHandle(h);
    return same;
}

} // namespace

// A byte-range lock (LockFileEx) on an open handle of the lock file: Windows
// releases it when the handle is closed or the process ends, however it
// ends, so a lock left by a crash is taken over at once.
FolderLock::FolderLock(const QString &path, int waitMs) : m_path(path)
{
    const std::wstring name = native(path);
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // A folder or a link (a reparse point) at the name is no lock file.
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES
            && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
            m_state = NotRegular;
            return;
        }
        const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        bool owned = h != INVALID_HANDLE_VALUE;
        if (!owned && GetLastError() == ERROR_ACCESS_DENIED) {
            // Another user's lock file that this user may not write: a
            // lock on a handle for reading keeps out that user's saves too.
            h = CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr);
        }
        if (h == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // A name whose holder has just removed it is gone in a moment.
            // (Windows denies every access to a name that is being
            // removed, its attributes too.)
            const bool leaving = error == ERROR_ACCESS_DENIED
                                 && GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES
                                 && GetLastError() == ERROR_ACCESS_DENIED;
            if (!leaving && error != ERROR_SHARING_VIOLATION) {
                m_state = Unavailable; // the folder takes no lock file
                return;
            }
        } else if (GetFileType(h) != FILE_TYPE_DISK) {
            CloseHandle(h);
            m_state = NotRegular;
            return;
        } else {
            OVERLAPPED whole{};
            if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
                // The holder we waited for removes the name before it lets
                // go: the lock counts only on the file the name leads to.
                if (nameLeadsTo(name, h)) {
                    m_handle = h;
                    m_owned = owned;
                    m_exclusive = true; // on a handle for reading too
                    m_state = Taken;
                    return;
                }
                CloseHandle(h);
                continue;
            }
            const DWORD error = GetLastError();
            CloseHandle(h);
            if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
                m_state = Unavailable; // no locks on this file system
                return;
            }
        }
        if (deadline.hasExpired()) {
            m_state = Busy;
            return;
        }
        QThread::msleep(50);
    }
}

FolderLock::~FolderLock()
{
    if (!m_handle)
        return;
    const HANDLE h = static_cast<HANDLE>(m_handle);
    // The name goes while the lock is held, so that a save waiting for it
    // makes a new lock file rather than locking this one once it is gone.
    const std::wstring name = native(m_path);
    if (m_owned && nameLeadsTo(name, h))
        DeleteFileW(name.c_str());
    CloseHandle(h);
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

int privateCopy(int, qint64, qint64, const QStringList &)
{
    errno = ENOSYS; // nothing is mapped here
    return -1;
}

void guardBusErrors(BusFault) {}

} // namespace diskio
} // namespace corvisel
