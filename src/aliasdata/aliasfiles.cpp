#include "aliasdata/aliasfiles.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
        qsizetype index; // in lines()
        qint64 start;    // position in the stream
        qint64 length;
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
        while (i < size && !m_done) {
            // Find the next CR, LF or NUL.
            qsizetype j = i;
            while (j < size) {
                const char c = data[j];
                if (c == '\r' || c == '\n' || c == '\0')
                    break;
                ++j;
            }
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
            m_deferred.append({m_lines.size(), m_lineStart, end - m_lineStart});
            m_deferring = false;
        }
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
    bool m_skipLf = false;
    bool m_deferring = false;
    bool m_done = false;
};

// Every leading and trailing character of code 0 to 32 removed, without a
// copy when the text is not shared.
void trimInPlace(Text &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const char *data = text.constData();
    while (begin < end && static_cast<unsigned char>(data[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<unsigned char>(data[end - 1]) <= 32)
        --end;
    text.truncate(end);
    text.remove(0, begin);
}

// The reading rule of an aliases.txt line, cutting the line itself: the
// longer part keeps the line's buffer, only the shorter one is copied.
void takeAliasLine(Text &&line, Text *guest, Text *destination)
{
    const qsizetype space = line.indexOf(' ');
    if (space < 0) {
        *guest = Text();
        *destination = std::move(line);
    } else if (space >= line.size() - space - 1) {
        *destination = line.mid(space + 1);
        line.truncate(space);
        *guest = std::move(line);
    } else {
        *guest = line.left(space);
        line.remove(0, space + 1);
        *destination = std::move(line);
    }
    trimInPlace(*guest);
    trimInPlace(*destination);
}

QString absolute(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const char *what, const QString &fileName, const QString &reason)
{
    const QString message = QStringLiteral("%1 \"%2\". %3")
                                .arg(QLatin1String(what), QDir::toNativeSeparators(absolute(fileName)), reason);
    throw FileError(message.toUtf8().toStdString()); // UTF-8
}

// What a write really replaces: a symbolic link is followed to its target.
QFileInfo finalTarget(const QString &fileName)
{
    QFileInfo info(fileName);
    for (int hops = 0; hops < 128 && info.isSymLink(); ++hops)
        info.setFile(info.absoluteDir(), info.symLinkTarget());
    return info;
}

// A file ready to replace its namesake on commit. Nothing on disk changes
// before commit(); a file left uncommitted is discarded.
class PreparedFile
{
public:
    PreparedFile(const QString &fileName, const QList<Text> &lines) : m_name(fileName)
    {
        // The temporary file goes beside the link's target and replaces the
        // target, so that a link keeps pointing where it did.
        const QFileInfo target = finalTarget(fileName);
        m_file.setFileName(target.filePath());
        if (target.exists()) {
            if (target.isDir())
                fail("Cannot create file", fileName, systemReason(EISDIR));
            // The owner's write bit is checked as well as the user's right
            // to write: a file the user made read-only stays untouched even
            // for a user whom the system lets write anything.
            if (!(target.permissions() & QFileDevice::WriteOwner) || !target.isWritable())
                fail("Cannot create file", fileName, systemReason(EACCES));
            // A file the user cannot read (write-only) was never loaded:
            // replacing it would lose what it holds, and the save could not
            // read it back either.
            if (!target.isReadable())
                fail("Cannot create file", fileName, systemReason(EACCES));
        }
        if (!m_file.open(QIODevice::WriteOnly)) {
            if (!target.absoluteDir().exists())
                fail("Cannot create file", fileName, systemReason(ENOENT));
            fail("Cannot create file", fileName, m_file.errorString());
        }
        const Text bytes = joinLines(lines);
        if (m_file.write(bytes) != bytes.size())
            fail("Cannot write file", fileName, m_file.errorString());
    }

    void commit()
    {
        if (!m_file.commit())
            fail("Cannot write file", m_name, m_file.errorString());
    }

private:
    QString m_name;
    QSaveFile m_file;
};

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
    lines->clear();
    const QFileInfo info(fileName);
    if (!info.exists())
        return false;
    if (info.isDir())
        fail("Cannot open file", fileName, systemReason(EISDIR));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        fail("Cannot open file", fileName, file.errorString());

    LineSplitter splitter(maxLines, DeferLimit);
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const qint64 got = file.read(chunk.data(), ChunkSize);
        if (got < 0)
            fail("Cannot read file", fileName, file.errorString());
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    splitter.finish();
    chunk = QByteArray();

    // Fetch the long lines, each straight into a buffer of its size.
    QList<Text> &found = splitter.lines();
    for (const LineSplitter::Deferred &deferred : splitter.deferred()) {
        Text line(deferred.length, Qt::Uninitialized);
        qint64 done = 0;
        if (file.seek(deferred.start)) {
            while (done < deferred.length) {
                const qint64 got = file.read(line.data() + done, deferred.length - done);
                if (got <= 0)
                    break;
                done += got;
            }
        }
        if (done != deferred.length)
            fail("Cannot read file", fileName, file.errorString());
        found[deferred.index] = std::move(line);
    }
    *lines = std::move(found);
    return true;
}

void parseAliasLine(const Text &line, Text *guest, Text *destination)
{
    takeAliasLine(Text(line), guest, destination);
}

QList<Text> aliasLines(const AliasTable &table)
{
    QList<Text> lines;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        const Text guest = trimmed(table.guest(row));
        if (guest.isEmpty())
            continue;
        lines.append(guest + ' ' + trimmed(table.destination(row)));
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
    settings.languageCode = 3;
    settings.reservedLine.clear();
    table.clearGuestRows();
    table.setCell(AliasTable::GuestCol, 0, texts::loaderGuestHeading());
    table.setCell(AliasTable::DestinationCol, 0, texts::loaderDestinationHeading());

    // A settings file that cannot be read must not keep the alias file from
    // loading: otherwise the next save would write an empty table over the
    // user's pairs. The error is reported once the pairs are in place.
    std::exception_ptr settingsError;
    QList<Text> lines;
    try {
        if (readLines(QString::fromLatin1(SettingsFileName), SettingsLineLimit, &lines)) {
            if (lines.isEmpty())
                lines.append(Text()); // an empty file reads as one empty line
            const auto line = [&lines](int number) -> const Text * {
                return number <= lines.size() ? &lines.at(number - 1) : nullptr;
            };
            qint32 value = 0;

            // a: the local address, untrimmed, when it holds anything
            if (!trimmed(*line(1)).isEmpty())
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
                settings.reservedLine = trimmed(*reserved);
        }
    } catch (const FileError &) {
        settingsError = std::current_exception();
    }

    host.applyLanguage();

    if (readLines(QString::fromLatin1(AliasFileName), AliasLineLimit, &lines)) {
        int row = AliasTable::FirstGuestRow;
        for (Text &text : lines) {
            if (!text.isEmpty()) {
                Text guest, destination;
                takeAliasLine(std::move(text), &guest, &destination);
                table.setGuest(row, guest);
                table.setDestination(row, destination);
            }
            ++row;
        }
    }
    if (settingsError)
        std::rethrow_exception(settingsError);
}

void saveAliasData(AliasTable &table, Settings &settings, AliasDataHost &host)
{
    const QList<Text> aliases = aliasLines(table);
    const QList<Text> settingLines = settingsLines(host.localAddress(), settings);

    // Both files are written in full before either replaces its namesake,
    // so a failed save leaves the previous files whole.
    PreparedFile aliasFile(QString::fromLatin1(AliasFileName), aliases);
    PreparedFile settingsFile(QString::fromLatin1(SettingsFileName), settingLines);
    aliasFile.commit();
    settingsFile.commit();

    loadAliasData(table, settings, host);
    host.applyLanguage();
}

} // namespace corvisel
