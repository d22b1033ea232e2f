#pragma once
// The save's two steps for one file: first everything is checked and the
// new text written in full beside the file (a prepared file); then every
// prepared file replaces its namesake, and a failure brings back the old
// ones. Nothing on disk changes before every file is prepared.

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "aliasdata/diskio.h"
#include "aliasdata/filereading.h"
#include "aliasdata/journal.h"
#include "texts/text.h"
#include "texts/texts.h"

namespace corvisel {

// The bytes of one file as pieces (views of the table's cells where they
// are long), written in order; `written` is told of every step of the
// writing (a long piece goes in several).
struct Content {
    QList<Text> pieces;
    qint64 size = 0;
    std::function<void(qint64 bytes)> written;
    void add(const Text &piece);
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
// user may read and write and replace, in a folder that exists, with no
// journal of a stopped save waiting; what earlier saves left beside it is
// removed first. `loaded` is what the last load or save found: the file
// counts as changed unless it is still that file (device, inode, reached
// through a link or not) with that content, seen on an open descriptor; a
// file deleted since counts as changed too. Throws FileError; the reasons
// that are the program's own and tell the user what to do are in
// `language`.
Target inspect(const QString &fileName, const FileRecord &loaded, LanguageCode language);

// A file ready to replace its target: written in full to a temporary file
// beside it, with the target's extended attributes; or, for a file with
// several links, in a folder that takes no new file, or with an attribute
// this user may not give to a new file, written in full into a journal
// beside its old content, to be copied into the file itself at commit. A
// file left uncommitted leaves nothing behind.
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
    // Writes the new text into the file itself and syncs it; on a failure
    // the old content comes back from the journal before the error is
    // thrown.
    void writeInPlace();
    // Every file is written: the journal goes.
    void finishInPlace();
    // Brings the old content back into a file written in place after a
    // later step failed. Returns an error line when it could not.
    QString undoInPlace();
    // Brings the old file back after a later step failed. Returns an error
    // line, saying where the old file is kept, when it could not.
    QString rollBack();

private:
    void prepare(const Content &content);
    void writeTemporary(const Content &content);
    void prepareInPlace(const Content &content);
    void cleanUp();

    Target m_target;
    QString m_temporary;
    QString m_backup;
    std::function<void()> m_tick; // lets the window paint during a long write in place
    std::unique_ptr<Journal> m_journal;
    int m_fd = -1;
    int m_unlinked = 0; // why the old file got no second name
    bool m_inPlace = false;
    bool m_replaced = false;
};

// Replaces each file in turn, temporary files first and files written in
// place last; on a failure the files already replaced are brought back.
void commitAll(const QList<PreparedFile *> &files);

} // namespace corvisel
