#pragma once
// The system calls that loading and saving make, each behind one function,
// so that tests and the fuzz target can make any of them fail on purpose
// (full disk, I/O error, short write, a failed sync or rename, a kill in the
// middle of a save). Without a hook installed they are the plain calls.
//
// Also here: the error reasons of every file message, always in English
// (the C library's texts, whatever the user's locale), and read-only
// mappings that hold the very long lines of a file without copying them.

#include <functional>

#include <sys/types.h>

#include <QByteArray>
#include <QString>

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

int openFile(const QByteArray &path, int flags, mode_t mode = 0);
// A new file beside `path`, named after it and open for writing; its name in *created.
int createTemporary(const QByteArray &path, QByteArray *created);
ssize_t readSome(int fd, void *buffer, size_t size);
ssize_t readAt(int fd, void *buffer, size_t size, off_t offset);
ssize_t writeSome(int fd, const void *buffer, size_t size);
int syncData(int fd);
int renameFile(const QByteArray &from, const QByteArray &to);
int linkFile(const QByteArray &from, const QByteArray &to);
int allocate(int fd, off_t size); // returns 0 or sets errno
int truncateFile(int fd, off_t size);
int closeFile(int fd);

// The reason for an errno value, in English: "No space left on device".
QString reason(int error);

// `length` bytes of the open file from `offset`, as a text that points into
// a read-only mapping of the file rather than holding a copy. Returns a null
// text when the file cannot be mapped. The mapping lives until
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

} // namespace corvisel::diskio
