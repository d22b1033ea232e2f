#include "aliasdata/aliasfiles.h"

#include <exception>
#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "aliasdata/diskio.h"
#include "aliasdata/filereading.h"
#include "aliasdata/journal.h"
#include "aliasdata/mapping.h"
#include "aliasdata/preparedfile.h"
#include "platform/folders.h"

namespace corvisel {

using namespace fileerror;

namespace {

constexpr int AliasLineLimit = AliasTable::LastRow; // line k fills row k, k <= 99
constexpr int SettingsLineLimit = 4;
constexpr char LockFileName[] = ".corvisel.lock";
constexpr int LockWaitMs = 3000; // then the save says why it cannot go on

// The texts of the table and the settings that a save writes, and `more`.
QList<Text> textsOf(const AliasTable &table, const Settings &settings, QList<Text> more)
{
    QList<Text> held = std::move(more);
    held << settings.reservedLine << table.hiddenLines();
    for (int row = 0; row < AliasTable::RowCount; ++row)
        held << table.guest(row) << table.destination(row);
    return held;
}

// The lock that this user's copies of the program take in its runtime
// folder (locks/<device>-<inode>) for the current folder; empty where there
// is no runtime folder.
QString userLockName()
{
    diskio::Facts here;
    const QString folder = folders::runtimeFolder();
    if (folder.isEmpty() || diskio::factsOf(QStringLiteral("."), &here) != 0)
        return QString();
    return folder + QStringLiteral("/locks/%1-%2").arg(here.device).arg(here.inode);
}

// Fails the save when another program cut short a file whose long line the
// save writes: the lost bytes would be written as zeros, or trimmed away.
void failIfShortened(const QList<Text> &held)
{
    for (const Text &text : held) {
        const QString shortened = mapping::shortenedFile(text);
        if (!shortened.isEmpty())
            fail("Cannot write file", shortened, Shortened);
    }
}

} // namespace

AliasFiles::AliasFiles(AliasTable &table, Settings &settings, AliasDataHost &host)
    : m_table(table), m_settings(settings), m_host(host)
{}

AliasFiles::~AliasFiles() { mapping::releaseAll(&m_loaded, textsOf(m_table, m_settings, m_host.heldTexts())); }

void AliasFiles::releaseUnused() { mapping::release(&m_loaded, textsOf(m_table, m_settings, m_host.heldTexts())); }

void AliasFiles::load()
{
    const Speaking speaking(m_settings.languageCode);
    // Whatever way the load ends, mappings that nothing refers to any more
    // go (the host may keep texts of an earlier load: an undo history).
    struct Release {
        AliasFiles &files;
        ~Release() { files.releaseUnused(); }
    } release{*this};

    // A save that stopped in the middle of writing a file in place is
    // undone before anything is read.
    QStringList restored, unfinished;
    QList<QPair<QString, QString>> kept;
    for (const char *name : {SettingsFileName, AliasFileName}) {
        QString keptAs;
        const Recovery found = recoverJournal(QString::fromLatin1(name), &keptAs);
        if (found == Recovery::Restored)
            restored << QString::fromLatin1(name);
        else if (found == Recovery::NotNeeded)
            unfinished << QString::fromLatin1(name);
        else if (found == Recovery::Kept)
            kept << qMakePair(QString::fromLatin1(name), QDir::toNativeSeparators(fileerror::absolute(keptAs)));
    }

    m_settings.languageCode = 3;
    m_settings.reservedLine.clear();
    m_table.setCell(AliasTable::GuestCol, 0, texts::loaderGuestHeading());
    m_table.setCell(AliasTable::DestinationCol, 0, texts::loaderDestinationHeading());

    // A settings file that cannot be read must not keep the alias file from
    // loading. The error is reported once the pairs are in place (and the
    // file is never replaced by a save: see inspect).
    std::exception_ptr settingsError;
    QList<Text> lines;
    const auto reading = [this] { m_host.stillLoading(); };
    try {
        if (readTracked(QString::fromLatin1(SettingsFileName), SettingsLineLimit, &lines, nullptr, &m_loaded, nullptr,
                        reading)) {
            if (lines.isEmpty())
                lines.append(Text()); // an empty file reads as one empty line
            const auto line = [&lines](int number) -> const Text * {
                return number <= lines.size() ? &lines.at(number - 1) : nullptr;
            };
            qint32 value = 0;

            // a: the local address, untrimmed, when it holds anything
            if (!isBlankLine(*line(1)))
                m_host.setLocalAddress(*line(1));

            // b: the language code
            const Text *language = line(2);
            m_settings.languageCode = language && toInt32(*language, &value) ? value : 3;

            // c: the skin index; the first skin when the line is unusable or the
            // skin cannot be applied
            const Text *skin = line(4);
            bool applied = false;
            if (skin && toInt32(*skin, &value)) {
                m_settings.skinIndex = value;
                try {
                    m_host.applySkin();
                    applied = true;
                } catch (...) {
                }
            }
            if (!applied) {
                m_settings.skinIndex = 0;
                m_host.applySkin();
            }

            // d: the reserved line, trimmed
            if (const Text *reserved = line(3))
                m_settings.reservedLine = trimmedSlice(*reserved);
        }
    } catch (const FileError &) {
        settingsError = std::current_exception();
    }

    m_host.applyLanguage();

    // The rows stay as they are while the file is read (the window of a
    // long save paints meanwhile), and are emptied whatever the read's end.
    QHash<qsizetype, qint64> firstSpaces; // of the lines left in a mapping
    Text hidden;                          // the lines past the rows
    bool found = false;
    try {
        found = readTracked(QString::fromLatin1(AliasFileName), AliasLineLimit, &lines, &firstSpaces, &m_loaded,
                            &hidden, reading);
    } catch (...) {
        m_table.clearGuestRows();
        m_table.setHiddenLines(Text());
        throw;
    }
    m_table.clearGuestRows();
    m_table.setHiddenLines(hidden);
    if (found) {
        int row = AliasTable::FirstGuestRow;
        for (const Text &text : lines) {
            if (!text.isEmpty()) {
                Text guest, destination;
                parseAliasLine(text, &guest, &destination, firstSpaces.value(row - 1, SpaceNotKnown));
                m_table.setGuest(row, guest);
                m_table.setDestination(row, destination);
            }
            ++row;
        }
    }
    if (!restored.isEmpty())
        m_host.filesRestored(restored);
    if (!unfinished.isEmpty())
        m_host.savesNotFinished(unfinished);
    for (const auto &[name, keptAs] : kept)
        m_host.oldContentKept(name, keptAs);
    if (settingsError)
        std::rethrow_exception(settingsError);
}

bool AliasFiles::save()
{
    const Speaking speaking(m_settings.languageCode);
    // A long line whose file another program cut short while it was shown
    // has lost bytes: it is never written. Checked again once every page of
    // it has been read.
    const QList<Text> held = textsOf(m_table, m_settings, {m_host.localAddress()});
    failIfShortened(held);

    // The bytes of both files, as views of the table where lines are long;
    // the lines past the rows follow them as they were read.
    Content aliases;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        const Text guest = trimmedSlice(m_table.guest(row));
        if (guest.isEmpty())
            continue;
        aliases.add(guest);
        aliases.add(Text(" ", 1));
        aliases.add(trimmedSlice(m_table.destination(row)));
        aliases.add(Text("\r\n", 2));
    }
    aliases.add(m_table.hiddenLines());
    Content settingsFile;
    for (const Text &line : settingsLines(m_host.localAddress(), m_settings)) {
        settingsFile.add(line);
        settingsFile.add(Text("\r\n", 2));
    }
    // How far the writing got, for the host to show on a long save.
    qint64 written = 0;
    const qint64 total = aliases.size + settingsFile.size;
    aliases.written = settingsFile.written = [&](qint64 bytes) {
        written += bytes;
        m_host.saveProgress(written, total);
    };

    {
        // One save at a time in this folder, so that two copies of the
        // program never mix their files. A folder that takes no new file
        // (read-only, or full) takes no lock either: the save goes on, and
        // meets the same cause where it is reported with its reason.
        const QString lockName = QString::fromLatin1(LockFileName);
        const diskio::FolderLock lock(lockName, LockWaitMs);
        if (lock.state() == diskio::FolderLock::Busy)
            fail("Cannot write file", QString::fromLatin1(AliasFileName), FolderBusy);
        // Where the folder takes no lock file, or only another user's that
        // every copy of this user's may share, this user's copies take turns
        // on a lock of their own, named after the folder.
        std::unique_ptr<diskio::FolderLock> ownLock;
        if (lock.state() == diskio::FolderLock::Unavailable || lock.shared()) {
            const QString ownLockName = userLockName();
            if (!ownLockName.isEmpty() && diskio::makeFolder(diskio::folderOf(ownLockName)) == 0) {
                ownLock = std::make_unique<diskio::FolderLock>(ownLockName, LockWaitMs);
                if (ownLock->state() == diskio::FolderLock::Busy)
                    fail("Cannot write file", QString::fromLatin1(AliasFileName), FolderBusy);
            }
        }
        if (lock.state() == diskio::FolderLock::NotRegular && !m_lockReported) {
            m_lockReported = true; // the next save goes on without it
            fail("Cannot write file", lockName, LockNotRegular);
        }

        // Everything is checked before anything is written.
        const Target aliasTarget =
            inspect(QString::fromLatin1(AliasFileName), m_loaded.record(QString::fromLatin1(AliasFileName)),
                    m_settings.languageCode);
        const Target settingsTarget =
            inspect(QString::fromLatin1(SettingsFileName), m_loaded.record(QString::fromLatin1(SettingsFileName)),
                    m_settings.languageCode);
        QStringList changed;
        for (const Target *t : {&aliasTarget, &settingsTarget})
            if (t->changed)
                changed << t->name;
        if (!changed.isEmpty() && !m_host.confirmOverwrite(changed))
            return false;

        // Both files are written in full and synced before either replaces
        // its namesake; a file written in place comes last, its room
        // reserved beforehand.
        std::unique_ptr<PreparedFile> aliasFile, settingFile;
        try {
            aliasFile = PreparedFile::prepare(aliasTarget, aliases);
            settingFile = PreparedFile::prepare(settingsTarget, settingsFile);
        } catch (const FileError &) {
            failIfShortened(held); // a copy that met the end of a cut file
            throw;
        }
        failIfShortened(held);
        commitAll({aliasFile.get(), settingFile.get()});
        diskio::syncFolder(aliasTarget.path);
        if (QFileInfo(settingsTarget.path).path() != QFileInfo(aliasTarget.path).path())
            diskio::syncFolder(settingsTarget.path);
    }

    load();
    m_host.applyLanguage();
    return true;
}

} // namespace corvisel
