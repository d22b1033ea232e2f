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

// A file ready to take its target's place, in one of two ways:
// - replaced: written in full to a temporary file beside it, with the
//   target's extended attributes, synced, then renamed over it (the usual
//   way, a textbook safe save);
// - written in place, for a file with a second hard link, in a folder that
//   takes no new file, or with an attribute this user may not give to a new
//   file: its old and new content go into a synced journal first, then the
//   new content into the file itself.
// A file left uncommitted leaves nothing behind.
class PreparedFile
{
public:
    virtual ~PreparedFile() = default;
    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;

    // Prepares `content` for `target` the way the file asks. Throws
    // FileError.
    static std::unique_ptr<PreparedFile> prepare(const Target &target, const Content &content);

    virtual bool inPlace() const = 0;
    // Puts the new content in place: renames the temporary file over the
    // target, keeping a second hard link of the old file until the prepared file
    // goes; or writes it into the file and syncs it, putting the old content
    // back from the journal before the error is thrown on a failure.
    virtual void commit() = 0;
    // Every file is committed: what kept the old content goes.
    virtual void finish() {}
    // Brings the old file or content back after a later step failed.
    // Returns an error line, saying where the old content is kept, when it
    // could not.
    virtual QString undo() = 0;

protected:
    explicit PreparedFile(const Target &target) : m_target(target) {}
    Target m_target;
};

// Commits each file in turn, replaced files first and files written in
// place last; on a failure the files already committed are brought back.
void commitAll(const QList<PreparedFile *> &files);

} // namespace corvisel
