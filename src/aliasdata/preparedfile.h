#pragma once
// The save's two steps for one file: first everything is checked and the
// new text written in full beside the file (a prepared file); then every
// prepared file replaces its namesake, and a failure brings back the old
// ones. Nothing on disk changes before every file is prepared.

#include <QList>
#include <QString>

#include "aliasdata/diskio.h"
#include "aliasdata/filereading.h"
#include "texts/text.h"

namespace corvisel {

// The bytes of one file as pieces (views of the table's cells where they
// are long), written in order.
struct Content {
    QList<Text> pieces;
    qint64 size = 0;
    void add(const Text &piece);
    Text joined() const; // a copy in memory, owning every byte
};

// One of the two files as a save finds it.
struct Target {
    QString name; // as the program names it
    QString path; // what is really replaced: a link is followed
    bool exists = false;
    bool viaLink = false; // the name is a link to path
    diskio::Facts facts;
    bool changed = false; // by someone else since it was loaded or saved
};

// Checks a file before a save: it must have loaded, be a regular file the
// user may read and write, in a folder that exists. `loaded` is what the
// last load or save found: the file counts as changed unless it is still
// that file (device, inode, reached through a link or not) with that
// content, seen on an open descriptor; a file deleted since counts as
// changed too. Throws FileError.
Target inspect(const QString &fileName, const FileRecord &loaded);

// A file ready to replace its target: written in full to a temporary file
// beside it (or, for a file with several links or in a folder that takes no
// new file, held in memory to be written into the file itself at commit).
// A file left uncommitted leaves nothing behind.
class PreparedFile
{
public:
    PreparedFile(const Target &target, const Content &content);
    ~PreparedFile();
    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;

    bool inPlace() const { return m_inPlace; }

    // Puts the temporary file in place, keeping a second name of the old
    // file until the prepared file goes, so that rollBack() can bring it
    // back.
    void replace();
    // Writes the new text into the file itself: the room was reserved when
    // the file was prepared, so only an I/O error can stop it half-way.
    void writeInPlace();
    // Brings the old file back after a later step failed.
    void rollBack();

private:
    void prepare(const Content &content);
    void writeTemporary(const Content &content);
    void prepareInPlace(const Content &content);
    void cleanUp();

    Target m_target;
    QString m_temporary;
    QString m_backup;
    Text m_inPlaceBytes;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_replaced = false;
};

// Replaces each file in turn, temporary files first and files written in
// place last; on a failure the files already replaced are brought back.
void commitAll(const QList<PreparedFile *> &files);

} // namespace corvisel
