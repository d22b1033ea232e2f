#include "aliasdata/preparedfile.h"

#include <cerrno>

#include <QDir>
#include <QFileInfo>

#include "aliasdata/fileerror.h"
#include "aliasdata/filereading.h"
#include "aliasdata/mapping.h"
#include "aliasdata/namedfile.h"

namespace corvisel {

using namespace fileerror;

namespace {

using diskio::ChunkSize;

// A long piece in steps of this size, so that a long save can show how far
// it got.
constexpr qint64 StepSize = 32 * 1024 * 1024;

// A piece that lies in a mapping is copied from its file: by the system
// where it can, otherwise through a small buffer, never from the mapping.
// Fails with EIO when the file ends before the piece does (another program
// cut it short).
bool writePiece(int fd, qint64 at, const Text &piece, const Content &content)
{
    // The disk gets each step while the next is made, so that the sync at
    // the end finds little left to do.
    const auto stepDone = [&](qint64 done, qint64 step) {
        diskio::startWriteback(fd, at + done, step);
        if (content.written)
            content.written(step);
    };
    int source = -1;
    qint64 from = 0;
    if (mapping::fileSpan(piece, &source, &from))
        return diskio::copyBytes(source, from, fd, diskio::AtPosition, piece.size(), StepSize, stepDone);
    for (qint64 done = 0; done < piece.size();) {
        const qint64 step = qMin(piece.size() - done, StepSize);
        if (!diskio::writeAll(fd, piece.constData() + done, step))
            return false;
        stepDone(done, step);
        done += step;
    }
    return true;
}

bool writeContent(int fd, const Content &content)
{
    QByteArray buffer;
    buffer.reserve(ChunkSize);
    qint64 at = 0; // bytes written so far
    const auto flush = [&] {
        if (!diskio::writeAll(fd, buffer.constData(), buffer.size()))
            return false;
        at += buffer.size();
        if (content.written && !buffer.isEmpty())
            content.written(buffer.size());
        buffer.clear();
        return true;
    };
    for (const Text &piece : content.pieces) {
        if (buffer.size() + piece.size() > ChunkSize && !flush())
            return false;
        if (piece.size() >= ChunkSize) {
            if (!writePiece(fd, at, piece, content))
                return false;
            at += piece.size();
        } else {
            buffer.append(piece);
        }
    }
    return flush();
}

constexpr unsigned StickyBit = 01000;

// True when `error` says that an extended attribute may not be set here
// (by this user, on this file system), rather than that the disk failed.
bool attributeRefused(int error)
{
    return error == EPERM || error == EACCES || error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

void Content::add(const Text &piece)
{
    if (piece.isEmpty())
        return;
    pieces.append(piece);
    size += piece.size();
}

Target inspect(const QString &fileName, const FileRecord &loaded, LanguageCode language)
{
    Target t;
    t.name = fileName;
    if (loaded.blocked)
        fail("Cannot write file", fileName, NotLoaded);
    const NamedFile named = lookUp(fileName, "Cannot create file", "Cannot write file");
    t.path = named.path;
    t.viaLink = named.viaLink;
    // What killed saves left goes first: a second hard link of the file that
    // one left is no name of the user's. Those that cannot go are not
    // counted as names of the file.
    const int ownNames = diskio::removeTemporaries(t.path);
    if (diskio::factsOf(t.path, &t.facts) == 0) {
        t.exists = true;
    } else if (errno != ENOENT) {
        failErrno("Cannot create file", fileName, errno);
    }
    if (!t.exists) {
        // The folder must be there; the link may point into a missing one.
        const QString folder = diskio::folderOf(t.path);
        diskio::Facts place;
        if (diskio::factsOf(folder.isEmpty() ? QStringLiteral(".") : folder, &place) != 0
            || place.kind != diskio::Facts::Directory)
            failErrno("Cannot create file", fileName, ENOENT);
        t.changed = loaded.exists; // deleted by another program since
        return t;
    }
    if (t.facts.kind == diskio::Facts::Directory)
        failErrno("Cannot create file", fileName, EISDIR);
    if (t.facts.kind != diskio::Facts::Regular)
        fail("Cannot create file", fileName, NotRegular);
    t.facts.links = qMax(1, t.facts.links - ownNames);
    refuseForeignHardLink(fileName, t.path, t.facts, "Cannot write file");
    if (hasJournal(t.path))
        fail("Cannot write file", fileName, JournalPending);
    // In a folder with the sticky bit (a shared folder such as /tmp) only
    // the owner of a file or of the folder may replace it: a file of
    // another user there is refused before anything changes, rather than
    // left with a second hard link nobody can remove.
    if (t.facts.links == 1) {
        diskio::Facts folder;
        const unsigned user = diskio::userId();
        const QString place = diskio::folderOf(t.path);
        if (diskio::factsOf(place.isEmpty() ? QStringLiteral(".") : place, &folder) == 0 && (folder.mode & StickyBit)
            && user != 0 && folder.owner != user && t.facts.owner != user)
            fail("Cannot write file", fileName, ForeignFile);
    }
    // The owner's write mark is checked as well as the user's right to
    // write: a file the user made read-only stays untouched even for a user
    // whom the system lets write anything. A file the user cannot read was
    // never loaded: replacing it would lose what it holds.
    if (!t.facts.ownerWritable)
        failErrno("Cannot create file", fileName, EACCES);
    if (diskio::mayReadAndWrite(t.path) != 0)
        failErrno("Cannot create file", fileName, errno);
    if (diskio::mayReplace(t.path) != 0) {
        if (errno == EBUSY)
            fail("Cannot write file", fileName, toUi(texts::fileInUse(language)));
        failErrno("Cannot write file", fileName, errno);
    }

    // Still the file that was loaded or last saved, reached the same way?
    if (!loaded.exists || loaded.link != t.viaLink) {
        t.changed = true;
        return t;
    }
    // Seen on an open descriptor, since another program may swap the name
    // at any moment: the same file, then the same content where it was
    // hashed, otherwise the same times.
    const int fd = diskio::openForReading(t.path, false);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOENT) { // swapped since the check
            t.changed = true;
            return t;
        }
        failErrno("Cannot open file", fileName, errno);
    }
    diskio::Facts now;
    if (diskio::factsOf(fd, &now) != 0) {
        const int error = errno;
        diskio::discard(fd);
        failErrno("Cannot open file", fileName, error);
    }
    if (!diskio::sameFile(now, t.facts) || now.device != loaded.device || now.inode != loaded.inode
        || now.size != loaded.size) {
        t.changed = true;
    } else if (!loaded.hash.isEmpty()) {
        const QByteArray hash = hashOf(fd, now.size);
        if (hash.isNull()) {
            const int error = errno;
            diskio::discard(fd);
            failErrno("Cannot read file", fileName, error);
        }
        t.changed = hash != loaded.hash;
    } else {
        t.changed = loaded.modified != now.modified || loaded.changed != now.changed;
    }
    diskio::discard(fd);
    return t;
}

namespace {

// Replaced: a temporary file beside the target, renamed over it.
class ReplacingFile final : public PreparedFile
{
public:
    explicit ReplacingFile(const Target &target) : PreparedFile(target) {}
    ~ReplacingFile() override { cleanUp(); }

    // Writes the temporary file. False when the file is to be written in
    // place instead: the folder takes no new file, or the target has an
    // attribute this user may not give to a new file (a security label,
    // say). Throws FileError.
    bool write(const Content &content)
    {
        try {
            m_fd = diskio::createTemporary(m_target.path, m_target.exists ? &m_target.facts : nullptr, &m_temporary);
            if (m_fd < 0) {
                if (m_target.exists && (errno == EACCES || errno == EPERM))
                    return false;
                failErrno("Cannot create file", m_target.name, errno);
            }
            if (m_target.exists && diskio::copyAttributes(m_target.path, m_fd, m_temporary) != 0) {
                const int error = errno;
                if (!attributeRefused(error))
                    failErrno("Cannot write file", m_target.name, error);
                cleanUp();
                return false;
            }
            if (!writeContent(m_fd, content) || diskio::syncData(m_fd) != 0)
                failErrno("Cannot write file", m_target.name, errno);
            // What is on disk must be all of it before it replaces anything.
            diskio::Facts written;
            if (diskio::factsOf(m_fd, &written) != 0 || written.size != content.size)
                fail("Cannot write file", m_target.name, WrittenShort);
            const int fd = m_fd;
            m_fd = -1;
            if (diskio::closeFile(fd) != 0)
                failErrno("Cannot write file", m_target.name, errno);
            return true;
        } catch (...) {
            cleanUp();
            throw;
        }
    }

    bool inPlace() const override { return false; }

    void commit() override
    {
        if (m_target.exists) {
            const QString backup = m_temporary + QLatin1String("-old");
            if (diskio::linkFile(m_target.path, backup) == 0)
                m_backup = backup;
            else if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP)
                failErrno("Cannot write file", m_target.name, errno);
            else
                m_unlinked = errno; // replaced without a way back
        }
        if (diskio::renameFile(m_temporary, m_target.path) != 0)
            failErrno("Cannot write file", m_target.name, errno);
        m_temporary.clear();
        m_replaced = true;
    }

    QString undo() override
    {
        if (!m_replaced)
            return QString();
        if (m_backup.isEmpty()) // the system gave the old file no second hard link
            return message("Cannot write file", m_target.name, reason(NotKept).arg(diskio::reason(m_unlinked)));
        if (diskio::renameFile(m_backup, m_target.path) == 0) {
            m_backup.clear();
            return QString();
        }
        // The old file stays on disk under a name that no later save
        // removes, and the error says where.
        const int error = errno;
        QString kept;
        if (diskio::keepUnderFreeName(m_backup, m_target.path, &kept) != 0)
            kept = m_backup;
        m_backup.clear();
        return message("Cannot write file", m_target.name,
                       reason(NotPutBack).arg(diskio::reason(error), QDir::toNativeSeparators(absolute(kept))));
    }

private:
    void cleanUp()
    {
        if (m_fd >= 0)
            diskio::discard(m_fd);
        m_fd = -1;
        if (!m_temporary.isEmpty())
            diskio::removeFile(m_temporary);
        m_temporary.clear();
        if (!m_backup.isEmpty())
            diskio::removeFile(m_backup);
        m_backup.clear();
    }

    QString m_temporary;
    QString m_backup; // a second hard link of the old file, while it may come back
    int m_fd = -1;
    int m_unlinked = 0; // why the old file got no second hard link
    bool m_replaced = false;
};

// Written in place, under a journal of its old and new content.
class InPlaceFile final : public PreparedFile
{
public:
    InPlaceFile(const Target &target, const Content &content) : PreparedFile(target)
    {
        try {
            prepare(content);
        } catch (...) {
            if (m_fd >= 0)
                diskio::discard(m_fd);
            m_fd = -1;
            m_journal.reset();
            throw;
        }
    }
    ~InPlaceFile() override
    {
        if (m_fd >= 0)
            diskio::discard(m_fd);
    }

    bool inPlace() const override { return true; }

    void commit() override
    {
        bool written = m_journal->writeNew(m_fd, m_tick) && diskio::syncData(m_fd) == 0;
        int error = errno;
        const int fd = m_fd;
        m_fd = -1;
        if (diskio::closeFile(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (written)
            return;
        // The old content and size come back at once; where even that
        // fails, the journal stays, and the next start puts them back.
        if (m_journal->restore()) {
            m_journal.reset();
            failErrno("Cannot write file", m_target.name, error);
        }
        m_journal.reset();
        fail("Cannot write file", m_target.name, reason(NotRestoredYet).arg(diskio::reason(error)));
    }

    void finish() override
    {
        if (!m_journal->remove()) {
            // A journal left behind would undo this save at the next start:
            // the save fails now instead.
            const int error = errno;
            const bool restored = m_journal->restore();
            m_journal.reset();
            fail("Cannot write file", m_target.name,
                 restored ? diskio::reason(error) : reason(NotRestoredYet).arg(diskio::reason(error)));
        }
        m_journal.reset();
    }

    QString undo() override
    {
        if (!m_journal)
            return QString();
        const bool restored = m_journal->restore();
        const int error = errno;
        m_journal.reset();
        if (restored)
            return QString();
        return message("Cannot write file", m_target.name, reason(NotRestoredYet).arg(diskio::reason(error)));
    }

private:
    void prepare(const Content &content)
    {
        m_fd = diskio::openForUpdate(m_target.path);
        if (m_fd < 0)
            failErrno("Cannot create file", m_target.name, errno);
        diskio::Facts opened;
        if (diskio::factsOf(m_fd, &opened) != 0 || !diskio::sameFile(opened, m_target.facts))
            fail("Cannot write file", m_target.name, Replaced);
        // Room for the new text, without making the file any longer.
        if (diskio::allocate(m_fd, content.size) != 0 && errno != EOPNOTSUPP)
            failErrno("Cannot write file", m_target.name, errno);
        // The journal holds both contents before the file changes: the new
        // one is copied from it, so that the file's long lines, which may be
        // read from a mapping of this very file, are copied while they are
        // whole. The window paints on through every step.
        const std::function<void(qint64)> written = content.written;
        m_tick = [written] {
            if (written)
                written(0);
        };
        m_journal = std::make_unique<Journal>(
            m_target.name, m_target.path, m_fd, opened, content.size,
            [&content](int journal) { return writeContent(journal, content); }, m_tick);
    }

    std::unique_ptr<Journal> m_journal;
    std::function<void()> m_tick; // lets the window paint during a long write
    int m_fd = -1;
};

} // namespace

std::unique_ptr<PreparedFile> PreparedFile::prepare(const Target &target, const Content &content)
{
    // A file with a second hard link keeps it only when written in place.
    if (!target.exists || target.facts.links == 1) {
        auto replacing = std::make_unique<ReplacingFile>(target);
        if (replacing->write(content))
            return replacing;
    }
    return std::make_unique<InPlaceFile>(target, content);
}

void commitAll(const QList<PreparedFile *> &files)
{
    QList<PreparedFile *> committed;
    try {
        for (const bool inPlace : {false, true}) {
            for (PreparedFile *file : files) {
                if (file->inPlace() == inPlace) {
                    file->commit();
                    committed.append(file);
                }
            }
        }
        for (PreparedFile *file : files)
            file->finish();
    } catch (const FileError &error) {
        // Everything goes back, what was written in place first; what
        // cannot is said after the error itself.
        QStringList problems;
        for (const bool inPlace : {true, false})
            for (PreparedFile *file : committed)
                if (file->inPlace() == inPlace)
                    problems << file->undo();
        problems.removeAll(QString());
        if (problems.isEmpty())
            throw;
        throw FileError(error.what() + ("\n" + problems.join(QLatin1Char('\n'))).toUtf8().toStdString());
    }
}

} // namespace corvisel
