#pragma once
// Very long lines left in read-only mappings of snapshots of their files
// rather than copied into memory: a line of a gigabyte is shown, cut, and
// saved without ever being read whole. A mapping lives until release()
// finds nothing that points into it any more; it keeps its snapshot open,
// so that a save can copy the line from it (and, where the mapping is of
// the file itself, see whether the file lost bytes).

#include <QList>
#include <QString>

#include "texts/text.h"

namespace corvisel {
namespace mapping {

// `length` bytes of the open file from `offset`, as a text that points into
// a read-only mapping of a snapshot of them: a copy without a name that the
// system makes (sharing the file's blocks where the file system can) beside
// the file at `path`, or in the user's runtime or state folder where that
// folder takes none. What was loaded stays what it was, whatever another
// program does to the file later. Where no snapshot can be made, the
// mapping is of the file itself. Returns a null text when nothing can be
// mapped (always on Windows, where a mapped file could not be replaced by a
// save).
// The mapping belongs to `owner` (the record of the table that loads it).
Text map(int fd, qint64 offset, qint64 length, const QString &fileName, const QString &path, const void *owner);

// True when `text` points into one of the mappings.
bool isMapped(const Text &text);

// The part [begin, end) of a text: for a mapped text another view of the
// same mapping, otherwise a copy.
Text slice(const Text &text, qsizetype begin, qsizetype end);

// Where the bytes of a mapped text lie in their file: its descriptor (owned
// by the mapping) and the offset of the text's first byte. False for a text
// that is not mapped.
bool fileSpan(const Text &text, int *fd, qint64 *offset);

// The file of the mapping into which `text` points when that file lost
// bytes of it since it was mapped: a read met the file's new end (another
// program cut it short: the lost part reads as zeros, never as a crash), or
// the file is now shorter than the mapped line. Otherwise an empty name.
QString shortenedFile(const Text &text);

// Unmaps every mapping of `owner` into which none of `inUse` points: two
// tables (two owners) keep their own.
void release(const void *owner, const QList<Text> &inUse);

// `owner` ends: its mappings into which none of `inUse` points are unmapped,
// the others stay for good, owned by no one (a later owner at the same
// address never unmaps them).
void releaseAll(const void *owner, const QList<Text> &inUse);

} // namespace mapping
} // namespace corvisel
