#pragma once
// Reading the two files: at most so many lines, never more of the file in
// memory than those lines, and a record of what was found on disk, which a
// later save compares with what is there before it replaces the file.

#include <functional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include "texts/text.h"

namespace corvisel {

// What a load found on disk.
struct FileRecord {
    bool blocked = false; // the load failed, or it is no regular file
    bool exists = false;
    bool link = false; // the name was a symbolic link to the file
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0;  // ns
    QByteArray hash;     // of the whole file, for files up to HashLimit; empty above
};

inline constexpr qint64 HashLimit = 64 * 1024 * 1024;

// What the last load or save of one table found on disk, by the file's name
// as the program names it (two tables, two records); the next save compares
// it with what is there. Long lines mapped by a load belong to it.
class LoadedFiles
{
public:
    // A file never loaded reads as one that did not exist.
    FileRecord record(const QString &fileName) const { return m_records.value(fileName); }
    void setRecord(const QString &fileName, const FileRecord &record) { m_records.insert(fileName, record); }

private:
    QHash<QString, FileRecord> m_records;
};

// The SHA-1 of a whole open file, or an empty hash when it is bigger than
// HashLimit. Sets errno and returns a null hash when it cannot be read.
QByteArray hashOf(int fd, qint64 size);

// Reads at most maxLines lines of a file without holding more of it than
// those lines, and records in *loaded (when given) what it found, or that
// the file cannot be used. A relative name starts at the current folder,
// whatever bytes that folder's name holds. Returns false when the file does
// not exist; throws FileError when it exists but cannot be read. Lines over
// 8 MiB may stay in a mapping of the file; the position of their first space
// (-1: none) goes into *firstSpaces by line index. What follows the
// maxLines-th line goes into *rest as it is (mapped when long; empty when
// nothing follows). `tick` is called after every mebibyte read. The mappings
// belong to `loaded`.
bool readTracked(const QString &fileName, int maxLines, QList<Text> *lines,
                 QHash<qsizetype, qint64> *firstSpaces = nullptr, LoadedFiles *loaded = nullptr, Text *rest = nullptr,
                 const std::function<void()> &tick = {});

} // namespace corvisel
