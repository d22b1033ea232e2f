// Saving under injected faults: whatever fails, and wherever the process is
// killed, each file on disk is either its old or its new content, never
// anything else, and a failure is reported, never taken for success.

#include <QtTest>

#include <memory>
#include <optional>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include "aliasdata/aliasfiles.h"
#include "aliasdata/diskio.h"
#include "aliasdata/scratchfolder.h"
#include "aliasdata/testhost.h"

using namespace corvisel;
using diskio::Call;

namespace {

const QByteArray OldAliases("old1 d1\r\nold2 d2\r\n");
const QByteArray OldSettings("5.9.9.9\r\n2\r\n\r\n1\r\n");
// A second hard link of aliases.txt (and of meuip.txt): the file is written
// in place. `linked` below: 0 none, 1 aliases.txt, 2 both files.
const char SecondName[] = "second-name.txt";
const char SecondSettingsName[] = "second-settings.txt";

// A second hard link of the file `from`, named `to`; true when made.
bool hardLink(const char *from, const char *to)
{
#ifdef _WIN32
    return CreateHardLinkW(reinterpret_cast<LPCWSTR>(QString::fromLatin1(to).utf16()),
                           reinterpret_cast<LPCWSTR>(QString::fromLatin1(from).utf16()), nullptr);
#else
    return ::link(from, to) == 0;
#endif
}

// `from` takes the name `to` in one step, as another program's save does.
bool renameOver(const char *from, const char *to)
{
#ifdef _WIN32
    return MoveFileExW(reinterpret_cast<LPCWSTR>(QString::fromLatin1(from).utf16()),
                       reinterpret_cast<LPCWSTR>(QString::fromLatin1(to).utf16()), MOVEFILE_REPLACE_EXISTING);
#else
    return ::rename(from, to) == 0;
#endif
}

// What a folder holds after a save, failed or not: the two files (and the
// second name), nothing else.
QStringList expectedEntries(int linked)
{
    QStringList list{AliasFileName, SettingsFileName};
    if (linked >= 1)
        list << SecondName;
    if (linked >= 2)
        list << SecondSettingsName;
    return list;
}

QStringList folderEntries()
{
    return QDir().entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

const char *callName(Call call)
{
    switch (call) {
    case Call::Open:
        return "open";
    case Call::Read:
        return "read";
    case Call::Write:
        return "write";
    case Call::Sync:
        return "sync";
    case Call::Rename:
        return "rename";
    case Call::Link:
        return "link";
    case Call::Allocate:
        return "allocate";
    case Call::Truncate:
        return "truncate";
    case Call::Close:
        return "close";
    case Call::Attributes:
        return "attributes";
    case Call::Snapshot:
        return "snapshot";
    }
    return "?";
}

// The old files on disk, loaded; then a change to every part of both files,
// with one guest long enough to take several writes.
struct Scene {
    AliasTable table;
    Settings settings;
    RecordingHost host{settings};
    AliasFiles files{table, settings, host};

    explicit Scene(bool writeOld = true, int linked = 0)
    {
        if (writeOld) {
            ScratchFolder::write(AliasFileName, OldAliases);
            ScratchFolder::write(SettingsFileName, OldSettings);
            if ((linked >= 1 && !hardLink(AliasFileName, SecondName))
                || (linked >= 2 && !hardLink(SettingsFileName, SecondSettingsName)))
                qFatal("no second link");
        }
        files.load();
        table.setGuest(1, "new1");
        table.setGuest(3, Text(150000, 'n'));
        table.setDestination(3, "5.1.1.3");
        host.field = "5.1.1.1";
        settings.languageCode = 3;
    }
};

// What a clean save writes, and the calls it makes, in order.
struct CleanSave {
    QByteArray aliases;
    QByteArray settings;
    QList<Call> calls;
};

CleanSave cleanSave(int linked)
{
    const ScratchFolder folder;
    CleanSave result;
    {
        Scene scene(true, linked);
        diskio::setHook([&](Call call, int) {
            result.calls << call;
            return 0;
        });
        try {
            scene.files.save();
        } catch (const FileError &e) {
            qFatal("a clean save failed (second links: %d): %s", linked, e.what());
        }
        diskio::setHook({});
        // The save reads both files back: those reads are no part of it.
        while (!result.calls.isEmpty() && (result.calls.last() == Call::Read || result.calls.last() == Call::Open))
            result.calls.removeLast();
    }
    result.aliases = ScratchFolder::read(AliasFileName);
    result.settings = ScratchFolder::read(SettingsFileName);
    return result;
}

#ifndef _WIN32
// Runs `body` in a child process as uid and gid 65534 (the caller is root),
// in `folder`; returns its exit code, or -1 when it did not exit.
int runAsOrdinaryUser(const char *folder, const std::function<int()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::chdir(folder) != 0 || ::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0
            || ::setresuid(65534, 65534, 65534) != 0)
            _exit(100);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Every extended attribute of a file, by name.
QMap<QByteArray, QByteArray> attributesOf(const QByteArray &path)
{
    QMap<QByteArray, QByteArray> map;
    QByteArray names(65536, '\0');
    const ssize_t size = ::listxattr(path.constData(), names.data(), names.size());
    for (const QByteArray &name : names.left(qMax<ssize_t>(size, 0)).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t got = ::getxattr(path.constData(), name.constData(), value.data(), value.size());
        map.insert(name, got < 0 ? QByteArray("<unreadable>") : value.left(got));
    }
    return map;
}

// A POSIX ACL as the kernel stores it: the owner may read and write, user
// 1000 may read, the group and the mask read only.
QByteArray readerAcl()
{
    QByteArray acl;
    const auto put32 = [&acl](quint32 v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    const auto entry = [&](quint16 tag, quint16 perm, quint32 id) {
        acl.append(char(tag & 0xff)).append(char(tag >> 8)).append(char(perm & 0xff)).append(char(perm >> 8));
        put32(id);
    };
    put32(2);                   // the version
    entry(0x01, 6, 0xffffffff); // the owner
    entry(0x02, 4, 1000);       // user 1000
    entry(0x04, 6, 0xffffffff); // the group: read and write, masked to read
    entry(0x10, 4, 0xffffffff); // the mask
    entry(0x20, 4, 0xffffffff); // others
    return acl;
}
#endif

#ifndef _WIN32
// Runs `work` in a child process and gives what it returned, or "hung" when
// the child did not end within `seconds` (it is killed then).
QByteArray inChild(int seconds, const std::function<QByteArray()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        const QByteArray out = work();
        const bool written = ::write(fds[1], out.constData(), out.size()) == out.size();
        _exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    QByteArray got;
    bool ended = false;
    QElapsedTimer timer;
    timer.start();
    while (!ended) {
        const qint64 left = seconds * 1000 - timer.elapsed();
        pollfd p{fds[0], POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0)
            ended = true;
        else
            got.append(buffer, n);
    }
    if (!ended) {
        ::kill(child, SIGKILL);
        got = "hung";
    }
    ::waitpid(child, nullptr, 0);
    ::close(fds[0]);
    return got;
}
#endif

// This process ended as the system ends a killed one: no destructor runs,
// nothing is flushed, and the system drops its locks and handles.
constexpr int KilledCode = 0xf291; // what QProcess::kill gives on Windows
[[noreturn]] void killSelf()
{
#ifdef _WIN32
    TerminateProcess(GetCurrentProcess(), KilledCode);
#else
    ::raise(SIGKILL);
#endif
    _exit(KilledCode);
}

// The option that makes this program a second process running one job of
// childJob() instead of the tests.
const char ChildOption[] = "--second-process";

// A second process: this test program started again in the current
// folder (and environment), running `job`. A test talks to it through its
// standard input and output, and may kill it. Windows has no fork, so
// every system uses this for a second copy of the program.
class Child
{
public:
    // `asUser`: a user id the second process takes before its job (this
    // one is root), or -1.
    explicit Child(const char *job, const QStringList &arguments = {}, int asUser = -1)
    {
        if (asUser >= 0) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("CORVISEL_TEST_USER"), QString::number(asUser));
            m_process.setProcessEnvironment(environment);
        }
        m_process.setProgram(QCoreApplication::applicationFilePath());
        m_process.setArguments(QStringList{QString::fromLatin1(ChildOption), QString::fromLatin1(job)} + arguments);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Child()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    // The next line it writes, without its end; "hung" when none came
    // within `seconds`, "ended" when it ended without one.
    QByteArray readLine(int seconds)
    {
        const QDeadlineTimer deadline(seconds * 1000);
        while (!m_process.canReadLine()) {
            if (m_process.state() == QProcess::NotRunning && !m_process.waitForReadyRead(0))
                return "ended";
            if (deadline.hasExpired())
                return "hung";
            m_process.waitForReadyRead(100);
        }
        return m_process.readLine().trimmed();
    }
    void say(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(10000);
    }
    // How it ended: "exit <code>", "killed" (as a kill ends a process), or
    // "hung" when it still ran after `seconds` (it is killed then).
    QByteArray end(int seconds)
    {
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(seconds * 1000)) {
            m_process.kill();
            m_process.waitForFinished();
            return "hung";
        }
        if (m_process.exitStatus() == QProcess::CrashExit || m_process.exitCode() == KilledCode)
            return "killed";
        return "exit " + QByteArray::number(m_process.exitCode());
    }
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

// A line to the process that started this one.
void tellParent(const QByteArray &line)
{
    fwrite(line.constData(), 1, size_t(line.size()), stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

// A line from the process that started this one.
QByteArray fromParent()
{
    char line[256] = {};
    return fgets(line, sizeof line, stdin) ? QByteArray(line).trimmed() : QByteArray();
}

// "saved", "declined" (the overwrite question answered No) or "refused: "
// and the error box's message.
QByteArray outcomeOf(AliasFiles &files)
{
    try {
        return files.save() ? "saved" : "declined";
    } catch (const FileError &e) {
        return QByteArray("refused: ") + e.what();
    }
}

// A file of the current folder as messages name it.
QByteArray named(const char *name)
{
    return QDir::toNativeSeparators(QDir::current().absoluteFilePath(QString::fromLatin1(name))).toUtf8();
}

// The jobs of a second process (Child), by name; its exit code says how
// it went.
int childJob(const QStringList &arguments)
{
    const QString job = arguments.value(0);
    if (job == QLatin1String("killed")) {
        // A save killed before its call number `step` (or in the middle of
        // that call, a write, after half of it was stored), or just after
        // it ended.
        const int step = arguments.value(1).toInt();
        const int linked = arguments.value(2).toInt();
        const bool halfWrites = arguments.value(3) == QLatin1String("half");
        Scene scene(true, linked);
        bool armed = false;
        diskio::setHook([step, halfWrites, &armed](Call call, int n) {
            if (armed)
                killSelf();
            if (n == step && halfWrites && call == Call::Write) {
                armed = true;
                return diskio::ShortWrite;
            }
            if (n == step)
                killSelf();
            return 0;
        });
        try {
            scene.files.save();
        } catch (...) {
            return 3;
        }
        killSelf();
    }
    if (job == QLatin1String("second-copy")) {
        // Loads, waits for a word, then saves a guest of its own, and
        // answers the overwrite question with `answer`.
        AliasTable table;
        Settings settings;
        RecordingHost host(settings);
        AliasFiles files(table, settings, host);
        files.load();
        tellParent("loaded");
        if (fromParent() != "go")
            return 9;
        table.setGuest(10, "guest-of-b");
        host.overwriteAnswer = arguments.value(1) == QLatin1String("yes");
        bool saved = false;
        try {
            saved = files.save();
        } catch (...) {
            return 8;
        }
        // The other copy replaced both files: meuip.txt holds what it held
        // before, but it is another file now, and this copy is asked about
        // it too.
        const QStringList expected{AliasFileName, SettingsFileName};
        return host.overwriteAsked == expected && saved == host.overwriteAnswer ? 0 : 1;
    }
    if (job == QLatin1String("hold-lock")) {
        // A save whose first call comes with the folder's lock held, and
        // waits there until the parent says so (or ends).
        Scene second(false);
        diskio::setHook([&](Call, int n) {
            if (n == 1) {
                tellParent("locked");
                fromParent();
            }
            return 0;
        });
        try {
            second.files.save();
        } catch (...) {
            return 2;
        }
        return 0;
    }
    if (job == QLatin1String("killed-holding-lock")) {
        Scene killed(false);
        diskio::setHook([](Call, int) -> int { killSelf(); }); // at the first call, the lock held
        killed.files.save();
        return 2;
    }
    if (job == QLatin1String("save")) {
        // Loads the files as they are, makes the scene's changes, and saves
        // `times` times; says how each went, and, when `timed`, whether the
        // first waited.
        const int times = arguments.value(1).toInt();
        const bool timed = arguments.value(2) == QLatin1String("timed");
        Scene scene(false);
        if (timed)
            tellParent("loaded"); // and saving
        QByteArrayList outcomes;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < times; ++i) {
            outcomes << outcomeOf(scene.files);
            if (i == 0 && timed)
                outcomes.last() += timer.elapsed() >= 400 ? " after waiting" : " at once";
        }
        tellParent(outcomes.join(" | "));
        return 0;
    }
    return 99;
}

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failureAtEveryStep_data();
    void failureAtEveryStep();
    void shortWritesAreResumed();
    void copiesGoOnWhereTheSystemCannotCopy();
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void fileSizeLimit();
    void fullDisk_data();
    void fullDisk();
    void readOnlyFileSystem();
    void leftoverBackupIsNoSecondName();
    void journalThatCannotBePutBackYet();
    void rollBackFailsToo();
    void sharedFolderOfAnotherUser();
    void extendedAttributesKept_data();
    void extendedAttributesKept();
    void readFailsPartWayThenSave();
    void secondCopyIsAskedBeforeOverwriting_data();
    void secondCopyIsAskedBeforeOverwriting();
    void savesTakeTurns_data();
    void savesTakeTurns();
    void lockLeftInTheWay_data();
    void lockLeftInTheWay();
    void anotherUsersLockStillTakesTurns();
    void changedSinceLoad_data();
    void changedSinceLoad();
    void twoTablesKeepTheirOwnRecords();
    void swappedBeforeWritingInPlace_data();
    void swappedBeforeWritingInPlace();
    void hardLinksOwnerAndPermissionsKept();
    void readOnlyFolderWritesInPlace();
    void readOnlyFolderKilledInAWrite();
    void longLineFileShortenedByAnotherProgram();
    void longLineCutBySecondProcess_data();
    void longLineCutBySecondProcess();
    void mappedLineCopyFaults();
    void plantedByAnotherUser_data();
    void plantedByAnotherUser();
    void plantedJournal_data();
    void plantedJournal();
    void journalOfAnotherSave_data();
    void journalOfAnotherSave();
    void journalFoundThroughAnotherName();
    void stateJournalOfADeletedFile_data();
    void stateJournalOfADeletedFile();
    void longLineIsWhatWasLoaded();
    void twoTablesKeepTheirLongLines();
    void filesOfATableUnmapWhenItEnds();
    void ownReasonsInTheUsersLanguage_data();
    void ownReasonsInTheUsersLanguage();

private:
    const CleanSave &clean(int linked) const { return linked == 2 ? m_cleanBoth : linked ? m_cleanLinked : m_clean; }

    CleanSave m_clean;
    CleanSave m_cleanLinked;
    CleanSave m_cleanBoth;
    std::unique_ptr<ScratchFolder> m_folder;
    QTemporaryDir m_state; // where a journal goes when the folder takes no new file
    QByteArray m_runtime;  // XDG_RUNTIME_DIR as the tests began
};

void TestSaveFaults::initTestCase()
{
    QVERIFY(m_state.isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
    m_runtime = qgetenv("XDG_RUNTIME_DIR");
    m_clean = cleanSave(0);
    m_cleanLinked = cleanSave(1);
    m_cleanBoth = cleanSave(2);
    for (const CleanSave *other : {&m_cleanLinked, &m_cleanBoth}) {
        QCOMPARE(other->aliases, m_clean.aliases);
        QCOMPARE(other->settings, m_clean.settings);
    }
    QVERIFY(m_clean.aliases.startsWith("new1 d1\r\nold2 d2\r\nnnnn"));
    QVERIFY(m_clean.aliases.endsWith("n 5.1.1.3\r\n"));
    QCOMPARE(m_clean.settings, QByteArray("5.1.1.1\r\n3\r\n\r\n1\r\n"));
    QVERIFY(m_clean.calls.count(Call::Write) >= 3);
    QCOMPARE(m_clean.calls.count(Call::Sync), 2);
    QCOMPARE(m_clean.calls.count(Call::Rename), 2);
}

void TestSaveFaults::init() { m_folder = std::make_unique<ScratchFolder>(); }

void TestSaveFaults::cleanup()
{
    diskio::setHook({});
    m_folder.reset();
    // What a test gave the copies of the program it started.
    if (m_runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_runtime);
    qputenv("XDG_STATE_HOME", QFile::encodeName(m_state.path()));
}

// Every call of the save, made to fail in turn with each error: the error
// box names a file and the reason, both files keep their old content, the
// table and the settings stay as they were, and nothing is left behind.
void TestSaveFaults::failureAtEveryStep_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("linked");
    QTest::newRow("ENOSPC") << ENOSPC << "No space left on device" << 0;
    QTest::newRow("EIO") << EIO << "Input/output error" << 0;
    // aliases.txt written in place, under its journal
    QTest::newRow("ENOSPC, second link") << ENOSPC << "No space left on device" << 1;
    QTest::newRow("EIO, second link") << EIO << "Input/output error" << 1;
    // both files written in place: either failing brings both back
    QTest::newRow("EIO, both linked") << EIO << "Input/output error" << 2;
#ifdef EDQUOT // not on Windows
    QTest::newRow("EDQUOT") << EDQUOT << "Disk quota exceeded" << 0;
    QTest::newRow("EDQUOT, second link") << EDQUOT << "Disk quota exceeded" << 1;
#endif
}

void TestSaveFaults::failureAtEveryStep()
{
    QFETCH(int, error);
    QFETCH(QString, reason);
    QFETCH(int, linked);
    const CleanSave &clean = this->clean(linked);
    for (int step = 1; step <= clean.calls.size(); ++step) {
        const QString where = QStringLiteral("step %1 (%2)").arg(step).arg(callName(clean.calls[step - 1]));
        for (const QString &name : folderEntries())
            QFile::remove(name);
        Scene scene(true, linked);
        const QStringList rowsBefore = [&] {
            QStringList list;
            for (int row = 1; row <= 4; ++row)
                list << QString::fromLatin1(scene.table.guest(row).left(10));
            return list;
        }();
        diskio::setHook([&](Call, int n) { return n == step ? error : 0; });
        try {
            scene.files.save();
            QFAIL(qPrintable(where + QLatin1String(": the save reported success")));
        } catch (const FileError &e) {
            const QString message = QString::fromUtf8(e.what());
            QVERIFY2(message.endsWith(QLatin1String(". ") + reason), qPrintable(where + ": " + message));
            QVERIFY2(
                message.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(AliasFileName)))
                    || message.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(SettingsFileName))),
                qPrintable(where + ": " + message));
        }
        diskio::setHook({});
        QVERIFY2(ScratchFolder::read(AliasFileName) == OldAliases, qPrintable(where));
        QVERIFY2(ScratchFolder::read(SettingsFileName) == OldSettings, qPrintable(where));
        if (linked >= 1)
            QVERIFY2(ScratchFolder::read(SecondName) == OldAliases, qPrintable(where));
        if (linked >= 2)
            QVERIFY2(ScratchFolder::read(SecondSettingsName) == OldSettings, qPrintable(where));
        QVERIFY2(folderEntries() == expectedEntries(linked), qPrintable(where + ": " + folderEntries().join(' ')));
        QStringList rowsAfter;
        for (int row = 1; row <= 4; ++row)
            rowsAfter << QString::fromLatin1(scene.table.guest(row).left(10));
        QVERIFY2(rowsAfter == rowsBefore, qPrintable(where));
        QCOMPARE(scene.settings.languageCode, 3);
        QCOMPARE(scene.host.field, Text("5.1.1.1"));
    }
}

// A write that stores only part of its bytes is resumed; one followed by a
// full disk is reported like any other failure.
void TestSaveFaults::shortWritesAreResumed()
{
    for (const int linked : {0, 1, 2}) {
        const CleanSave &clean = this->clean(linked);
        const int writes = clean.calls.count(Call::Write);
        for (int k = 1; k <= writes; ++k) {
            for (const bool thenFull : {false, true}) {
                for (const QString &name : folderEntries())
                    QFile::remove(name);
                Scene scene(true, linked);
                int seen = 0;
                bool shortDone = false;
                diskio::setHook([&](Call call, int) {
                    if (call != Call::Write)
                        return 0;
                    ++seen;
                    if (seen == k) {
                        shortDone = true;
                        return diskio::ShortWrite;
                    }
                    return thenFull && shortDone ? ENOSPC : 0;
                });
                bool saved = true;
                try {
                    scene.files.save();
                } catch (const FileError &e) {
                    saved = false;
                    QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String(". No space left on device")),
                             e.what());
                }
                diskio::setHook({});
                // Where even putting the old content back failed (every
                // write fails here), the next start does it.
                if (!saved && linked)
                    Scene next(false);
                const QString where = QStringLiteral("short write %1%2%3")
                                          .arg(k)
                                          .arg(thenFull ? ", then full" : "")
                                          .arg(linked == 2 ? ", both linked"
                                               : linked    ? ", second link"
                                                           : "");
                QVERIFY2(saved == !thenFull, qPrintable(where));
                QVERIFY2(ScratchFolder::read(AliasFileName) == (saved ? clean.aliases : OldAliases), qPrintable(where));
                QVERIFY2(ScratchFolder::read(SettingsFileName) == (saved ? clean.settings : OldSettings),
                         qPrintable(where));
                if (linked >= 1)
                    QVERIFY2(ScratchFolder::read(SecondName) == ScratchFolder::read(AliasFileName), qPrintable(where));
                if (linked >= 2)
                    QVERIFY2(ScratchFolder::read(SecondSettingsName) == ScratchFolder::read(SettingsFileName),
                             qPrintable(where));
                QVERIFY2(folderEntries() == expectedEntries(linked),
                         qPrintable(where + ": " + folderEntries().join(' ')));
            }
        }
    }
}

// The system may refuse to copy between two files (EXDEV between file
// systems, EOPNOTSUPP, ENOSYS): such a copy goes on through memory, and the
// save ends as a clean one. Any write refused so is a failure like another.
void TestSaveFaults::copiesGoOnWhereTheSystemCannotCopy()
{
    for (const int linked : {0, 1, 2}) {
        const CleanSave &clean = this->clean(linked);
        int wentOn = 0;
        for (int k = 1; k <= clean.calls.count(Call::Write); ++k) {
            for (const QString &name : folderEntries())
                QFile::remove(name);
            Scene scene(true, linked);
            int seen = 0;
            diskio::setHook([&](Call call, int) { return call == Call::Write && ++seen == k ? EXDEV : 0; });
            bool saved = true;
            try {
                scene.files.save();
            } catch (const FileError &e) {
                saved = false;
                QVERIFY2(QString::fromUtf8(e.what()).endsWith(QLatin1String(". Invalid cross-device link")), e.what());
            }
            diskio::setHook({});
            const QString where = QStringLiteral("write %1 refused, %2 second links").arg(k).arg(linked);
            wentOn += saved;
            QVERIFY2(ScratchFolder::read(AliasFileName) == (saved ? clean.aliases : OldAliases), qPrintable(where));
            QVERIFY2(ScratchFolder::read(SettingsFileName) == (saved ? clean.settings : OldSettings),
                     qPrintable(where));
            QVERIFY2(folderEntries() == expectedEntries(linked), qPrintable(where + ": " + folderEntries().join(' ')));
        }
        // A file written in place copies its journal inside the system
        // (not on Windows, which has no such copy).
#ifndef _WIN32
        if (linked)
            QVERIFY2(wentOn > 0, qPrintable(QStringLiteral("no copy went on, %1 second links").arg(linked)));
#endif
    }
}

// The process killed at each step of a save (and just after it), or in the
// middle of a write (half of it stored): each file is whole once the next
// start has loaded it, old or new, and the next save cleans up what the
// killed one left. A file written in place is put back from its journal
// by that load, which says so.
void TestSaveFaults::killedAtEveryStep_data()
{
    QTest::addColumn<int>("linked");
    QTest::addColumn<bool>("halfWrites");
    QTest::newRow("before a call") << 0 << false;
    QTest::newRow("in a write") << 0 << true;
    QTest::newRow("second link, before a call") << 1 << false;
    QTest::newRow("second link, in a write") << 1 << true;
    QTest::newRow("both linked, in a write") << 2 << true;
}

void TestSaveFaults::killedAtEveryStep()
{
    QFETCH(int, linked);
    QFETCH(bool, halfWrites);
    const CleanSave &clean = this->clean(linked);
    for (int step = 1; step <= clean.calls.size() + 1; ++step) {
        if (halfWrites && (step > clean.calls.size() || clean.calls[step - 1] != Call::Write))
            continue;
        for (const QString &name : folderEntries())
            QFile::remove(name);
        const QString where = QStringLiteral("killed at step %1").arg(step);
        {
            Child child("killed", {QString::number(step), QString::number(linked), halfWrites ? "half" : "whole"});
            QCOMPARE(child.end(60), QByteArray("killed"));
        }
        const QByteArray left = ScratchFolder::read(AliasFileName);
        const bool leftWhole = left == OldAliases || left == clean.aliases;
        const QByteArray leftSettings = ScratchFolder::read(SettingsFileName);
        const bool settingsWhole = leftSettings == OldSettings || leftSettings == clean.settings;
        QStringList journalsLeft;
        for (const char *name : {SettingsFileName, AliasFileName})
            if (QFile::exists(QStringLiteral(".%1.corvisel.journal").arg(QLatin1String(name))))
                journalsLeft << QString::fromLatin1(name);

        // The next start loads the files as the killed save left them, and
        // says that the save did not finish wherever it left a journal.
        Scene next(false);
        for (const QString &name : journalsLeft)
            QVERIFY2(next.host.restored.contains(name) || next.host.unfinished.contains(name),
                     qPrintable(where + ": nothing said of " + name));
        const QByteArray aliases = ScratchFolder::read(AliasFileName);
        const QByteArray settingsBytes = ScratchFolder::read(SettingsFileName);
        QVERIFY2(aliases == OldAliases || aliases == clean.aliases, qPrintable(where));
        QVERIFY2(settingsBytes == OldSettings || settingsBytes == clean.settings, qPrintable(where));
        if (linked >= 1)
            QVERIFY2(ScratchFolder::read(SecondName) == aliases, qPrintable(where));
        if (linked >= 2)
            QVERIFY2(ScratchFolder::read(SecondSettingsName) == settingsBytes, qPrintable(where));
        if (!leftWhole)
            QVERIFY2(next.host.restored.contains(AliasFileName), qPrintable(where));
        if (!settingsWhole)
            QVERIFY2(next.host.restored.contains(SettingsFileName), qPrintable(where));
        if (step > clean.calls.size()) {
            QCOMPARE(aliases, clean.aliases);
            QCOMPARE(settingsBytes, clean.settings);
            QVERIFY(next.host.restored.isEmpty());
        }

        // The next save cleans up.
        QVERIFY(next.files.save());
        QVERIFY2(folderEntries() == expectedEntries(linked), qPrintable(where + ": " + folderEntries().join(' ')));
    }
}

// A file-size limit, with SIGXFSZ ignored, as `ulimit -f` gives it.
void TestSaveFaults::fileSizeLimit()
{
#ifdef _WIN32
    QSKIP("Linux only: RLIMIT_FSIZE, in a child made with fork");
#else
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        Scene scene;
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            scene.files.save();
            _exit(2);
        } catch (const FileError &e) {
            _exit(QString::fromUtf8(e.what()).endsWith(QLatin1String("File too large")) ? 0 : 3);
        }
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    QCOMPARE(folderEntries(), (QStringList{AliasFileName, SettingsFileName}));
#endif
}

// A real full disk: a small tmpfs of its own, mounted in a mount namespace
// of a child (root only).
void TestSaveFaults::fullDisk_data()
{
    QTest::addColumn<int>("linked");
    QTest::newRow("replaced") << 0;
    QTest::newRow("second link, in place") << 1;
}

void TestSaveFaults::fullDisk()
{
#ifdef _WIN32
    QSKIP("Linux only: a full tmpfs in a private mount namespace");
#else
    QFETCH(int, linked);
    if (geteuid() != 0)
        QSKIP("a full tmpfs needs root (unshare -m and mount); the fault seam covers ENOSPC here");
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount("tmpfs", here.constData(), "tmpfs", 0, "size=256k") != 0)
            _exit(10);
        // Into the new mount, and nowhere else.
        struct statfs fs = {};
        if (::chdir(here.constData()) != 0 || ::statfs(".", &fs) != 0 || fs.f_type != TMPFS_MAGIC)
            _exit(11);
        Scene scene(true, linked);
        // Fill the disk (a tmpfs of 256 KiB: never more than a mebibyte).
        QFile filler(QStringLiteral("filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            _exit(12);
        const QByteArray block(4096, 'f');
        for (int i = 0; i < 256 && filler.write(block) == block.size(); ++i) {
        }
        if (filler.write(block) == block.size())
            _exit(13);
        filler.close();
        int code = 0;
        try {
            scene.files.save();
            code = 2;
        } catch (const FileError &e) {
            code = QString::fromUtf8(e.what()).endsWith(QLatin1String("No space left on device")) ? 0 : 3;
        }
        if (code == 0
            && (ScratchFolder::read(AliasFileName) != OldAliases
                || ScratchFolder::read(SettingsFileName) != OldSettings))
            code = 4;
        QStringList expected = expectedEntries(linked);
        expected.insert(1, "filler");
        if (code == 0 && folderEntries() != expected)
            code = 5;
        if (code == 0 && linked && ScratchFolder::read(SecondName) != OldAliases)
            code = 6;
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == 10)
        QSKIP("no mount namespace here (unshare -m refused)");
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

// A save killed between its second name of the old file and its rename
// leaves that name behind: the next save removes it before it counts the
// file's names, and replaces the file whole as it would any other.
// The folder on a file system mounted read-only (a bind mount of its own,
// in a private mount namespace of a child): Save names that reason, not
// "Permission denied", and changes nothing.
void TestSaveFaults::readOnlyFileSystem()
{
#ifdef _WIN32
    QSKIP("Linux only: a read-only bind mount in a private mount namespace");
#else
    if (geteuid() != 0)
        QSKIP("a read-only mount needs root (unshare -m and mount)");
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    const QByteArray got = inChild(20, [] {
        const QByteArray here = QFile::encodeName(QDir::currentPath());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount(here.constData(), here.constData(), nullptr, MS_BIND, nullptr) != 0
            || ::mount(nullptr, here.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0
            || ::chdir(here.constData()) != 0)
            return QByteArray("no mount");
        Scene scene(false);
        return outcomeOf(scene.files);
    });
    if (got == "no mount")
        QSKIP("no mount namespace here (unshare -m refused)");
    QCOMPARE(got, "refused: Cannot create file \"" + named(AliasFileName) + "\". Read-only file system");
    QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    QCOMPARE(folderEntries(), expectedEntries(0));
#endif
}

void TestSaveFaults::leftoverBackupIsNoSecondName()
{
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    QVERIFY(hardLink(AliasFileName, ".aliases.txt.corvisel-Ab12Cd-old"));
    diskio::Facts before, after;
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &before), 0);
    Scene scene(false);
    QVERIFY(scene.files.save());
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &after), 0);
    QVERIFY2(after.inode != before.inode, "a file with one name of its own was written in place");
    QCOMPARE(after.links, 1);
    QCOMPARE(folderEntries(), expectedEntries(0));
}

// A journal left by a stopped save whose content cannot be put back at the
// start (the write fails): the load says so, and Save refuses the file
// until a later start has put it back.
void TestSaveFaults::journalThatCannotBePutBackYet()
{
    // A save of "half written" over the old pairs, stopped once it wrote
    // them and before it cut the file to their size.
    const QByteArray written("half written\r\n");
    ScratchFolder::write(AliasFileName, written + OldAliases.mid(written.size()));
    ScratchFolder::write(SettingsFileName, OldSettings);
    diskio::Facts file;
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &file), 0);
    const char journal[] = ".aliases.txt.corvisel.journal";
    ScratchFolder::write(journal, "corvisel journal 2\n" + QByteArray::number(file.device) + ' '
                                      + QByteArray::number(file.inode) + ' ' + QByteArray::number(OldAliases.size())
                                      + ' ' + QByteArray::number(written.size()) + '\n' + OldAliases + written);
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    diskio::setHook([](Call call, int) { return call == Call::Write ? EIO : 0; });
    try {
        files.load();
        QFAIL("the load did not say that the file is still half written");
    } catch (const FileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("its old content is not back yet")), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("(Input/output error)")), e.what());
    }
    diskio::setHook({});
    QVERIFY(QFile::exists(journal));
    table.setGuest(1, "new1");
    try {
        files.save();
        QFAIL("a file with a journal waiting was saved over");
    } catch (const FileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(named(AliasFileName)), e.what());
        QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("start Corvisel again")), e.what());
    }
    QCOMPARE(ScratchFolder::read(AliasFileName), written + OldAliases.mid(written.size()));

    Scene next(false); // the next start
    QCOMPARE(next.host.restored, QStringList{AliasFileName});
    QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
    QVERIFY(next.files.save());
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(folderEntries(), expectedEntries(0));
}

// meuip.txt cannot replace its namesake, and aliases.txt, already
// replaced, cannot be put back either: the error says both, and where the
// old aliases.txt is kept, and the next save does not delete it.
void TestSaveFaults::rollBackFailsToo()
{
    Scene scene;
    int renames = 0;
    diskio::setHook([&](Call call, int) { return call == Call::Rename && ++renames >= 2 ? EIO : 0; });
    QString message;
    try {
        scene.files.save();
        QFAIL("the save reported success");
    } catch (const FileError &e) {
        message = QString::fromUtf8(e.what());
    }
    diskio::setHook({});
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    QVERIFY2(message.contains(QString::fromUtf8(named(SettingsFileName))), qPrintable(message));
    QVERIFY2(message.contains(QString::fromUtf8(named(AliasFileName)) + QLatin1Char('"')), qPrintable(message));
    QStringList kept;
    for (const QString &name : folderEntries())
        if (name != QLatin1String(AliasFileName) && ScratchFolder::read(name) == OldAliases)
            kept << name;
    QCOMPARE(kept.size(), 1);
    QVERIFY2(message.contains(QDir::toNativeSeparators(QDir::current().absoluteFilePath(kept.first()))),
             qPrintable(message));

    QVERIFY(scene.files.save());
    QCOMPARE(ScratchFolder::read(kept.first()), OldAliases);
}

// A shared folder with the sticky bit (as /tmp) and files that another
// user owns but lets everyone write: the save refuses before it changes
// anything, and leaves nothing behind.
void TestSaveFaults::sharedFolderOfAnotherUser()
{
#ifdef _WIN32
    QSKIP("Linux only: the sticky bit");
#else
    if (geteuid() != 0)
        QSKIP("needs root, to give the files to another user (uid 12345) and to save as uid 65534");
    QCOMPARE(::chmod(".", 0711), 0);
    QCOMPARE(::mkdir("shared", 01777), 0);
    QCOMPARE(::chmod("shared", 01777), 0);
    for (const auto &[name, bytes] : {std::pair{AliasFileName, OldAliases}, std::pair{SettingsFileName, OldSettings}}) {
        const QByteArray path = QByteArray("shared/") + name;
        ScratchFolder::write(QString::fromLatin1(path), bytes);
        QCOMPARE(::chown(path.constData(), 12345, 12345), 0);
        QCOMPARE(::chmod(path.constData(), 0666), 0);
    }
    for (int attempt = 1; attempt <= 2; ++attempt) {
        const int code = runAsOrdinaryUser("shared", [] {
            Scene scene(false);
            try {
                scene.files.save();
                return 2;
            } catch (const FileError &e) {
                const QString message = QString::fromUtf8(e.what());
                if (message.contains(QDir::current().absoluteFilePath(AliasFileName))
                    && message.contains(QLatin1String("belongs to another user")))
                    return 0;
                fprintf(stderr, "%s\n", e.what());
                return 3;
            }
        });
        QCOMPARE(code, 0);
        QCOMPARE(ScratchFolder::read(QStringLiteral("shared/aliases.txt")), OldAliases);
        QCOMPARE(ScratchFolder::read(QStringLiteral("shared/meuip.txt")), OldSettings);
        QCOMPARE(
            QDir(QStringLiteral("shared"))
                .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
            expectedEntries(0));
    }
#endif
}

// A file's extended attributes (a POSIX ACL, a user attribute, a security
// label) stay: copied to the file that replaces it, or, where this user may
// not set one, kept by writing the file in place.
void TestSaveFaults::extendedAttributesKept_data()
{
    QTest::addColumn<bool>("ordinaryUser");
    QTest::newRow("an ACL and a user attribute") << false;
    QTest::newRow("and a security attribute this user may not set") << true;
}

void TestSaveFaults::extendedAttributesKept()
{
#ifdef _WIN32
    QSKIP("Linux only: extended attributes");
#else
    QFETCH(bool, ordinaryUser);
    if (ordinaryUser && geteuid() != 0)
        QSKIP("needs root, to give a file a security attribute and to save as uid 65534");
    const QByteArray folder = ordinaryUser ? "mine" : ".";
    if (ordinaryUser) {
        QCOMPARE(::chmod(".", 0711), 0);
        QCOMPARE(::mkdir("mine", 0755), 0);
        QCOMPARE(::chown("mine", 65534, 65534), 0);
    }
    const QByteArray file = folder + "/" + AliasFileName;
    ScratchFolder::write(QString::fromLatin1(file), OldAliases);
    ScratchFolder::write(QString::fromLatin1(folder + "/" + SettingsFileName), OldSettings);
    if (ordinaryUser) {
        QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
        QCOMPARE(::chown((folder + "/" + SettingsFileName).constData(), 65534, 65534), 0);
    }
    QCOMPARE(::chmod(file.constData(), 0664), 0);
    if (::setxattr(file.constData(), "user.note", "kept", 4, 0) != 0)
        QSKIP(qPrintable(QStringLiteral("no user attributes here: ") + QString::fromLocal8Bit(strerror(errno))));
    const QByteArray acl = readerAcl();
    if (::setxattr(file.constData(), "system.posix_acl_access", acl.constData(), acl.size(), 0) != 0)
        QSKIP(qPrintable(QStringLiteral("no POSIX ACLs here: ") + QString::fromLocal8Bit(strerror(errno))));
    // Root of a user namespace (a clean-root package build) may not set one.
    if (ordinaryUser && ::setxattr(file.constData(), "security.note", "label", 5, 0) != 0)
        QSKIP(qPrintable(QStringLiteral("no security attributes here: ") + QString::fromLocal8Bit(strerror(errno))));
    const QMap<QByteArray, QByteArray> before = attributesOf(file);
    QVERIFY(before.contains("system.posix_acl_access"));
    struct stat st = {};
    QCOMPARE(::stat(file.constData(), &st), 0);
    const mode_t modeBefore = st.st_mode;

    const auto save = [] {
        Scene scene(false);
        try {
            return scene.files.save() ? 0 : 2;
        } catch (const FileError &e) {
            fprintf(stderr, "%s\n", e.what());
            return 3;
        }
    };
    QCOMPARE(ordinaryUser ? runAsOrdinaryUser(folder.constData(), save) : save(), 0);
    QCOMPARE(ScratchFolder::read(QString::fromLatin1(file)), m_clean.aliases);
    QCOMPARE(attributesOf(file), before);
    QCOMPARE(::stat(file.constData(), &st), 0);
    QCOMPARE(st.st_mode, modeBefore);
    QCOMPARE(QDir(QString::fromLatin1(folder))
                 .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
             expectedEntries(0));
#endif
}

// A read that fails part-way at start-up: the error, and the next save
// refuses to write either file.
void TestSaveFaults::readFailsPartWayThenSave()
{
    QByteArray many;
    for (int i = 1; i <= 79; ++i)
        many += "5.0.0." + QByteArray::number(i) + " 5.1.1." + QByteArray::number(i) + "\r\n";
    for (const char *failing : {AliasFileName, SettingsFileName}) {
        ScratchFolder::write(AliasFileName, many);
        ScratchFolder::write(SettingsFileName, OldSettings);
        AliasTable table;
        Settings settings;
        RecordingHost host(settings);
        AliasFiles files(table, settings, host);
        // The failing file's first read stores half, its second fails;
        // meuip.txt is opened first, aliases.txt second.
        const bool aliasesFail = QLatin1String(failing) == QLatin1String(AliasFileName);
        int opens = 0;
        int reads = 0;
        diskio::setHook([&](Call call, int) {
            if (call == Call::Open)
                ++opens;
            const bool failingNow = aliasesFail ? opens == 2 : opens == 1;
            if (call != Call::Read || !failingNow)
                return 0;
            ++reads;
            return reads == 1 ? diskio::ShortWrite : reads == 2 ? EIO : 0;
        });
        try {
            files.load();
            QFAIL("the load did not fail");
        } catch (const FileError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                         QStringLiteral("Cannot read file \"%1\". Input/output error")
                             .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(failing)))),
                     e.what());
        }
        diskio::setHook({});
        table.setGuest(90, "new");
        try {
            files.save();
            QFAIL("the save wrote over a file that was not read in full");
        } catch (const FileError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(
                         QDir::toNativeSeparators(QDir::current().absoluteFilePath(failing))),
                     e.what());
        }
        QCOMPARE(ScratchFolder::read(AliasFileName), many);
        QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    }
}

// Copy B loaded before copy A saved: B's save asks before overwriting what
// A wrote (and writes nothing on No); A's next save asks only when B
// overwrote.
void TestSaveFaults::secondCopyIsAskedBeforeOverwriting_data()
{
    QTest::addColumn<bool>("filesBefore");
    QTest::addColumn<bool>("answer");
    QTest::newRow("files there, no") << true << false;
    QTest::newRow("files there, yes") << true << true;
    QTest::newRow("no files at start, no") << false << false;
}

void TestSaveFaults::secondCopyIsAskedBeforeOverwriting()
{
    QFETCH(bool, filesBefore);
    QFETCH(bool, answer);
    if (filesBefore) {
        ScratchFolder::write(AliasFileName, OldAliases);
        ScratchFolder::write(SettingsFileName, OldSettings);
    }
    AliasTable a;
    Settings sa;
    RecordingHost hostA(sa);
    AliasFiles filesA(a, sa, hostA);
    filesA.load();
    // B is a second copy of the program: it loads now, and saves once A
    // has saved.
    Child b("second-copy", {answer ? "yes" : "no"});
    QCOMPARE(b.readLine(60), QByteArray("loaded"));
    a.setGuest(10, "guest-of-a");
    QVERIFY(filesA.save());
    QVERIFY(hostA.overwriteAsked.isEmpty());
    const QByteArray aliasesOfA = ScratchFolder::read(AliasFileName);
    const QByteArray settingsOfA = ScratchFolder::read(SettingsFileName);
    QVERIFY(aliasesOfA.contains("guest-of-a"));
    b.say("go");
    QCOMPARE(b.end(60), QByteArray("exit 0"));
    if (answer) {
        QVERIFY(ScratchFolder::read(AliasFileName).contains("guest-of-b"));
    } else {
        QCOMPARE(ScratchFolder::read(AliasFileName), aliasesOfA);
        QCOMPARE(ScratchFolder::read(SettingsFileName), settingsOfA);
    }
    // A saves again: nobody changed the files behind its back when B said
    // no, so A is not asked.
    hostA.overwriteAsked.clear();
    QVERIFY(filesA.save());
    QCOMPARE(hostA.overwriteAsked.isEmpty(), !answer);
}

// A save waits for another one in progress in the same folder (a second
// copy of the program, a child process here) instead of mixing its files
// with the other's, but never for more than a few seconds without a word.
// Two copies of the program saving at once take turns: in a folder that
// takes no lock file (read-only: the files are written in place), and
// where another user's lock file was left, too.
void TestSaveFaults::savesTakeTurns_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("stuck");
    QTest::addColumn<QByteArray>("outcome");
    const QByteArray busy("refused: Cannot write file \"{aliases}\". Another program is saving in this folder");
    for (const char *folder : {"plain", "read-only", "another user's lock"}) {
        QTest::addRow("%s, the other save ends soon", folder) << folder << false << QByteArray("saved");
        QTest::addRow("%s, the other save is stuck", folder) << folder << true << busy;
    }
}

void TestSaveFaults::savesTakeTurns()
{
    QFETCH(QString, folder);
    QFETCH(bool, stuck);
    QFETCH(QByteArray, outcome);
    int user = -1; // the copies' user: this one, or uid 65534 when this one is root
#ifdef _WIN32
    if (folder != QLatin1String("plain"))
        QSKIP("Linux only: owners and permissions of folders");
#else
    const bool root = geteuid() == 0;
    if (folder == QLatin1String("another user's lock") && !root)
        QSKIP("a lock file of another user needs root to make");
    if (root && folder != QLatin1String("plain")) {
        // The copies run as uid 65534, in a folder of theirs, with a
        // runtime and a state folder of theirs.
        user = 65534;
        QCOMPARE(::chmod(".", 0711), 0);
        for (const char *made : {"run", "state", "files"}) {
            QCOMPARE(::mkdir(made, 0700), 0);
            QCOMPARE(::chown(made, 65534, 65534), 0);
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("run"))));
        qputenv("XDG_STATE_HOME", QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("state"))));
        QVERIFY(QDir::setCurrent(QStringLiteral("files")));
    }
#endif
    outcome.replace("{aliases}", named(AliasFileName)); // the folder is made for each row
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
#ifndef _WIN32
    if (user >= 0) {
        for (const char *name : {AliasFileName, SettingsFileName})
            QCOMPARE(::chown(name, 65534, 65534), 0);
    }
    if (folder == QLatin1String("read-only")) {
        QCOMPARE(::chmod(".", 0555), 0);
        if (!root && ::access(".", W_OK) == 0)
            QSKIP("this user writes into a read-only folder");
    } else if (folder == QLatin1String("another user's lock")) {
        QCOMPARE(::chmod(".", 01777), 0);
        ScratchFolder::write(".corvisel.lock", "");
        QCOMPARE(::chown(".corvisel.lock", 12345, 12345), 0);
        QCOMPARE(::chmod(".corvisel.lock", 0644), 0);
    }
#endif
    // Two more copies of the program: one saving, held with the folder's
    // lock, and one that saves meanwhile. The first lets go 600 ms after
    // the second has begun its save, or never.
    Child other("hold-lock", {}, user);
    QCOMPARE(other.readLine(60), QByteArray("locked"));
    Child second("save", {"1", "timed"}, user);
    QCOMPARE(second.readLine(60), QByteArray("loaded"));
    if (!stuck) {
        QThread::msleep(600);
        other.say("go");
    }
    const QByteArray got = second.readLine(20);
    if (stuck)
        other.kill();
    QVERIFY2(got.startsWith(outcome + (outcome == "saved" ? " after waiting" : "")), got.constData());
    QCOMPARE(other.end(60), stuck ? QByteArray("killed") : QByteArray("exit 0"));
    if (outcome == "saved") {
        QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
        QStringList entries{AliasFileName, SettingsFileName};
        if (folder == QLatin1String("another user's lock"))
            entries.prepend(QStringLiteral(".corvisel.lock"));
        QCOMPARE(folderEntries(), entries);
    } else {
        QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
        QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    }
}

// Whatever is left at the lock's name (by a crash, another user, another
// computer sharing the folder, or a hostile program) never freezes Save and
// never refuses it for ever: a lock no live process holds is taken over at
// once; a name that is no regular file is reported by the first Save, and
// the next one saves without it.
void TestSaveFaults::lockLeftInTheWay_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<bool>("reported");
    QTest::newRow("empty file") << "empty" << false;
    QTest::newRow("garbage") << "garbage" << false;
    QTest::newRow("lock of another computer") << "other host" << false;
    QTest::newRow("lock of a killed save") << "killed" << false;
    QTest::newRow("folder") << "folder" << true;
#ifndef _WIN32
    QTest::newRow("lock of another user") << "other user" << false;
    QTest::newRow("FIFO") << "fifo" << true;
    QTest::newRow("link to /dev/zero") << "zero" << true;
    QTest::newRow("link to nowhere") << "dangling" << true;
#endif
}

void TestSaveFaults::lockLeftInTheWay()
{
    QFETCH(QString, left);
    QFETCH(bool, reported);
    const char *lock = ".corvisel.lock";
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    if (left == "empty") {
        ScratchFolder::write(lock, "");
    } else if (left == "garbage") {
        ScratchFolder::write(lock, "\x01\xff garbage\n\n-7\n");
    } else if (left == "other host") {
        ScratchFolder::write(lock, "4242\ncorvisel\nanother-computer\n");
    } else if (left == "killed") {
        Child killed("killed-holding-lock");
        QCOMPARE(killed.end(60), QByteArray("killed"));
    } else if (left == "folder") {
        QVERIFY(QDir().mkdir(lock));
    }
#ifndef _WIN32
    else if (left == "other user") {
        if (geteuid() != 0)
            QSKIP("a lock file of another user needs root to make");
        ScratchFolder::write(lock, "999999\ncorvisel\nhere\n");
        QCOMPARE(::chown(lock, 65534, 65534), 0);
        QCOMPARE(::chmod(lock, 0644), 0);
    } else if (left == "fifo") {
        QCOMPARE(::mkfifo(lock, 0600), 0);
    } else if (left == "zero") {
        QCOMPARE(::symlink("/dev/zero", lock), 0);
    } else if (left == "dangling") {
        QCOMPARE(::symlink("nowhere/at/all", lock), 0);
    }
#endif
    // A copy of the program saves twice.
    const QByteArray got = Child("save", {"2"}).readLine(20);
    const QByteArray report =
        "refused: Cannot write file \"" + named(lock)
        + "\". Not a regular file, so copies of Corvisel cannot take "
          "turns saving in this folder; remove it, or press Save again to save without taking turns";
    QCOMPARE(got, reported ? report + " | saved" : QByteArray("saved | saved"));
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), m_clean.settings);
    // What is not a lock of ours stays; a lock of ours goes with the save.
    QStringList expected{AliasFileName, SettingsFileName};
    if (reported)
        expected.prepend(lock);
    QCOMPARE(folderEntries(), expected);
}

// A lock file of another user that this user may not write still makes
// this user's save wait for that user's (root holds it here; the save runs
// as uid 65534), and, once free, is used and left in place.
void TestSaveFaults::anotherUsersLockStillTakesTurns()
{
#ifdef _WIN32
    QSKIP("Linux only: owners, and a child made with fork");
#else
    if (geteuid() != 0)
        QSKIP("a lock file of another user needs root to make");
    const char *lock = ".corvisel.lock";
    Scene scene;
    QVERIFY(QFile::setPermissions(QStringLiteral("."), QFile::Permissions(0x7777)));
    for (const char *name : {AliasFileName, SettingsFileName})
        QCOMPARE(::chmod(name, 0666), 0);
    ScratchFolder::write(lock, "");
    QCOMPARE(::chmod(lock, 0644), 0);
    const int held = ::open(lock, O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    struct flock exclusive = {};
    exclusive.l_type = F_WRLCK;
    exclusive.l_whence = SEEK_SET;
    QCOMPARE(::fcntl(held, F_OFD_SETLK, &exclusive), 0);
    const auto asOtherUser = [&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return QByteArray("no setuid");
        return outcomeOf(scene.files);
    };
    const QByteArray whileHeld = inChild(20, asOtherUser);
    ::close(held);
    const QByteArray afterwards = inChild(20, asOtherUser);
    QCOMPARE(whileHeld,
             "refused: Cannot write file \"" + named(AliasFileName) + "\". Another program is saving in this folder");
    QCOMPARE(afterwards, QByteArray("saved"));
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(folderEntries(), (QStringList{lock, AliasFileName, SettingsFileName}));
#endif
}

// The file at a name is not the one loaded any more (another program
// deleted it, or put another file or a link in its place, with the same
// content): Save asks before writing. As root in a folder other users may
// write, a link that such a user planted is never followed.
void TestSaveFaults::changedSinceLoad_data()
{
    QTest::addColumn<QString>("neighbour"); // a shell command run in the folder
    QTest::addColumn<int>("who");           // by this user, by uid 65534, by uid 65534 owning the folder
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QByteArray>("outcome");
    const QStringList aliases{AliasFileName};
    QTest::newRow("deleted, no") << "rm aliases.txt" << 0 << false << aliases << QByteArray("declined");
    QTest::newRow("deleted, yes") << "rm aliases.txt" << 0 << true << aliases << QByteArray("saved");
    QTest::newRow("replaced by a copy, no")
        << "cp aliases.txt copy && mv copy aliases.txt" << 0 << false << aliases << QByteArray("declined");
    QTest::newRow("replaced by a link to a copy, no")
        << "cp aliases.txt copy.txt && ln -sf copy.txt aliases.txt" << 0 << false << aliases << QByteArray("declined");
    QTest::newRow("link to a root-only file planted by another user, yes")
        << "rm -f aliases.txt && ln -s SECRET aliases.txt" << 1 << true << QStringList()
        << QByteArray("refused: Cannot write file \"{aliases}\". It is a link that another user may have put here, so "
                      "Corvisel does not follow it");
    // Root does not follow it either: the folder's owner may lead it into
    // any file as well.
    QTest::newRow("link of the folder's owner, yes")
        << "rm -f aliases.txt && : >target.txt && ln -s target.txt aliases.txt" << 2 << true << QStringList()
        << QByteArray("refused: Cannot write file \"{aliases}\". It is a link that another user may have put here, so "
                      "Corvisel does not follow it");
}

void TestSaveFaults::changedSinceLoad()
{
#ifdef _WIN32
    QSKIP("Linux only: the other program is a shell, the other user comes through setpriv");
#else
    QFETCH(QString, neighbour);
    QFETCH(int, who);
    const bool otherUser = who > 0;
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(QByteArray, outcome);
    outcome.replace("{aliases}", named(AliasFileName)); // the folder is made for each row
    if (otherUser && geteuid() != 0)
        QSKIP("another user's link needs root (setpriv --reuid=65534)");
    // A root-only file elsewhere, empty like the alias file loaded.
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString secret = elsewhere.filePath(QStringLiteral("secret"));
    ScratchFolder::write(secret, "");
    QVERIFY(QFile::setPermissions(secret, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    ScratchFolder::write(AliasFileName, "");
    ScratchFolder::write(SettingsFileName, OldSettings);
    Scene scene(false);
    scene.host.overwriteAnswer = answer;
    const QByteArray before = ScratchFolder::read(SettingsFileName);
    QStringList command{QStringLiteral("sh"), QStringLiteral("-c"), neighbour.replace("SECRET", secret)};
    if (otherUser) {
        QVERIFY(QFile::setPermissions(QStringLiteral("."), QFile::Permissions(0x7777)));
        if (who == 2)
            QCOMPARE(::chown(".", 65534, 65534), 0);
        command = QStringList{"--reuid=65534", "--regid=65534", "--clear-groups"} + command;
        command.prepend(QStringLiteral("setpriv"));
    }
    QCOMPARE(QProcess::execute(command.takeFirst(), command), 0);
    const QByteArray aliasesBefore = ScratchFolder::read(AliasFileName);

    const QByteArray got = outcomeOf(scene.files);
    QCOMPARE(got, outcome);
    // meuip.txt was not touched: no question about it.
    QCOMPARE(scene.host.overwriteAsked, asked);
    QCOMPARE(ScratchFolder::read(secret), QByteArray());
    if (outcome == "saved") {
        QCOMPARE(ScratchFolder::read(AliasFileName), "new1 \r\n" + QByteArray(150000, 'n') + " 5.1.1.3\r\n");
        QVERIFY(ScratchFolder::read(SettingsFileName) != before);
    } else {
        QCOMPARE(ScratchFolder::read(AliasFileName), aliasesBefore);
        QCOMPARE(ScratchFolder::read(SettingsFileName), before);
    }
#endif
}

// Two tables in one process (two windows, or a test and its host) each
// keep their own record of what they loaded: one's save does not make the
// other's stale view of the disk look current.
void TestSaveFaults::twoTablesKeepTheirOwnRecords()
{
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    Scene a(false), b(false);
    b.table.setGuest(5, "guest-of-b");
    b.host.overwriteAnswer = false;
    QVERIFY(a.files.save());
    QVERIFY(a.host.overwriteAsked.isEmpty());
    const QByteArray aliasesOfA = ScratchFolder::read(AliasFileName);
    QVERIFY(!b.files.save());
    QVERIFY(b.host.overwriteAsked.contains(QLatin1String(AliasFileName)));
    QCOMPARE(ScratchFolder::read(AliasFileName), aliasesOfA);
}

// A file with a second name is written in place, so both names keep
// showing the same file; a replaced file keeps its owner, group and
// permissions.
void TestSaveFaults::hardLinksOwnerAndPermissionsKept()
{
#ifdef _WIN32
    QSKIP("Linux only: owners, groups and permission bits");
#else
    Scene scene;
    QCOMPARE(::link(AliasFileName, "second-name.txt"), 0);
    QVERIFY(QFile::setPermissions(SettingsFileName,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
    const bool root = geteuid() == 0;
    if (root)
        QCOMPARE(::chown(SettingsFileName, 65534, 65534), 0);
    // The link changed the file's status: that is no change of content.
    QVERIFY(scene.files.save());
    QVERIFY(scene.host.overwriteAsked.isEmpty());
    QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
    QCOMPARE(ScratchFolder::read(QStringLiteral("second-name.txt")), m_clean.aliases);
    const QFileInfo settingsInfo(SettingsFileName);
    QCOMPARE(settingsInfo.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ReadUser | QFileDevice::WriteUser
                                                      | QFileDevice::ReadOther);
    if (root) {
        QCOMPARE(settingsInfo.ownerId(), 65534u);
        QCOMPARE(settingsInfo.groupId(), 65534u);
    }
    QCOMPARE(folderEntries(), (QStringList{AliasFileName, SettingsFileName, "second-name.txt"}));
#endif
}

// Writable files in a folder that takes no new file are written in place.
void TestSaveFaults::readOnlyFolderWritesInPlace()
{
#ifdef _WIN32
    QSKIP("Linux only: a folder without write permission still lets its files be written");
#else
    Scene scene;
    QVERIFY(QFile::setPermissions(QStringLiteral("."), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const bool blocked = !QFile(QStringLiteral("probe")).open(QIODevice::WriteOnly);
    if (blocked) {
        QVERIFY(scene.files.save());
        QCOMPARE(ScratchFolder::read(AliasFileName), m_clean.aliases);
        QCOMPARE(ScratchFolder::read(SettingsFileName), m_clean.settings);
    }
    QVERIFY(QFile::setPermissions(QStringLiteral("."),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    if (!blocked)
        QSKIP("this user writes into a read-only folder (root); run as an ordinary user for this row");
#endif
}

// A folder that takes no new file: both files are written in place, their
// journals in the user's state folder. The save killed in the middle of
// each of its writes (half of it stored): the next start puts back what
// the journals hold, and leaves none behind. As root the save runs as uid
// 65534, for whom the folder's mode counts.
void TestSaveFaults::readOnlyFolderKilledInAWrite()
{
#ifdef _WIN32
    QSKIP("Linux only: a folder without write permission still lets its files be written");
#else
    const bool root = geteuid() == 0;
    QCOMPARE(::mkdir("folder", 0755), 0);
    QCOMPARE(::mkdir("state", 0700), 0);
    const QByteArray state = QFile::encodeName(QDir::current().absoluteFilePath(QStringLiteral("state")));
    if (root) {
        QCOMPARE(::chmod(".", 0711), 0);
        QCOMPARE(::chown("folder", 65534, 65534), 0);
        QCOMPARE(::chown("state", 65534, 65534), 0);
    }
    const CleanSave clean = m_clean;
    const auto body = [&]() -> int {
        ::setenv("XDG_STATE_HOME", state.constData(), 1);
        for (int k = 1; k <= 50; ++k) {
            ::chmod(".", 0755);
            for (const QString &name : folderEntries())
                QFile::remove(name);
            Scene scene;
            ::chmod(".", 0555);
            const pid_t child = fork();
            if (child < 0)
                return 1;
            if (child == 0) {
                int writes = 0;
                bool armed = false;
                diskio::setHook([&](Call call, int) {
                    if (armed)
                        ::raise(SIGKILL);
                    if (call == Call::Write && ++writes == k) {
                        armed = true;
                        return diskio::ShortWrite;
                    }
                    return 0;
                });
                try {
                    scene.files.save();
                } catch (...) {
                    _exit(3);
                }
                _exit(0);
            }
            int status = 0;
            if (waitpid(child, &status, 0) != child)
                return 4;
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
                return 0; // fewer writes than k: every one was tried
            if (!WIFSIGNALED(status))
                return 5;
            const QByteArray left = ScratchFolder::read(AliasFileName);
            const bool leftWhole = left == OldAliases || left == clean.aliases;
            Scene next(false);
            const QByteArray aliases = ScratchFolder::read(AliasFileName);
            const QByteArray settingsBytes = ScratchFolder::read(SettingsFileName);
            if (aliases != OldAliases && aliases != clean.aliases)
                return 10 + k;
            if (settingsBytes != OldSettings && settingsBytes != clean.settings)
                return 10 + k;
            if (!leftWhole && !next.host.restored.contains(AliasFileName))
                return 70 + k;
            const QDir journals(QString::fromLocal8Bit(state) + QLatin1String("/corvisel"));
            if (!journals.entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty()
                || folderEntries() != expectedEntries(0))
                return 130 + k;
        }
        return 2;
    };
    int code;
    if (root) {
        code = runAsOrdinaryUser("folder", body);
    } else {
        QVERIFY(QDir::setCurrent(QStringLiteral("folder")));
        code = body();
        ::chmod(".", 0755);
        QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    }
    QCOMPARE(code, 0);
#endif
}

// A line long enough to stay in a mapping, where no snapshot of it could
// be made, and another program cuts the file short: reading the line gives
// zeros instead of ending the program, and no save writes them.
void TestSaveFaults::longLineFileShortenedByAnotherProgram()
{
#ifdef _WIN32
    QSKIP("Linux only: Windows keeps long lines in memory, not in a mapping of the file");
#else
    const QByteArray guest(9 << 20, '7');
    ScratchFolder::write(AliasFileName, "5.0.0.1 5.0.0.9\r\n" + guest + " 5.0.0.2\r\n");
    ScratchFolder::write(SettingsFileName, OldSettings);
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    // No snapshot can be made (no folder takes a file without a name): the
    // line is a mapping of the file itself.
    diskio::setHook([](Call call, int) { return call == Call::Snapshot ? EOPNOTSUPP : 0; });
    files.load();
    diskio::setHook({});
    settings.languageCode = 3; // the program's own reasons in English
    QCOMPARE(table.guest(2).size(), qsizetype(guest.size()));
    QCOMPARE(table.guest(2).at(5 << 20), '7');
    QVERIFY(QFile::resize(AliasFileName, 10)); // the other program
    QCOMPARE(table.guest(2).at(5 << 20), '\0');
    try {
        files.save();
        QFAIL("a line with lost bytes was saved");
    } catch (const FileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                     QStringLiteral("Cannot write file \"%1\". Another program shortened it")
                         .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(AliasFileName)))),
                 e.what());
    }
    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("5.0.0.1 5."));
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
#endif
}

// Another process cuts the file of a line mapped without a snapshot after the load and before
// the save, which reads the cut pages for the first time: the save fails
// with the "shortened" error and writes nothing, whether the cut part lies in
// whole pages (the guard's zeros) or in the last page (zeros without a
// signal).
void TestSaveFaults::longLineCutBySecondProcess_data()
{
    QTest::addColumn<QByteArray>("aliases");
    QTest::addColumn<qint64>("cutTo");
    const QByteArray head("5.0.0.1 5.0.0.9\r\n");
    const QByteArray guest(20 << 20, '7');
    QTest::newRow("cut inside a 20 MiB guest") << head + guest + " 5.0.0.2\r\n" << qint64(10 << 20);
    const QByteArray line = QByteArray(9 << 20, '8') + " 5.0.0.1";
    QTest::newRow("cut 4 bytes into the destination") << head + line + "\r\n" << qint64(head.size() + line.size() - 3);
}

void TestSaveFaults::longLineCutBySecondProcess()
{
#ifdef _WIN32
    QSKIP("Linux only: Windows keeps long lines in memory, not in a mapping of the file");
#else
    QFETCH(QByteArray, aliases);
    QFETCH(qint64, cutTo);
    ScratchFolder::write(AliasFileName, aliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    // Without a snapshot: a mapping of the file itself.
    diskio::setHook([](Call call, int) { return call == Call::Snapshot ? EOPNOTSUPP : 0; });
    files.load();
    diskio::setHook({});
    settings.languageCode = 3; // the program's own reasons in English
    QCOMPARE(table.guest(1), Text("5.0.0.1"));
    QVERIFY(table.guest(2).size() > 8 << 20);
    QCOMPARE(QProcess::execute(QStringLiteral("truncate"), {QStringLiteral("-s"), QString::number(cutTo),
                                                            QDir::current().absoluteFilePath(AliasFileName)}),
             0);
    host.overwriteAnswer = true; // the size changed: the save asks, and is told to go on
    try {
        files.save();
        QFAIL("a line with lost bytes was saved");
    } catch (const FileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).startsWith(
                     QStringLiteral("Cannot write file \"%1\". Another program shortened it")
                         .arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(AliasFileName)))),
                 e.what());
    }
    QCOMPARE(ScratchFolder::read(AliasFileName), aliases.left(cutTo));
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    QCOMPARE(folderEntries(), QStringList({AliasFileName, SettingsFileName}));
#endif
}

// A line long enough to stay in a mapping is copied from its file by the
// system, to the seam a write: a copy that fails at any step fails the save
// like any write, and one that moves only part of its bytes is resumed.
void TestSaveFaults::mappedLineCopyFaults()
{
#ifdef _WIN32
    QSKIP("Linux only: Windows keeps long lines in memory, not in a mapping of the file");
#else
    const QByteArray guest = "5.7." + QByteArray(9 << 20, '7');
    const QByteArray old = "old1 d1\r\n" + guest + " 5.1.1.7\r\n";
    const QByteArray expected = "new1 d1\r\n" + guest + " 5.1.1.7\r\n";
    const auto save = [&](const diskio::Hook &hook) {
        for (const QString &name : folderEntries())
            QFile::remove(name);
        ScratchFolder::write(AliasFileName, old);
        ScratchFolder::write(SettingsFileName, OldSettings);
        AliasTable table;
        Settings settings;
        RecordingHost host(settings);
        AliasFiles files(table, settings, host);
        files.load();
        host.calls.clear();
        table.setGuest(1, "new1");
        diskio::setHook(hook);
        QString error;
        try {
            files.save();
        } catch (const FileError &e) {
            error = QString::fromUtf8(e.what());
        }
        diskio::setHook({});
        return error;
    };
    int writes = 0;
    QCOMPARE(save([&](Call call, int) { return (writes += call == Call::Write), 0; }), QString());
    QCOMPARE(ScratchFolder::read(AliasFileName), expected);
    QVERIFY(writes >= 3);
    for (int k = 1; k <= writes; ++k) {
        for (const int fault : {EIO, diskio::ShortWrite}) {
            const QString where = QStringLiteral("write %1, %2").arg(k).arg(fault == EIO ? "EIO" : "short");
            int seen = 0;
            const QString error = save([&](Call call, int) { return call == Call::Write && ++seen == k ? fault : 0; });
            if (fault == EIO) {
                QVERIFY2(error.endsWith(QLatin1String("Input/output error")), qPrintable(where + ": " + error));
                QVERIFY2(ScratchFolder::read(AliasFileName) == old, qPrintable(where));
                QVERIFY2(ScratchFolder::read(SettingsFileName) == OldSettings, qPrintable(where));
            } else {
                QVERIFY2(error.isEmpty(), qPrintable(where + ": " + error));
                QVERIFY2(ScratchFolder::read(AliasFileName) == expected, qPrintable(where));
            }
            QVERIFY2(folderEntries() == (QStringList{AliasFileName, SettingsFileName}),
                     qPrintable(where + ": " + folderEntries().join(' ')));
        }
    }
#endif
}

// A file written in place (it has a second name) is swapped for another
// file, or a link to one, after the save checked it and before it is
// opened for writing: the save writes into neither, and says so.
void TestSaveFaults::swappedBeforeWritingInPlace_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another file") << false << "Another program replaced it during the save; press Save again";
#ifndef _WIN32
    QTest::newRow("a link to another file") << true << "Too many levels of symbolic links";
#endif
}

void TestSaveFaults::swappedBeforeWritingInPlace()
{
    QFETCH(bool, link);
    QFETCH(QString, reason);
    Scene scene;
    QVERIFY(hardLink(AliasFileName, "second-name.txt"));
    ScratchFolder::write("other.txt", "other\r\n");
    // The save opens both files to check them, then prepares aliases.txt:
    // the other program acts just before that third open.
    int opens = 0;
    bool swapped = false;
    diskio::setHook([&](Call call, int) {
        if (call == Call::Open && ++opens == 3) {
#ifdef _WIN32
            const bool made = !link && QFile::copy("other.txt", "swap");
#else
            const bool made = link ? ::symlink("other.txt", "swap") == 0 : QFile::copy("other.txt", "swap");
#endif
            swapped = made && renameOver("swap", AliasFileName);
        }
        return 0;
    });
    const QByteArray got = outcomeOf(scene.files);
    diskio::setHook({});
    QVERIFY(swapped);
    QVERIFY2(got.startsWith("refused: ") && got.endsWith(reason.toUtf8()), got.constData());
    QCOMPARE(ScratchFolder::read("other.txt"), QByteArray("other\r\n"));
    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("other\r\n"));
    QCOMPARE(ScratchFolder::read("second-name.txt"), OldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
}

// Root (or anyone but the folder's owner) saving in a folder that another
// user may write: a link that user planted, or a second name that user gave
// to a file of someone else's, is neither read nor written.
void TestSaveFaults::plantedByAnotherUser_data()
{
    QTest::addColumn<bool>("symbolic");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a symbolic link to a root-only file")
        << true << "It is a link that another user may have put here, so Corvisel does not follow it";
    QTest::newRow("a hard link of a root-only file")
        << false
        << "It is a second name of a file of someone else's, which another user may have put here, so "
           "Corvisel does not use it";
}

void TestSaveFaults::plantedByAnotherUser()
{
#ifdef _WIN32
    QSKIP("Linux only: owners of files and links");
#else
    QFETCH(bool, symbolic);
    QFETCH(QString, reason);
    if (geteuid() != 0)
        QSKIP("needs root: root saving in the folder of uid 65534");
    const QByteArray secret("root:only\r\n");
    QCOMPARE(::mkdir("secret", 0700), 0);
    ScratchFolder::write("secret/shadow", secret);
    QCOMPARE(::chmod("secret/shadow", 0600), 0);
    QCOMPARE(::mkdir("home", 0755), 0);
    QCOMPARE(::chown("home", 65534, 65534), 0);
    ScratchFolder::write("home/meuip.txt", OldSettings);
    QCOMPARE(::chown("home/meuip.txt", 65534, 65534), 0);
    if (symbolic) {
        QCOMPARE(::symlink("../secret/shadow", "home/aliases.txt"), 0);
        QCOMPARE(::lchown("home/aliases.txt", 65534, 65534), 0);
    } else {
        QCOMPARE(::link("secret/shadow", "home/aliases.txt"), 0);
    }
    QVERIFY(QDir::setCurrent(QStringLiteral("home")));
    const QString file = QDir::current().absoluteFilePath(QString::fromLatin1(AliasFileName));
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    QString loaded = QStringLiteral("loaded");
    try {
        files.load();
    } catch (const FileError &e) {
        loaded = QString::fromUtf8(e.what());
    }
    table.setGuest(1, "5.7.7.7");
    const QByteArray saved = outcomeOf(files);
    QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    QCOMPARE(loaded, QStringLiteral("Cannot open file \"%1\". %2").arg(file, reason));
    QCOMPARE(table.guest(2), Text()); // nothing of the root-only file was read
    QVERIFY2(saved.startsWith("refused: Cannot write file \"" + file.toUtf8() + "\"."), saved.constData());
    QCOMPARE(ScratchFolder::read("secret/shadow"), secret);
    QCOMPARE(ScratchFolder::read("home/meuip.txt"), OldSettings);
#endif
}

// Something at the name of a file's journal that is no journal of this
// user's: the start goes on as if it were not there, and a save that needs
// the journal says what is in the way and what to do, changing nothing.
void TestSaveFaults::plantedJournal_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("another user's file") << "foreign";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a symbolic link") << "link";
}

void TestSaveFaults::plantedJournal()
{
#ifdef _WIN32
    QSKIP("Linux only: owners, FIFOs and links");
#else
    QFETCH(QString, kind);
    if (kind == QLatin1String("foreign") && geteuid() != 0)
        QSKIP("needs root, to give the journal to another user");
    const char journal[] = ".aliases.txt.corvisel.journal";
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    QVERIFY(hardLink(AliasFileName, SecondName)); // written in place, under a journal
    if (kind == QLatin1String("foreign")) {
        ScratchFolder::write(journal, "corvisel journal 1\n1 2 3\nabc");
        QCOMPARE(::chown(journal, 12345, 12345), 0);
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(journal, 0600), 0);
    } else {
        QCOMPARE(::symlink(SettingsFileName, journal), 0);
    }
    Scene scene(false);
    QCOMPARE(scene.host.restored, QStringList());
    QCOMPARE(scene.host.unfinished, QStringList());
    QCOMPARE(scene.table.guest(2), Text("old2"));
    const QByteArray got = outcomeOf(scene.files);
    QCOMPARE(got, "refused: Cannot write file \"" + named(AliasFileName)
                      + "\". Something that is no journal of Corvisel's is at \"" + named(journal)
                      + "\", where the save of this file keeps its journal; remove it and press Save again");
    QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    QCOMPARE(ScratchFolder::read(SecondName), OldAliases);
    QVERIFY(QFile::remove(journal));
    QCOMPARE(outcomeOf(scene.files), QByteArray("saved"));
    QCOMPARE(ScratchFolder::read(SecondName), m_clean.aliases);
#endif
}

namespace {

// A save of aliases.txt in place (it has a second hard link) killed in the
// middle of its write: the file half new, its journal left.
QByteArray killInTheWrite(const CleanSave &clean)
{
    const qsizetype truncate = clean.calls.indexOf(Call::Truncate);
    if (truncate < 1 || clean.calls[truncate - 1] != Call::Write)
        return "no write in place";
    Child child("killed", {QString::number(truncate), QStringLiteral("1"), QStringLiteral("half")});
    if (child.end(60) != "killed")
        return "not killed";
    const QByteArray torn = ScratchFolder::read(AliasFileName);
    if (torn == OldAliases || torn == clean.aliases)
        return "not torn";
    if (!QFile::exists(QStringLiteral(".aliases.txt.corvisel.journal")))
        return "no journal";
    return "torn";
}

} // namespace

// A journal left by a killed save is put back only over what that save left
// half written. Content that another program put there since is kept, and
// so is the old content, beside it, under a name the user is told.
void TestSaveFaults::journalOfAnotherSave_data()
{
    QTest::addColumn<bool>("newFile");
    QTest::newRow("rewritten in place by another program") << false;
    QTest::newRow("a copy of a backup on the freed inode") << true;
}

void TestSaveFaults::journalOfAnotherSave()
{
    QFETCH(bool, newFile);
    const QByteArray other("other 5.1.1.1\r\n");
    QCOMPARE(killInTheWrite(m_cleanLinked), QByteArray("torn"));
    diskio::Facts before, after;
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &before), 0);
    if (newFile) {
        QVERIFY(QFile::remove(AliasFileName));
        QVERIFY(QFile::remove(SecondName));
    }
    ScratchFolder::write(AliasFileName, other); // in place: the same file
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &after), 0);
    if (after.inode != before.inode)
        QSKIP("this file system gave the new file another inode");

    Scene next(false);
    QCOMPARE(ScratchFolder::read(AliasFileName), other);
    QCOMPARE(next.table.destination(1), Text("5.1.1.1")); // the other program's line
    QCOMPARE(next.host.restored, QStringList());
    QCOMPARE(next.host.kept.size(), 1);
    QCOMPARE(next.host.kept[0].first, QString::fromLatin1(AliasFileName));
    QCOMPARE(next.host.kept[0].second, QString::fromUtf8(named("aliases.txt.old")));
    QCOMPARE(ScratchFolder::read(QStringLiteral("aliases.txt.old")), OldAliases);
    QVERIFY(!QFile::exists(QStringLiteral(".aliases.txt.corvisel.journal")));
}

// The file has a hard link in another folder. A save in the first folder
// is killed in its write; a Corvisel started in the second folder puts the
// old content back (it does not load the torn file without a word), and
// its save there is never undone by the first folder's next start.
void TestSaveFaults::journalFoundThroughAnotherName()
{
    QVERIFY(QDir().mkdir(QStringLiteral("first")));
    QVERIFY(QDir().mkdir(QStringLiteral("second")));
    ScratchFolder::write("first/aliases.txt", OldAliases);
    QVERIFY(hardLink("first/aliases.txt", "second/aliases.txt"));
    ScratchFolder::write("second/meuip.txt", OldSettings);
    QVERIFY(QDir::setCurrent(QStringLiteral("first")));
    QCOMPARE(killInTheWrite(m_cleanLinked), QByteArray("torn"));
    QVERIFY(QDir::setCurrent(QStringLiteral("../second")));
    {
        Scene second(false);
        QCOMPARE(second.host.restored, QStringList{AliasFileName});
        QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
        second.table.setGuest(2, "saved-here");
        QCOMPARE(outcomeOf(second.files), QByteArray("saved"));
    }
    const QByteArray savedHere = ScratchFolder::read(AliasFileName);
    QVERIFY(savedHere.contains("saved-here"));
    QVERIFY(QDir::setCurrent(QStringLiteral("../first")));
    Scene first(false);
    QVERIFY(QDir::setCurrent(QStringLiteral("..")));
    QCOMPARE(ScratchFolder::read("first/aliases.txt"), savedHere);
    QCOMPARE(first.host.restored, QStringList());
    QVERIFY(!QFile::exists(QStringLiteral("first/.aliases.txt.corvisel.journal")));
}

// A line long enough to stay out of memory, and another program rewrites
// the file in place after the load, the first row one byte longer: the
// table keeps what was loaded, a new guest gets a destination of its own,
// and a save told to replace the other program's file writes the table as
// it was loaded, not a mix of both.
void TestSaveFaults::longLineIsWhatWasLoaded()
{
    const QByteArray guest(20 << 20, 'a');
    const QByteArray loaded = guest + " 5.12.34.1\r\n5.2.2.2 5.12.34.2\r\n";
    ScratchFolder::write(AliasFileName, loaded);
    ScratchFolder::write(SettingsFileName, "5.12.34.56\r\n3\r\n");
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    files.load();
    QCOMPARE(table.destination(1), Text("5.12.34.1"));
    {
        QFile other(QString::fromLatin1(AliasFileName));
        QVERIFY(other.open(QIODevice::ReadWrite)); // in place: the same file
        QCOMPARE(other.write("a" + loaded), loaded.size() + 1);
    }
    QCOMPARE(table.guest(1).size(), qsizetype(guest.size()));
    QCOMPARE(table.destination(1), Text("5.12.34.1"));
    table.setGuest(3, "5.3.3.3");
    table.setDestination(3, "5.12.34.3");
    host.overwriteAnswer = true;
    QCOMPARE(outcomeOf(files), QByteArray("saved"));
    QCOMPARE(host.overwriteAsked, QStringList{AliasFileName});
    QVERIFY(ScratchFolder::read(AliasFileName) == loaded + "5.3.3.3 5.12.34.3\r\n");
}

// Two tables, each with a long line of its own file: loading the second
// leaves the first's line as it was (it once unmapped it: a crash at the
// next read).
void TestSaveFaults::twoTablesKeepTheirLongLines()
{
#ifdef _WIN32
    QSKIP("Linux only: Windows keeps long lines in memory, in a child made with fork");
#else
    QVERIFY(QDir().mkdir(QStringLiteral("first")));
    QVERIFY(QDir().mkdir(QStringLiteral("second")));
    ScratchFolder::write("first/aliases.txt", QByteArray(9 << 20, '1') + " 5.12.34.1\r\n");
    ScratchFolder::write("second/aliases.txt", QByteArray(9 << 20, '2') + " 5.12.34.2\r\n");
    const QByteArray got = inChild(60, [] {
        AliasTable first, second;
        Settings firstSettings, secondSettings;
        RecordingHost firstHost(firstSettings), secondHost(secondSettings);
        AliasFiles firstFiles(first, firstSettings, firstHost), secondFiles(second, secondSettings, secondHost);
        if (!QDir::setCurrent(QStringLiteral("first")))
            return QByteArray("no folder");
        firstFiles.load();
        if (!QDir::setCurrent(QStringLiteral("../second")))
            return QByteArray("no folder");
        secondFiles.load();
        const Text line = first.guest(1);
        return QByteArray::number(line.size()) + ' ' + QByteArray(1, line.at(line.size() / 2)) + ' '
               + first.destination(1) + ' ' + second.destination(1);
    });
    QCOMPARE(got, QByteArray::number(9 << 20) + " 1 5.12.34.1 5.12.34.2");
#endif
}

// The mappings of a table's long lines end with the table's files, except
// where the host still holds a text of them: such a line stays readable for
// good, also once the files of another table take the same place in memory.
void TestSaveFaults::filesOfATableUnmapWhenItEnds()
{
#ifdef _WIN32
    QSKIP("Linux only: Windows keeps long lines in memory, in a child made with fork");
#else
    ScratchFolder::write(AliasFileName, QByteArray(9 << 20, '1') + " 5.12.34.1\r\n");
    const QByteArray got = inChild(60, [] {
        // Mappings of a long line: of its snapshot, or of the file itself.
        const auto mapped = [] {
            QFile maps(QStringLiteral("/proc/self/maps"));
            if (!maps.open(QIODevice::ReadOnly))
                return -1;
            int count = 0;
            for (const QByteArray &line : maps.readAll().split('\n'))
                count += line.contains(" (deleted)") || line.contains(AliasFileName);
            return count;
        };
        const int before = mapped();
        std::optional<AliasFiles> files; // one place in memory for all of them
        AliasTable table;
        Settings settings;
        RecordingHost keeper(settings); // a window that outlives its table's files
        files.emplace(table, settings, keeper);
        files->load();
        keeper.field = table.guest(1);
        table.clearGuestRows();
        files.reset();
        for (int turn = 0; turn < 2; ++turn) {
            AliasTable other;
            Settings otherSettings;
            RecordingHost host(otherSettings);
            files.emplace(other, otherSettings, host);
            files->load();
            if (mapped() != before + 2)
                return QByteArray("turn ") + QByteArray::number(turn) + ": " + QByteArray::number(mapped() - before);
            other.clearGuestRows();
            files.reset();
        }
        const Text &kept = keeper.field;
        if (kept.size() != (9 << 20) || kept.count('1') != kept.size())
            return QByteArray("the line the window holds was unmapped");
        return QByteArray::number(mapped() - before);
    });
    QCOMPARE(got, QByteArray("1"));
#endif
}

// The reasons that are the program's own come in the user's language; the
// system's keep their English wording.
void TestSaveFaults::ownReasonsInTheUsersLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("reason");
    QTest::newRow("pt") << 1 << QStringLiteral("Não pôde ser lido quando foi carregado, por isso fica como está");
    QTest::newRow("es") << 2 << QStringLiteral("No se pudo leer cuando se cargó, por eso queda como está");
    QTest::newRow("en") << 3 << QStringLiteral("It could not be read when it was loaded, so it is kept as it is");
}

void TestSaveFaults::ownReasonsInTheUsersLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, reason);
    QVERIFY(QDir().mkdir(QString::fromLatin1(AliasFileName))); // a folder: the load fails
    ScratchFolder::write(SettingsFileName, "5.12.34.56\r\n" + QByteArray::number(language) + "\r\n");
    AliasTable table;
    Settings settings;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    QString loadError;
    try {
        files.load();
    } catch (const FileError &e) {
        loadError = QString::fromUtf8(e.what());
    }
    QCOMPARE(settings.languageCode, language);
    QVERIFY2(
        loadError.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(QString::fromUtf8(named(AliasFileName)))),
        qPrintable(loadError));
#ifndef _WIN32
    QVERIFY2(loadError.endsWith(QLatin1String(". Is a directory")), qPrintable(loadError));
#endif
    table.setGuest(1, "5.7.7.7");
    QCOMPARE(
        QString::fromUtf8(outcomeOf(files)),
        QStringLiteral("refused: Cannot write file \"%1\". %2").arg(QString::fromUtf8(named(AliasFileName)), reason));
}

// The folder took no new file, so the journal went to the state folder,
// named after the file's device and inode; the user deleted those files
// and made new ones, which got the freed inode numbers: the start writes
// nothing into them, and keeps the old content beside the new file.
void TestSaveFaults::stateJournalOfADeletedFile_data()
{
    QTest::addColumn<bool>("earlierFormat");
    QTest::newRow("a journal of this Corvisel") << false;
    QTest::newRow("a journal of an earlier Corvisel (old content only)") << true;
}

void TestSaveFaults::stateJournalOfADeletedFile()
{
    QFETCH(bool, earlierFormat);
    const QByteArray fresh("5.4.4.4 5.12.34.4\r\n");
    ScratchFolder::write(AliasFileName, fresh);
    ScratchFolder::write(SettingsFileName, OldSettings);
    diskio::Facts file;
    QCOMPARE(diskio::factsOf(QString::fromLatin1(AliasFileName), &file), 0);
    // What the deleted meuip.txt's save left, on the inode now reused.
    const QByteArray written("5.1.1.1\r\n3\r\n");
    const QString journals = m_state.path() + QLatin1String("/corvisel");
    QVERIFY(QDir().mkpath(journals));
    const QString journal = journals + QStringLiteral("/journal-%1-%2").arg(file.device).arg(file.inode);
    const QByteArray identity = QByteArray::number(file.device) + ' ' + QByteArray::number(file.inode) + ' '
                                + QByteArray::number(OldSettings.size());
    ScratchFolder::write(journal, earlierFormat
                                      ? "corvisel journal 1\n" + identity + '\n' + OldSettings
                                      : "corvisel journal 2\n" + identity + ' ' + QByteArray::number(written.size())
                                            + '\n' + OldSettings + written);
    Scene next(false);
    QCOMPARE(ScratchFolder::read(AliasFileName), fresh);
    QCOMPARE(next.host.restored, QStringList());
    QCOMPARE(next.host.kept.size(), 1);
    QCOMPARE(ScratchFolder::read(QStringLiteral("aliases.txt.old")), OldSettings);
    QVERIFY(!QFile::exists(journal));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], ChildOption) == 0) {
#ifndef _WIN32
        const QByteArray user = qgetenv("CORVISEL_TEST_USER");
        if (!user.isEmpty()) {
            const uid_t id = user.toUInt();
            if (::setgroups(0, nullptr) != 0 || ::setresgid(id, id, id) != 0 || ::setresuid(id, id, id) != 0)
                return 100;
        }
#endif
        return childJob(app.arguments().mid(2));
    }
    TestSaveFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savefaults.moc"
