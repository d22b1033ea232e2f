#pragma once
// The rollback journal of a file written in place (a file with a second
// hard link, one whose extended attributes this user could not give to a
// new file, one in a folder that takes no new file): a synced copy of the
// old content and of the new one, made before the first byte of the file
// is overwritten and removed once the new content is synced. The file is
// written from the journal's copy of the new content. A failed write puts
// the old content back from it at once; a save that stopped in the middle
// (the program killed, the computer stopped) is undone by the next load,
// but only where every byte of the file is still the old or the new
// content at its place: anything else (another program's content, a new
// file on a reused inode, a save finished through another name) stays as
// it is, and the old content is kept beside it, under a name the user is
// told.
//
// The journal lies beside the file, hidden ('.aliases.txt.corvisel.journal'),
// or, where the folder takes no new file, in the user's state folder
// (named after the file's device and inode). It holds a line "corvisel
// journal 2", a line "<device> <inode> <old size> <new size>", the old
// bytes and the new ones; it gets its name only once it is complete and
// synced. A journal beside the file also leaves a note of where it is in
// the state folder, under the file's device and inode, so that a Corvisel
// that reaches the file by another name (a hard link in another folder)
// finds it too.

#include <functional>

#include <QString>

#include "aliasdata/diskio.h"

namespace corvisel {

class Journal
{
public:
    // Copies the content of the open file `fd` (its facts in `facts`) into
    // the journal of the file at `path`, named `name` in messages, followed
    // by the `newSize` bytes that `writeNew` writes where the descriptor it
    // is given stands. `tick` is called after every piece of the old
    // content. Throws FileError.
    Journal(const QString &name, const QString &path, int fd, const diskio::Facts &facts, qint64 newSize,
            const std::function<bool(int fd)> &writeNew, const std::function<void()> &tick = {});
    // Removes the journal, unless restore() failed: then it stays for the
    // next start.
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // Writes the new content from the journal into the open file `fd`,
    // from its start, and cuts the file to its size. False, errno set,
    // when it could not.
    bool writeNew(int fd, const std::function<void()> &tick = {});
    // Puts the old content and size back into the file (opened anew) and
    // syncs it, then removes the journal. False, errno set, when it could
    // not: the journal stays.
    bool restore();
    // The new content is synced: the journal goes. False, errno set, when
    // it could not be removed.
    bool remove();

private:
    QString m_path;
    QString m_journal;
    QString m_note; // where it is, in the state folder
    diskio::Facts m_file;
    int m_fd = -1;
    qint64 m_header = 0;
    qint64 m_size = 0;
    qint64 m_newSize = 0;
    bool m_live = false; // made, and neither removed nor left for the next start
};

// True when a journal of the file at `path` is waiting to be put back.
bool hasJournal(const QString &path);

// What a load found of a save that stopped in the middle of writing a
// file in place.
enum class Recovery {
    None,      // no journal of the file
    NotNeeded, // its journal, left before the file changed: it is as it was
    Restored,  // its journal, whose old content was put back
    Kept,      // its journal, but the file holds another content: its old content is kept beside it
};

// Before a load: when a save stopped in the middle of writing the file
// named `fileName` in place, puts its old content back from the journal,
// or, where the file holds neither that save's old nor its new content,
// keeps the old content in a file of its own, named in *keptAs. Throws
// FileError when it could not.
Recovery recoverJournal(const QString &fileName, QString *keptAs);

} // namespace corvisel
