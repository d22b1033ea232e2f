#pragma once
// The system calls that loading and saving make, each behind one function,
// so that tests and the fuzz target can make any of them fail on purpose
// (full disk, I/O error, short write, a failed sync or rename, a kill in the
// middle of a save). Without a hook installed they are the plain calls.
// diskio_posix.cpp holds the calls of Linux, diskio_win.cpp those of
// Windows; the rest of the program never calls the system for a file.
//
// Also here: the error reasons of every file message, always in English,
// and read-only mappings that hold the very long lines of a file without
// copying them.

#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

class QLockFile;

namespace corvisel::diskio {

enum class Call { Open, Read, Write, Sync, Rename, Link, Allocate, Truncate, Close };

// Asked before every call with its kind and its number among all calls since
// the hook was installed (from 1). Returns 0 to let the call run, an errno
// value to make it fail with that error, or ShortWrite to make a write (or a
// read) move only half of its bytes.
inline constexpr int ShortWrite = -1;
using Hook = std::function<int(Call call, int step)>;
void setHook(Hook hook);
// The number of calls made since the hook was installed.
int steps();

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
// True when the user may both read and write the file.
bool mayReadAndWrite(const QString &path);
// 0 when nothing keeps the file from being replaced now; -1 with errno
// EBUSY when another program holds it open without letting it be replaced
// (Windows; never on Linux).
int mayReplace(const QString &path);

// Opened for reading without ever waiting (a FIFO or a device put in the
// file's place opens at once and is turned away by its facts). With
// followLinks false, a link at `path` fails with ELOOP.
int openForReading(const QString &path, bool followLinks = true);
// Never follows a link at `path` (ELOOP): it is the final name of a file.
int openForWriting(const QString &path);
// A new file beside `path`, named after it and open for writing; its name in
// *created. It gets the owner, group and permissions of `like` where the
// process may set them, or the usual ones of a new file.
int createTemporary(const QString &path, const Facts *like, QString *created);
// Temporary files that a killed save left beside `path`.
void removeTemporaries(const QString &path);
ssize_t readSome(int fd, void *buffer, size_t size);
ssize_t readAt(int fd, void *buffer, size_t size, qint64 offset);
ssize_t writeSome(int fd, const void *buffer, size_t size);
int syncData(int fd);
// Replaces `to` in one step.
int renameFile(const QString &from, const QString &to);
int linkFile(const QString &from, const QString &to);
int removeFile(const QString &path);
int allocate(int fd, qint64 size); // returns 0 or sets errno
int truncateFile(int fd, qint64 size);
int closeFile(int fd);
// Closes without asking the hook, for a descriptor that is given up.
void discard(int fd);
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

private:
    QString m_path;
    State m_state = Unavailable;
    int m_fd = -1;
    bool m_owned = false;                  // opened for writing: the name is removed at the end
    std::unique_ptr<QLockFile> m_lockFile; // Windows
};

// The reason for an errno value, in English: "No space left on device".
QString reason(int error);

// `length` bytes of the open file from `offset`, as a text that points into
// a read-only mapping of the file rather than holding a copy. Returns a null
// text when the file cannot be mapped (always on Windows, where a mapped
// file could not be replaced by a save). The mapping lives until
// releaseMappings finds nothing that points into it.
QByteArray mapSpan(int fd, qint64 offset, qint64 length, const QString &fileName);
// The file of the mapping into which `text` points when another program
// shortened that file while it was mapped (the lost part reads as zeros);
// otherwise an empty name.
QString damagedFile(const QByteArray &text);
// True when `text` points into one of the mappings.
bool isMapped(const QByteArray &text);
// The part [begin, end) of a text: for a mapped text another view of the
// same mapping, otherwise a copy.
QByteArray slice(const QByteArray &text, qsizetype begin, qsizetype end);
// Unmaps every mapping into which `inUse` finds no text pointing; `inUse`
// is given the mapping's bounds.
void releaseMappings(const std::function<bool(const char *begin, const char *end)> &inUse);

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

} // namespace corvisel::diskio
