#pragma once
// The system calls that loading and saving make, each behind one function,
// so that tests and the fuzz target can make any of them fail on purpose
// (full disk, I/O error, short write, a failed sync or rename, a kill in the
// middle of a save). Without a hook installed they are the plain calls.
// diskio_posix.cpp holds the calls of Linux, diskio_win.cpp those of
// Windows; the rest of the program never calls the system for a file.
//
// Also here: the error reasons of every file message, always in English.

#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace corvisel {
namespace diskio {

enum class Call { Open, Read, Write, Sync, Rename, Link, Allocate, Truncate, Close, Attributes, Snapshot };

// Asked before every call with its kind and its number among all calls since
// the hook was installed (from 1). Returns 0 to let the call run, an errno
// value to make it fail with that error, or ShortWrite to make a write (or a
// read) move only half of its bytes.
inline constexpr int ShortWrite = -1;
using Hook = std::function<int(Call call, int step)>;
void setHook(Hook hook);

// What the system says of a file. Paths have '/' between folders; a
// relative path starts at the process's current folder, so that no folder's
// name has to make a round trip through text. Links are followed, except by
// linkFactsOf.
struct Facts {
    enum Kind { Regular, Directory, Link, Other };
    Kind kind = Other;
    qint64 size = 0;
    quint64 device = 0; // with inode: which file this is
    quint64 inode = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0;  // ns
    int links = 1;
    bool ownerWritable = true; // no read-only mark set by the user
    // Linux: owner, group and permission bits, given to a file that
    // replaces this one.
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
};
// True when both are facts of one file.
inline bool sameFile(const Facts &a, const Facts &b) { return a.device == b.device && a.inode == b.inode; }
// The folder part of a path, with its last '/' ("" for a name in the
// current folder).
QString folderOf(const QString &path);
// A name beside the file at `path` that is the program's own and hidden:
// ".<file name>.corvisel<suffix>" (".aliases.txt.corvisel.journal").
QString hiddenName(const QString &path, const QString &suffix);
// Files are read, copied and compared in pieces of this size.
inline constexpr qint64 ChunkSize = 64 * 1024;
// True when someone other than this user may put a name into the folder of
// these facts: it is another user's, or its group or everyone may write it.
bool othersMayWrite(const Facts &folder);

// 0, or -1 with errno set (ENOENT: no such file, or a link to nothing).
int factsOf(const QString &path, Facts *facts);
int factsOf(int fd, Facts *facts);
// The facts of the name itself: a link is not followed (kind Link, owner).
int linkFactsOf(const QString &path, Facts *facts);
// Where the link `path` leads, as written in it (relative to the link's
// folder unless it starts with '/'). 0, or -1 with errno set.
int linkTarget(const QString &path, QString *target);
// The user the process acts for (0: root).
unsigned userId();
// 0 when the user may both read and write the file; -1 with errno set
// otherwise (EACCES, or EROFS on a file system mounted read-only).
int mayReadAndWrite(const QString &path);
// 0 when nothing keeps the file from being replaced now; -1 with errno
// EBUSY when another program holds it open without letting it be replaced
// (Windows; never on Linux).
int mayReplace(const QString &path);

// Opened for reading without ever waiting (a FIFO or a device put in the
// file's place opens at once and is turned away by its facts). With
// followLinks false, a link at `path` fails with ELOOP.
int openForReading(const QString &path, bool followLinks = true);
// Opened for reading and writing, to be written in place. Never follows a
// link at `path` (ELOOP): it is the final name of a file.
int openForUpdate(const QString &path);
// A new file beside `path`, named after it and open for writing; its name in
// *created. It gets the owner, group and permissions of `like` where the
// process may set them, or the usual ones of a new file.
int createTemporary(const QString &path, const Facts *like, QString *created);
// Like createTemporary, but only the user may read or write it.
int createPrivate(const QString &path, QString *created);
// Temporary files (and second hard links of the old file) that a killed save
// left beside `path`. Returns how many of those that could not be removed
// are names of the file at `path` itself.
int removeTemporaries(const QString &path);
// Closes (discards) the descriptor `*fd` of a file about to be renamed or
// removed, and sets it to -1, where the system renames and removes no open
// file (Windows, where no other copy can lock a journal either); elsewhere
// it stays open, holding its lock.
void closeIfRenameNeedsIt(int *fd);
// Gives `from` the name `to` in one step, unless `to` exists (EEXIST).
int publish(const QString &from, const QString &to);
// Gives the file `from` the first free name of "<path>.old", "<path>.old2"
// ... "<path>.old99", a name no later save removes, in place of its own;
// that name in *kept. 0, or -1 with errno set.
int keepUnderFreeName(const QString &from, const QString &path, QString *kept);
// Gives the open file `fd`, named `to`, what the user set on the file at
// `from`: on Linux every extended attribute (POSIX ACLs, user attributes,
// security labels); on Windows its own access list, its hidden, system,
// archive and not-indexed attributes and its alternate data streams. -1
// with errno set when one cannot be read or set (EPERM, EACCES, ENOTSUP:
// this user or this file system may not set it).
int copyAttributes(const QString &from, int fd, const QString &to);
// A lock of the open file that the system drops when the descriptor is
// closed or the process ends; 0, or -1 with errno EAGAIN when another
// process holds one. `exclusive` needs a descriptor open for writing.
int tryLock(int fd, bool exclusive);
// Makes a folder and the folders above it that are missing, open to the
// user only; 0 or -1 with errno set.
int makeFolder(const QString &path);
ssize_t readSome(int fd, void *buffer, size_t size);
ssize_t readAt(int fd, void *buffer, size_t size, qint64 offset);
ssize_t writeSome(int fd, const void *buffer, size_t size);
ssize_t writeAt(int fd, const void *buffer, size_t size, qint64 offset);
// Writes all `size` bytes, resuming after short writes: at `offset`, or
// where the descriptor stands when `offset` is AtPosition. A write that
// takes nothing reads as a full disk (ENOSPC).
constexpr qint64 AtPosition = -1;
bool writeAll(int fd, const char *data, qint64 size, qint64 offset = AtPosition);
// Copies up to `size` bytes of `from`, from `offset`, to `to` at `toOffset`
// (or where it stands: AtPosition), inside the system (a write, to the
// seam). Returns the bytes copied (0 at the end of `from`), or -1 with
// errno set; ENOSYS, EXDEV, EINVAL or EOPNOTSUPP when the system cannot
// copy between these two files (always on Windows).
ssize_t copyRange(int from, qint64 offset, int to, size_t size, qint64 toOffset = AtPosition);
// Copies all `size` bytes of `from` at `fromOffset` to `to` at `toOffset`
// (or where it stands): inside the system where it can, otherwise through
// a small buffer. `step` is called with the bytes done before each piece
// and the piece's size, after every piece of at most `stepSize` bytes.
// Fails with EIO when `from` ends first (another program cut it short).
bool copyBytes(int from, qint64 fromOffset, int to, qint64 toOffset, qint64 size, qint64 stepSize = ChunkSize,
               const std::function<void(qint64 done, qint64 piece)> &step = {});
// Reads `size` bytes from `offset`, resuming after short reads; fewer only
// where the file ends first. Returns the bytes read, or -1 with errno set.
qint64 readFully(int fd, char *data, qint64 size, qint64 offset);
int syncData(int fd);
// Starts writing [offset, offset + size) of the file to disk without
// waiting, so that a long write's sync finds little left to do. A hint only:
// no error, no seam.
void startWriteback(int fd, qint64 offset, qint64 size);
// Replaces `to` in one step.
int renameFile(const QString &from, const QString &to);
int linkFile(const QString &from, const QString &to);
int removeFile(const QString &path);
// Reserves room for `size` bytes without making the file any longer;
// returns 0 or sets errno (EOPNOTSUPP: the file system cannot reserve).
int allocate(int fd, qint64 size);
int truncateFile(int fd, qint64 size);
int closeFile(int fd);
// Closes without asking the hook, for a descriptor that is given up.
void discard(int fd);
// Discards a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            discard(fd);
    }
};
// A second descriptor of the same open file, or -1.
int duplicate(int fd);
// Makes the folder's new names last, where the system needs that.
void syncFolder(const QString &path);

// The lock that lets one save at a time run in a folder, on the regular file
// `path`. The system drops it when the process ends, however it ends, so a
// lock left behind by a crash, another user or another computer is taken
// over at once; it never waits for more than `waitMs` milliseconds, not
// even for a FIFO, a device or a link put at its name. While held, the
// name leads to the locked file; it is removed when the lock goes.
class FolderLock
{
public:
    enum State {
        Taken,
        Busy,        // another process holds it
        NotRegular,  // the name is no regular file (a FIFO, a folder, a link)
        Unavailable, // the folder takes no lock file (read-only, full, no locks)
    };
    FolderLock(const QString &path, int waitMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;
    State state() const { return m_state; }
    // Taken, but shared with other copies of this user's: the lock file is
    // another user's, which this user may only read (Linux).
    bool shared() const { return m_state == Taken && !m_exclusive; }

private:
    QString m_path;
    State m_state = Unavailable;
#ifdef _WIN32
    void *m_handle = nullptr; // of the locked file
#else
    int m_fd = -1; // of the locked file
#endif
    bool m_owned = false; // opened for writing: the name is removed at the end
    bool m_exclusive = false;
};

// The reason for an errno value, in English: "No space left on device".
QString reason(int error);

// Read-only mappings of a file, for the mapping unit. `offset` is a
// multiple of mapGranularity(); null when the file cannot be mapped (always
// on Windows, where a mapped file could not be replaced).
qint64 mapGranularity();
void *mapFile(int fd, qint64 offset, size_t size);
// A copy of `length` bytes of the open file `fd` from `offset` in a new
// file of its own that has no name (and goes with its last descriptor),
// made by the system, in the first of `folders` that takes one; for a
// snapshot that no other program can change. -1 with errno set when none
// could be made (EIO: the file ended first). Not on Windows (ENOSYS).
int privateCopy(int fd, qint64 offset, qint64 length, const QStringList &folders);
void unmapFile(void *base, size_t size);
// Another program that shortens a mapped file would end the program with
// SIGBUS at the first read of a lost page. Once guarded, a SIGBUS at an
// address for which `fault` (called in the signal handler) names a mapping
// puts zeros in place of that whole mapping and the read goes on; any other
// SIGBUS takes its usual course.
using BusFault = bool (*)(const void *address, void **base, size_t *size);
void guardBusErrors(BusFault fault);

// For the two system files: asks the hook before a call; 0 to go on,
// otherwise -1 with errno set, or *half set for a short transfer.
int ask(Call call, bool *half = nullptr);

// One read or write through the fault seam: the seam may fail it or let only
// half of it through; an interrupted call is made again.
template <class Transfer>
ssize_t transfer(Call call, size_t size, Transfer &&io)
{
    bool half = false;
    if (ask(call, &half))
        return -1;
    if (half && size > 1)
        size /= 2;
    ssize_t done;
    do
        done = io(size);
    while (done < 0 && errno == EINTR);
    return done;
}

} // namespace diskio
} // namespace corvisel
