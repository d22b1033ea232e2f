#pragma once
// The rollback journal of a file written in place (a file with a second
// hard link, one whose extended attributes this user could not give to a
// new file, one in a folder that takes no new file): a synced copy of the
// old content, made before the first byte of the file is overwritten and
// removed once the new content is synced. A failed write puts the old
// content back from it at once; a save that stopped in the middle (the
// program killed, the computer stopped) is undone by the next load.
//
// The journal lies beside the file, hidden ('.aliases.txt.corvisel.journal'),
// or, where the folder takes no new file, in the user's state folder
// ($XDG_STATE_HOME/corvisel, named after the file's device and inode). It
// holds a line "corvisel journal 1", a line "<device> <inode> <size>" and
// the old bytes; it gets its name only once it is complete and synced.

#include <QString>

#include "aliasdata/diskio.h"

namespace corvisel {

class Journal
{
public:
    // Copies the content of the open file `fd` (its facts in `facts`) into
    // the journal of the file at `path`, named `name` in messages. Throws
    // FileError.
    Journal(const QString &name, const QString &path, int fd, const diskio::Facts &facts);
    // Removes the journal, unless restore() failed: then it stays for the
    // next start.
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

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
    quint64 m_device = 0;
    quint64 m_inode = 0;
    int m_fd = -1;
    qint64 m_header = 0;
    qint64 m_size = 0;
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
};

// Before a load: when a save stopped in the middle of writing the file
// named `fileName` in place, puts its old content back from the journal.
// Throws FileError when it could not.
Recovery recoverJournal(const QString &fileName);

} // namespace corvisel
