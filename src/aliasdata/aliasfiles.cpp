#include "aliasdata/aliasfiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>

#include "aliasdata/diskio.h"

namespace corvisel {

namespace {

constexpr int AliasLineLimit = AliasTable::LastRow; // line k fills row k, k <= 99
constexpr int SettingsLineLimit = 4;
constexpr qint64 ChunkSize = 64 * 1024;
constexpr qint64 DeferLimit = 1024 * 1024; // lines longer than this are read in one piece

// Cuts a stream of bytes into lines, chunk by chunk. A CR that ends one chunk
// and an LF that starts the next are one line break. The splitter is done as
// soon as it holds maxLines lines or meets a NUL byte.
//
// A line longer than deferLimit is not gathered piece by piece: the splitter
// only notes where it lies in the stream, and the reader fetches it in one
// piece afterwards, into a buffer of its exact size.
class LineSplitter
{
public:
    struct Deferred {
        qsizetype index;     // in lines()
        qint64 start;        // position in the stream
        qint64 length;
        qint64 firstSpace;   // within the line, or -1
    };

    explicit LineSplitter(int maxLines, qint64 deferLimit = -1) : m_maxLines(maxLines), m_deferLimit(deferLimit) {}

    bool done() const { return m_done; }
    QList<Text> &lines() { return m_lines; }
    const QList<Deferred> &deferred() const { return m_deferred; }

    void feed(const char *data, qsizetype size)
    {
        const qint64 base = m_fed;
        m_fed += size;
        if (m_done)
            return;
        qsizetype i = 0;
        if (m_skipLf && size > 0) {
            m_skipLf = false;
            if (data[0] == '\n') {
                i = 1;
                m_lineStart = base + 1;
            }
        }
        // The next CR, LF and NUL of the chunk, each looked up again only
        // once passed (memchr: a line of a gigabyte is crossed quickly).
        const auto next = [&](char c, qsizetype from) {
            const void *p = std::memchr(data + from, c, static_cast<size_t>(size - from));
            return p ? static_cast<const char *>(p) - data : size;
        };
        qsizetype cr = -1, lf = -1, nul = -1;
        while (i < size && !m_done) {
            if (cr < i)
                cr = next('\r', i);
            if (lf < i)
                lf = next('\n', i);
            if (nul < i)
                nul = next('\0', i);
            const qsizetype j = std::min({cr, lf, nul});
            if (m_firstSpace < 0) {
                if (const void *p = std::memchr(data + i, ' ', static_cast<size_t>(j - i)))
                    m_firstSpace = m_lineLength + (static_cast<const char *>(p) - (data + i));
            }
            m_lineLength += j - i;
            take(data + i, j - i);
            if (j == size)
                return; // the line goes on in the next chunk
            const char c = data[j];
            if (c == '\0') {
                finishAt(base + j);
                return;
            }
            endLine(base + j);
            i = j + 1;
            if (c == '\r') {
                if (i < size) {
                    if (data[i] == '\n')
                        ++i;
                } else {
                    m_skipLf = true;
                }
            }
            m_lineStart = base + i;
        }
    }

    // End of the text: a last line without a break counts when it holds
    // something; a break at the very end adds no empty line.
    void finish() { finishAt(m_fed); }

private:
    void take(const char *data, qsizetype size)
    {
        if (m_deferring || size == 0)
            return;
        if (m_deferLimit >= 0 && m_current.size() + size > m_deferLimit) {
            m_deferring = true;
            m_current = Text();
            return;
        }
        m_current.append(data, size);
    }

    void finishAt(qint64 end)
    {
        if (m_done)
            return;
        if (m_deferring || !m_current.isEmpty())
            endLine(end);
        m_done = true;
    }

    void endLine(qint64 end)
    {
        if (m_deferring) {
            m_deferred.append({m_lines.size(), m_lineStart, end - m_lineStart, m_firstSpace});
            m_deferring = false;
        }
        m_firstSpace = -1;
        m_lineLength = 0;
        m_lines.append(m_current);
        m_current = Text();
        if (m_maxLines >= 0 && m_lines.size() >= m_maxLines)
            m_done = true;
    }

    int m_maxLines;
    qint64 m_deferLimit;
    QList<Text> m_lines;
    QList<Deferred> m_deferred;
    Text m_current;
    qint64 m_fed = 0;       // bytes fed so far
    qint64 m_lineStart = 0; // where the current line began
    qint64 m_lineLength = 0; // bytes of the current line so far
    qint64 m_firstSpace = -1; // in the current line
    bool m_skipLf = false;
    bool m_deferring = false;
    bool m_done = false;
};

inline bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Every leading and trailing character of code 0 to 32 removed. A long line
// held in a mapping of its file stays there (another view, no copy).
Text trimmedSlice(const Text &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const char *data = text.constData();
    while (begin < end && isBlankByte(data[begin]))
        ++begin;
    while (end > begin && isBlankByte(data[end - 1]))
        --end;
    return diskio::slice(text, begin, end);
}

bool isBlankLine(const Text &text)
{
    for (const char c : text)
        if (!isBlankByte(c))
            return false;
    return true;
}

// The reading rule of an aliases.txt line: cut at its first space, both
// parts trimmed, without copying a line that lives in a mapping.
void takeAliasLine(const Text &line, Text *guest, Text *destination, qint64 knownSpace = -2)
{
    const qsizetype space = knownSpace >= -1 ? knownSpace : line.indexOf(' ');
    if (space < 0) {
        *guest = Text();
        *destination = trimmedSlice(line);
    } else {
        *guest = trimmedSlice(diskio::slice(line, 0, space));
        *destination = trimmedSlice(diskio::slice(line, space + 1, line.size()));
    }
}

QString absolute(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

// Every file message has one form, "<what> "<file>". <reason>", and one
// language: the reasons come from diskio::reason (English) or from here.
const char NotRegular[] = "Not a regular file";
const char NotLoaded[] = "It could not be read when it was loaded, so it is kept as it is";
const char WrittenShort[] = "The file was not written in full";
const char FolderBusy[] = "Another program is saving in this folder";
const char Shortened[] = "Another program shortened it while Corvisel was showing it; start Corvisel again";

[[noreturn]] void fail(const char *what, const QString &fileName, const QString &reason)
{
    const QString message = QStringLiteral("%1 \"%2\". %3")
                                .arg(QLatin1String(what), QDir::toNativeSeparators(absolute(fileName)), reason);
    throw FileError(message.toUtf8().toStdString()); // UTF-8
}

[[noreturn]] void failErrno(const char *what, const QString &fileName, int error)
{
    fail(what, fileName, diskio::reason(error));
}

// What a load found on disk, by the file's absolute name: a save compares
// it with what is there before replacing the file.
struct FileRecord {
    bool blocked = false; // the load failed, or it is no regular file
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns
    qint64 changed = 0;  // ns
    QByteArray hash;     // of the whole file, for files up to HashLimit
};

constexpr qint64 HashLimit = 64 * 1024 * 1024;
constexpr qint64 MapLimit = 8 * 1024 * 1024; // longer lines stay in a mapping of the file

QHash<QString, FileRecord> &records()
{
    static QHash<QString, FileRecord> map;
    return map;
}

qint64 nanoseconds(const timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; }

// The SHA-1 of a whole open file, or an empty hash when it is too big.
// Sets errno and returns a null hash when it cannot be read.
QByteArray hashOf(int fd, qint64 size)
{
    if (size > HashLimit)
        return QByteArray("");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    qint64 at = 0;
    for (;;) {
        const ssize_t got = diskio::readAt(fd, chunk.data(), ChunkSize, at);
        if (got < 0)
            return QByteArray();
        if (got == 0 && at < size) {
            errno = EIO; // the file shrank while it was read
            return QByteArray();
        }
        if (got == 0)
            break;
        hash.addData(QByteArrayView(chunk.constData(), got));
        at += got;
    }
    return hash.result();
}

FileRecord recordOf(int fd, const struct stat &st)
{
    FileRecord r;
    r.exists = true;
    r.device = st.st_dev;
    r.inode = st.st_ino;
    r.size = st.st_size;
    r.modified = nanoseconds(st.st_mtim);
    r.changed = nanoseconds(st.st_ctim);
    r.hash = hashOf(fd, st.st_size);
    return r;
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Reads at most maxLines lines; see readLines. *record receives what was
// found on disk.
bool readFileLines(const QString &fileName, int maxLines, QList<Text> *lines, FileRecord *record,
                   QHash<qsizetype, qint64> *firstSpaces = nullptr)
{
    lines->clear();
    *record = FileRecord();
    const QByteArray path = QFile::encodeName(absolute(fileName));
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false; // missing, or a link to nothing
        failErrno("Cannot open file", fileName, errno);
    }
    if (S_ISDIR(st.st_mode))
        failErrno("Cannot open file", fileName, EISDIR);
    if (!S_ISREG(st.st_mode))
        fail("Cannot open file", fileName, QLatin1String(NotRegular));
    // Never blocks: a FIFO put in its place since the check opens at once
    // and is turned away below.
    Descriptor file;
    file.fd = diskio::openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0)
        failErrno("Cannot open file", fileName, errno);
    if (::fstat(file.fd, &st) != 0)
        failErrno("Cannot open file", fileName, errno);
    if (!S_ISREG(st.st_mode))
        fail("Cannot open file", fileName, QLatin1String(NotRegular));

    LineSplitter splitter(maxLines, DeferLimit);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const ssize_t got = diskio::readSome(file.fd, chunk.data(), ChunkSize);
        if (got < 0)
            failErrno("Cannot read file", fileName, errno);
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    splitter.finish();
    chunk = QByteArray();

    // Fetch the long lines: each straight into a buffer of its size, or,
    // when very long, as a view of a mapping of the file.
    QList<Text> &found = splitter.lines();
    for (const LineSplitter::Deferred &deferred : splitter.deferred()) {
        if (deferred.length > MapLimit) {
            Text line = diskio::mapSpan(file.fd, deferred.start, deferred.length, fileName);
            if (!line.isNull()) {
                found[deferred.index] = line;
                if (firstSpaces) // spares looking through the mapping
                    firstSpaces->insert(deferred.index, deferred.firstSpace);
                continue;
            }
        }
        Text line(deferred.length, Qt::Uninitialized);
        qint64 done = 0;
        while (done < deferred.length) {
            const ssize_t got = diskio::readAt(file.fd, line.data() + done, deferred.length - done,
                                               deferred.start + done);
            if (got < 0)
                failErrno("Cannot read file", fileName, errno);
            if (got == 0)
                failErrno("Cannot read file", fileName, EIO); // the file shrank
            done += got;
        }
        found[deferred.index] = std::move(line);
    }
    *record = recordOf(file.fd, st);
    if (record->hash.isNull())
        failErrno("Cannot read file", fileName, errno);
    *lines = std::move(found);
    return true;
}

// readFileLines, noting what was found, or that the file cannot be used.
bool readTracked(const QString &fileName, int maxLines, QList<Text> *lines,
                 QHash<qsizetype, qint64> *firstSpaces = nullptr)
{
    FileRecord record;
    try {
        const bool found = readFileLines(fileName, maxLines, lines, &record, firstSpaces);
        records().insert(absolute(fileName), record);
        return found;
    } catch (...) {
        FileRecord blocked;
        blocked.blocked = true;
        records().insert(absolute(fileName), blocked);
        throw;
    }
}

// The bytes of one file as pieces (views of the table's cells where they
// are long), written in order.
struct Content {
    QList<Text> pieces;
    qint64 size = 0;
    void add(const Text &piece)
    {
        if (piece.isEmpty())
            return;
        pieces.append(piece);
        size += piece.size();
    }
    Text joined() const // a copy in memory, owning every byte
    {
        Text out;
        out.reserve(size);
        for (const Text &piece : pieces)
            out.append(piece);
        return out;
    }
};

// Writes everything, resuming after short writes.
bool writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const size_t step = static_cast<size_t>(qMin<qint64>(size, 1 << 30));
        const ssize_t done = diskio::writeSome(fd, data, step);
        if (done < 0)
            return false;
        if (done == 0) {
            errno = ENOSPC;
            return false;
        }
        data += done;
        size -= done;
    }
    return true;
}

bool writeContent(int fd, const Content &content)
{
    QByteArray buffer;
    buffer.reserve(ChunkSize);
    for (const Text &piece : content.pieces) {
        if (buffer.size() + piece.size() > ChunkSize) {
            if (!writeAll(fd, buffer.constData(), buffer.size()))
                return false;
            buffer.clear();
        }
        if (piece.size() >= ChunkSize) {
            if (!writeAll(fd, piece.constData(), piece.size()))
                return false;
        } else {
            buffer.append(piece);
        }
    }
    return writeAll(fd, buffer.constData(), buffer.size());
}

// One of the two files as a save finds it.
struct Target {
    QString name;     // as the program names it
    QByteArray path;  // what is really replaced: a link is followed
    bool exists = false;
    struct stat st {};
    bool changed = false; // by someone else since it was loaded or saved
};

// Where a name leads, links followed; fails on a link loop.
QByteArray finalPath(const QString &fileName)
{
    QFileInfo info(absolute(fileName));
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops >= 40)
            failErrno("Cannot create file", fileName, ELOOP);
        info.setFile(info.absoluteDir(), info.symLinkTarget());
    }
    return QFile::encodeName(info.absoluteFilePath());
}

Target inspect(const QString &fileName)
{
    Target t;
    t.name = fileName;
    const auto known = records().constFind(absolute(fileName));
    if (known != records().cend() && known->blocked)
        fail("Cannot write file", fileName, QLatin1String(NotLoaded));
    t.path = finalPath(fileName);
    if (::stat(t.path.constData(), &t.st) == 0) {
        t.exists = true;
    } else if (errno != ENOENT) {
        failErrno("Cannot create file", fileName, errno);
    }
    if (!t.exists) {
        // The folder must be there; the link may point into a missing one.
        struct stat dir {};
        const QByteArray folder = t.path.left(t.path.lastIndexOf('/') + 1);
        if (::stat(folder.constData(), &dir) != 0 || !S_ISDIR(dir.st_mode))
            failErrno("Cannot create file", fileName, ENOENT);
        return t;
    }
    if (S_ISDIR(t.st.st_mode))
        failErrno("Cannot create file", fileName, EISDIR);
    if (!S_ISREG(t.st.st_mode))
        fail("Cannot create file", fileName, QLatin1String(NotRegular));
    // The owner's write bit is checked as well as the user's right to
    // write: a file the user made read-only stays untouched even for a user
    // whom the system lets write anything. A file the user cannot read was
    // never loaded: replacing it would lose what it holds.
    if (!(t.st.st_mode & S_IWUSR) || ::access(t.path.constData(), W_OK) != 0
        || ::access(t.path.constData(), R_OK) != 0)
        failErrno("Cannot create file", fileName, EACCES);

    // Still what was loaded or last saved? The content decides where it was
    // hashed; otherwise size, times and identity.
    const FileRecord before = known != records().cend() ? *known : FileRecord();
    if (!before.exists) {
        t.changed = true;
    } else if (before.size != t.st.st_size) {
        t.changed = true;
    } else if (!before.hash.isEmpty()) {
        Descriptor file;
        file.fd = ::open(t.path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file.fd < 0)
            failErrno("Cannot open file", fileName, errno);
        const QByteArray now = hashOf(file.fd, t.st.st_size);
        if (now.isNull())
            failErrno("Cannot read file", fileName, errno);
        t.changed = now != before.hash;
    } else {
        t.changed = before.device != t.st.st_dev || before.inode != t.st.st_ino
                    || before.modified != nanoseconds(t.st.st_mtim) || before.changed != nanoseconds(t.st.st_ctim);
    }
    return t;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A file ready to replace its target: written in full to a temporary file
// beside it (or, for a file with several links or in a folder that takes no
// new file, held in memory to be written into the file itself at commit).
// A file left uncommitted leaves nothing behind.
class PreparedFile
{
public:
    PreparedFile(const Target &target, const Content &content) : m_target(target)
    {
        try {
            prepare(content);
        } catch (...) {
            cleanUp();
            throw;
        }
    }

    ~PreparedFile() { cleanUp(); }

    PreparedFile(const PreparedFile &) = delete;
    PreparedFile &operator=(const PreparedFile &) = delete;

private:
    void prepare(const Content &content)
    {
        const bool linked = m_target.exists && m_target.st.st_nlink > 1;
        if (!linked) {
            const int fd = diskio::createTemporary(m_target.path, &m_temporary);
            if (fd >= 0) {
                m_fd = fd;
                writeTemporary(content);
                return;
            }
            const int error = errno;
            if (!m_target.exists || (error != EACCES && error != EPERM))
                failErrno("Cannot create file", m_target.name, error);
        }
        prepareInPlace(content);
    }

    void cleanUp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
        if (!m_temporary.isEmpty())
            ::unlink(m_temporary.constData());
        m_temporary.clear();
        if (!m_backup.isEmpty())
            ::unlink(m_backup.constData());
        m_backup.clear();
    }

public:
    bool inPlace() const { return m_inPlace; }
    const QString &name() const { return m_target.name; }

    // Puts the temporary file in place, keeping a second name of the old
    // file until done() so that rollBack() can bring it back.
    void replace()
    {
        if (m_target.exists) {
            const QByteArray backup = m_temporary + "-old";
            if (diskio::linkFile(m_target.path, backup) == 0)
                m_backup = backup;
            else if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP)
                failErrno("Cannot write file", m_target.name, errno);
        }
        if (diskio::renameFile(m_temporary, m_target.path) != 0)
            failErrno("Cannot write file", m_target.name, errno);
        m_temporary.clear();
        m_replaced = true;
    }

    // Writes the new text into the file itself: the room was reserved when
    // the file was prepared, so only an I/O error can stop it half-way.
    void writeInPlace()
    {
        const Text &bytes = m_inPlaceBytes;
        if (!writeAll(m_fd, bytes.constData(), bytes.size()))
            failErrno("Cannot write file", m_target.name, errno);
        if (diskio::truncateFile(m_fd, bytes.size()) != 0 || diskio::syncData(m_fd) != 0)
            failErrno("Cannot write file", m_target.name, errno);
        const int fd = m_fd;
        m_fd = -1;
        if (diskio::closeFile(fd) != 0)
            failErrno("Cannot write file", m_target.name, errno);
    }

    // Brings the old file back after a later step failed.
    void rollBack()
    {
        // When the old file cannot be renamed back, its second name stays
        // on disk rather than going with the last copy of it.
        if (m_replaced && !m_backup.isEmpty()) {
            diskio::renameFile(m_backup, m_target.path);
            m_backup.clear();
        }
    }

private:
    void writeTemporary(const Content &content)
    {
        // Owner, group and permissions of the file it replaces, where the
        // process may set them; a new file gets the usual permissions.
        if (m_target.exists) {
            if (::fchown(m_fd, m_target.st.st_uid, m_target.st.st_gid) != 0)
                (void)::fchown(m_fd, static_cast<uid_t>(-1), m_target.st.st_gid);
            ::fchmod(m_fd, m_target.st.st_mode & 07777);
        } else {
            ::fchmod(m_fd, 0666 & ~currentUmask());
        }
        if (!writeContent(m_fd, content) || diskio::syncData(m_fd) != 0)
            failErrno("Cannot write file", m_target.name, errno);
        // What is on disk must be all of it before it replaces anything.
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || st.st_size != content.size)
            fail("Cannot write file", m_target.name, QLatin1String(WrittenShort));
        const int fd = m_fd;
        m_fd = -1;
        if (diskio::closeFile(fd) != 0)
            failErrno("Cannot write file", m_target.name, errno);
    }

    void prepareInPlace(const Content &content)
    {
        m_inPlace = true;
        // A copy of its own: the file's long lines may be read from a
        // mapping of this very file, which the write changes.
        m_inPlaceBytes = content.joined();
        m_fd = diskio::openFile(m_target.path, O_WRONLY | O_NOCTTY);
        if (m_fd < 0)
            failErrno("Cannot create file", m_target.name, errno);
        if (diskio::allocate(m_fd, m_inPlaceBytes.size()) != 0 && errno != EOPNOTSUPP)
            failErrno("Cannot write file", m_target.name, errno);
    }

    Target m_target;
    QByteArray m_temporary;
    QByteArray m_backup;
    Text m_inPlaceBytes;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_replaced = false;
};

// Temporary files and old names that a killed save left beside a file.
void removeLeftovers(const QByteArray &path)
{
    const QFileInfo info(QFile::decodeName(path));
    QDir folder = info.absoluteDir();
    const QStringList stale = folder.entryList({QLatin1Char('.') + info.fileName() + QLatin1String(".corvisel-*")},
                                               QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : stale)
        folder.remove(name);
}

void syncFolder(const QByteArray &path)
{
    const QByteArray folder = path.left(path.lastIndexOf('/') + 1);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

QList<Text> splitLines(const Text &bytes, int maxLines)
{
    LineSplitter splitter(maxLines);
    splitter.feed(bytes.constData(), bytes.size());
    splitter.finish();
    return std::move(splitter.lines());
}

Text joinLines(const QList<Text> &lines)
{
    qsizetype size = 0;
    for (const Text &line : lines)
        size += line.size() + 2;
    Text out;
    out.reserve(size);
    for (const Text &line : lines) {
        out.append(line);
        out.append("\r\n", 2);
    }
    return out;
}

bool readLines(const QString &fileName, int maxLines, QList<Text> *lines)
{
    FileRecord record;
    return readFileLines(fileName, maxLines, lines, &record);
}

void parseAliasLine(const Text &line, Text *guest, Text *destination)
{
    takeAliasLine(line, guest, destination);
}

QList<Text> aliasLines(const AliasTable &table)
{
    QList<Text> lines;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        const Text guest = trimmedSlice(table.guest(row));
        if (guest.isEmpty())
            continue;
        lines.append(guest + ' ' + trimmedSlice(table.destination(row)));
    }
    return lines;
}

QList<Text> settingsLines(const Text &localAddress, const Settings &settings)
{
    return {localAddress, Text::number(settings.languageCode), settings.reservedLine,
            Text::number(settings.skinIndex)};
}

void loadAliasData(AliasTable &table, Settings &settings, AliasDataHost &host)
{
    // Whatever way the load ends, mappings that nothing shows any more go.
    struct Release {
        AliasTable &table;
        Settings &settings;
        AliasDataHost &host;
        ~Release()
        {
            const Text field = host.localAddress();
            diskio::releaseMappings([&](const char *begin, const char *end) {
                const auto inside = [&](const Text &t) {
                    return !t.isEmpty() && t.constData() >= begin && t.constData() < end;
                };
                if (inside(field) || inside(settings.reservedLine))
                    return true;
                for (int row = 0; row < AliasTable::RowCount; ++row)
                    if (inside(table.guest(row)) || inside(table.destination(row)))
                        return true;
                return false;
            });
        }
    } release{table, settings, host};

    settings.languageCode = 3;
    settings.reservedLine.clear();
    table.clearGuestRows();
    table.setCell(AliasTable::GuestCol, 0, texts::loaderGuestHeading());
    table.setCell(AliasTable::DestinationCol, 0, texts::loaderDestinationHeading());

    // A settings file that cannot be read must not keep the alias file from
    // loading. The error is reported once the pairs are in place (and the
    // file is never replaced by a save: see inspect).
    std::exception_ptr settingsError;
    QList<Text> lines;
    try {
        if (readTracked(QString::fromLatin1(SettingsFileName), SettingsLineLimit, &lines)) {
            if (lines.isEmpty())
                lines.append(Text()); // an empty file reads as one empty line
            const auto line = [&lines](int number) -> const Text * {
                return number <= lines.size() ? &lines.at(number - 1) : nullptr;
            };
            qint32 value = 0;

            // a: the local address, untrimmed, when it holds anything
            if (!isBlankLine(*line(1)))
                host.setLocalAddress(*line(1));

            // b: the language code
            const Text *language = line(2);
            settings.languageCode = language && toInt32(*language, &value) ? value : 3;

            // c: the skin index; the first skin when the line is unusable or the
            // skin cannot be applied
            const Text *skin = line(4);
            bool applied = false;
            if (skin && toInt32(*skin, &value)) {
                settings.skinIndex = value;
                try {
                    host.applySkin();
                    applied = true;
                } catch (...) {
                }
            }
            if (!applied) {
                settings.skinIndex = 0;
                host.applySkin();
            }

            // d: the reserved line, trimmed
            if (const Text *reserved = line(3))
                settings.reservedLine = trimmedSlice(*reserved);
        }
    } catch (const FileError &) {
        settingsError = std::current_exception();
    }

    host.applyLanguage();

    QHash<qsizetype, qint64> firstSpaces; // of the lines left in a mapping
    if (readTracked(QString::fromLatin1(AliasFileName), AliasLineLimit, &lines, &firstSpaces)) {
        int row = AliasTable::FirstGuestRow;
        for (const Text &text : lines) {
            if (!text.isEmpty()) {
                Text guest, destination;
                takeAliasLine(text, &guest, &destination, firstSpaces.value(row - 1, -2));
                table.setGuest(row, guest);
                table.setDestination(row, destination);
            }
            ++row;
        }
    }
    if (settingsError)
        std::rethrow_exception(settingsError);
}

bool saveAliasData(AliasTable &table, Settings &settings, AliasDataHost &host)
{
    // A long line whose file another program cut short while it was shown
    // has lost bytes (they read as zeros now): it is never written.
    QList<Text> held{host.localAddress(), settings.reservedLine};
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row)
        held << table.guest(row) << table.destination(row);
    for (const Text &text : held) {
        const QString damaged = diskio::damagedFile(text);
        if (!damaged.isEmpty())
            fail("Cannot write file", damaged, QLatin1String(Shortened));
    }

    // The bytes of both files, as views of the table where lines are long.
    Content aliases;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        const Text guest = trimmedSlice(table.guest(row));
        if (guest.isEmpty())
            continue;
        aliases.add(guest);
        aliases.add(Text(" ", 1));
        aliases.add(trimmedSlice(table.destination(row)));
        aliases.add(Text("\r\n", 2));
    }
    Content settingsFile;
    for (const Text &line : settingsLines(host.localAddress(), settings)) {
        settingsFile.add(line);
        settingsFile.add(Text("\r\n", 2));
    }

    {
        // One save at a time in this folder, so that two copies of the
        // program never mix their files. A folder that takes no new file
        // (read-only, or full) takes no lock either: the save goes on, and
        // meets the same cause where it is reported with its reason.
        QLockFile lock(QDir::current().absoluteFilePath(QStringLiteral(".corvisel.lock")));
        lock.setStaleLockTime(0); // a lock whose program is gone is taken over at once
        if (!lock.tryLock(5000) && lock.error() == QLockFile::LockFailedError)
            fail("Cannot write file", QString::fromLatin1(AliasFileName), QLatin1String(FolderBusy));

        // Everything is checked before anything is written.
        const Target aliasTarget = inspect(QString::fromLatin1(AliasFileName));
        const Target settingsTarget = inspect(QString::fromLatin1(SettingsFileName));
        QStringList changed;
        for (const Target *t : {&aliasTarget, &settingsTarget})
            if (t->changed)
                changed << t->name;
        if (!changed.isEmpty() && !host.confirmOverwrite(changed))
            return false;
        removeLeftovers(aliasTarget.path);
        removeLeftovers(settingsTarget.path);

        // Both files are written in full and synced before either replaces
        // its namesake; a file written in place comes last, its room
        // reserved beforehand.
        PreparedFile aliasFile(aliasTarget, aliases);
        PreparedFile settingFile(settingsTarget, settingsFile);
        PreparedFile *const files[] = {&aliasFile, &settingFile};
        QList<PreparedFile *> done;
        try {
            for (PreparedFile *file : files) {
                if (!file->inPlace()) {
                    file->replace();
                    done.append(file);
                }
            }
            for (PreparedFile *file : files)
                if (file->inPlace())
                    file->writeInPlace();
        } catch (...) {
            for (PreparedFile *file : done)
                file->rollBack();
            throw;
        }
        syncFolder(aliasTarget.path);
        if (settingsTarget.path.left(settingsTarget.path.lastIndexOf('/'))
            != aliasTarget.path.left(aliasTarget.path.lastIndexOf('/')))
            syncFolder(settingsTarget.path);
    }

    loadAliasData(table, settings, host);
    host.applyLanguage();
    return true;
}

} // namespace corvisel
