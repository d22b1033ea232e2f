#pragma once
// Where the name of one of the two files leads, as loading, saving and the
// journal all see it, and what the program refuses to use there.
//
// Wherever someone other than this user may write a folder (root in
// another user's home, a shared folder), this user does not follow a
// symbolic link there that is neither its own nor root's, and does not use
// a file there with a second hard link unless it belongs to the folder's
// owner, or, for a user other than root, to this user: another user may
// have put either there to lead a save, or a load, into a file of someone
// else's.

#include <QString>

#include "aliasdata/diskio.h"

namespace corvisel {

struct NamedFile {
    QString path;         // the file itself: symbolic links followed (a relative name stays relative)
    bool viaLink = false; // the name was a link
};

// Follows the symbolic links from `fileName`. Throws FileError "<what> "<file>".
// <reason>" on a link loop, or "<refused> "<file>". <reason>" on a link
// another user may have planted.
NamedFile lookUp(const QString &fileName, const char *what, const char *refused);

// Throws FileError "<what> "<file>". <reason>" when the file at `path`, of
// these facts, has a second hard link that another user may have made in
// its folder.
void refuseForeignHardLink(const QString &fileName, const QString &path, const diskio::Facts &facts, const char *what);

} // namespace corvisel
