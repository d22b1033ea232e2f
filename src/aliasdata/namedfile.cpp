/*
 * Follows a name link by link to the file it stands for, and throws where another user could have
 * steered it. lookUp() judges each link before it reads the target; refuseForeignHardLink() judges
 * the file at the end from facts the caller has already taken.
 */
#include "aliasdata/namedfile.h"

#include <cerrno>

#include <QDir>

#include "aliasdata/fileerror.h"

namespace corvisel {

using namespace fileerror;

namespace {

// The facts of the folder of `path`; false when it cannot be seen.
bool folderFacts(const QString &path, diskio::Facts *facts)
{
    const QString folder = diskio::folderOf(path);
    return diskio::factsOf(folder.isEmpty() ? QStringLiteral(".") : folder, facts) == 0;
}

} // namespace

NamedFile lookUp(const QString &fileName, const char *what, const char *refused)
{
    NamedFile found;
    found.path = fileName;
    for (int hops = 0;; ++hops) {
        diskio::Facts link;
        if (diskio::linkFactsOf(found.path, &link) != 0 || link.kind != diskio::Facts::Link)
            return found; // a file, or nothing (yet)
        // Forty links are followed; a forty-first ends in the error.
        if (hops >= 40)
            failErrno(what, fileName, ELOOP);
        found.viaLink = true;
        const unsigned user = diskio::userId();
        if (link.owner != user && link.owner != 0) {
            diskio::Facts folder;
            if (!folderFacts(found.path, &folder))
                failErrno(what, fileName, errno);
            if (diskio::othersMayWrite(folder))
                fail(refused, fileName, ForeignLink);
        }
        QString target;
        if (diskio::linkTarget(found.path, &target) != 0)
            failErrno(what, fileName, errno);
        // A relative target counts from the folder of the link, not from the current one: a link
        // "x/l" to "y" leads to "x/y".
        found.path = QDir::isAbsolutePath(target) ? target : diskio::folderOf(found.path) + target;
    }
}

void refuseForeignHardLink(const QString &fileName, const QString &path, const diskio::Facts &facts, const char *what)
{
    if (facts.links < 2)
        return;
    const unsigned user = diskio::userId();
    diskio::Facts folder;
    if (!folderFacts(path, &folder))
        failErrno(what, fileName, errno);
    // In a shared folder of root's, user 1000 may use a file of its own or of root's, but not one
    // of user 1001.
    if (diskio::othersMayWrite(folder) && facts.owner != folder.owner && (user == 0 || facts.owner != user))
        fail(what, fileName, ForeignHardLink);
}

} // namespace corvisel
