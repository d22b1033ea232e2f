#pragma once
// Very long lines left in read-only mappings of their files rather than
// copied into memory: a line of a gigabyte is shown, cut, and saved without
// ever being read whole. A mapping lives until release() finds nothing that
// points into it any more; it keeps its file open, so that a save can copy
// the line from the file itself and see whether the file lost bytes.

#include <QList>
#include <QString>

#include "texts/text.h"

namespace corvisel {
namespace mapping {

// `length` bytes of the open file from `offset`, as a text that points into
// a read-only mapping of the file. Returns a null text when the file cannot
// be mapped (always on Windows, where a mapped file could not be replaced by
// a save).
Text map(int fd, qint64 offset, qint64 length, const QString &fileName);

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

// Unmaps every mapping into which none of `inUse` points.
void release(const QList<Text> &inUse);

} // namespace mapping
} // namespace corvisel
