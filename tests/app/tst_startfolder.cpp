// The folder the program works in: the menu entry's per-user folder, the
// terminal's current folder.
#include <memory>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QStandardPaths>

#include "app/startfolder.h"
#include "appfixture.h"

using namespace corvisel;

namespace {

#ifndef _WIN32
// The arguments of the desktop entry's Exec line, the program name first.
QStringList desktopEntryArguments()
{
    // CORVISEL_DESKTOP_FILE is a compile-time string with the path of the entry, so the test reads
    // the real file and not a copy of its Exec line.
    QFile file(QStringLiteral(CORVISEL_DESKTOP_FILE));
    // A file that cannot be opened gives the same empty list as one without an Exec line. The
    // caller checks for the empty list and prints the path.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first line that starts with "Exec=" decides, and mid(5) drops those five characters. The
    // split knows spaces but no quoting: "Exec=corvisel --user-folder" gives "corvisel" and
    // "--user-folder".
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Exec="))
            return QString::fromUtf8(line.mid(5)).split(u' ', Qt::SkipEmptyParts);
    return {};
}

// The guest of table row 1 to 99 as the grid shows it.
QString guest(QWidget *window, int tableRow)
{
    // Model rows count from 0 while table rows count from 1, so table row 1 is index (0, 0). A
    // cell outside the model has no data and reads as an empty string, just like an empty cell.
    return findControl<QTableView>(window, "StringGrid1")->model()->index(tableRow - 1, 0).data().toString();
}
#endif

// click() runs the connected slots before it returns, so a test can look at the written files on
// the next line.
void click(QWidget *window, const char *button) { findControl<QAbstractButton>(window, button)->click(); }

// Sets or unsets an environment variable for one test, restored after.
class EnvVar
{
public:
    // Only takes note of the present state. m_had is kept beside the old value because qgetenv()
    // returns an empty array both for an unset variable and for one set to nothing.
    explicit EnvVar(const char *variable)
        : m_name(variable), m_had(qEnvironmentVariableIsSet(variable)), m_old(qgetenv(variable))
    {}
    // A variable that was unset before is removed again instead of being left empty, as code that
    // reads it may tell the two apart.
    ~EnvVar() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }
    void set(const QByteArray &value) { qputenv(m_name, value); }
    void unset() { qunsetenv(m_name); }

private:
    // The pointer is kept and the characters are not copied, so the name must outlive the object.
    // The string literals used here do.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The system's platform in place of the fixture's fake for one scope: these
// tests make real folders and enter them.
class SystemPlatform
{
public:
    // installPlatform() hands back the platform that was in place, and nullptr selects the
    // system's own. The returned pointer is what the destructor puts back.
    SystemPlatform() : fake(installPlatform(nullptr)) {}
    ~SystemPlatform() { installPlatform(fake); }
    // A copy would install the fake again at its own end, perhaps while another scope still needs
    // the system's platform.
    SystemPlatform(const SystemPlatform &) = delete;
    SystemPlatform &operator=(const SystemPlatform &) = delete;

private:
    // Borrowed, not owned: it is reinstalled but not deleted here, so it must outlive this object.
    Platform *fake;
};

// The real platform is in place for this one call. The result is computed before the local object
// is destroyed, so the fake is back by the time the caller checks anything.
bool enterRealStartFolder(const QStringList &arguments, QString *error)
{
    SystemPlatform system;
    return enterStartFolder(arguments, error);
}

// Asks for the folder's path under the same short swap of platforms as enterRealStartFolder(), so
// the two can be compared.
QString realUserFolder()
{
    SystemPlatform system;
    return userFolder();
}

} // namespace

// Each test runs with HOME pointing at a fresh temporary folder and XDG_DATA_HOME unset, so
// nothing touches the real user's data. Tests on the rules of the option use the fake platform
// through the fixture f; tests on real folders go through enterRealStartFolder() and
// realUserFolder(). Slots ending in _data supply the rows for the test of the same name.
class TestStartFolder : public AppTest
{
    Q_OBJECT

private slots:
    void init()
    {
        // This slot hides the one of the base class, so the base's set-up has to be called by
        // hand, and it comes first.
        AppTest::init();
        home = std::make_unique<QTemporaryDir>();
        // Both guards must exist before the variables are changed below, since their constructors
        // record the values to restore.
        homeVar = std::make_unique<EnvVar>("HOME");
        dataVar = std::make_unique<EnvVar>("XDG_DATA_HOME");
        // The environment holds bytes, so the path is converted with the encoding used for file
        // names.
        homeVar->set(QFile::encodeName(home->path()));
        // A session may define XDG_DATA_HOME itself. Without this line the default place below
        // HOME would not be the one under test.
        dataVar->unset();
    }
    void cleanup()
    {
        // The environment is restored before the temporary folder goes, so HOME does not name a
        // deleted folder in between. The base's clean-up runs last, mirroring init().
        dataVar.reset();
        homeVar.reset();
        // Destroying the QTemporaryDir removes the folder with everything a test made in it.
        home.reset();
        AppTest::cleanup();
    }

    void optionEntersThePlatformsUserFolder_data();
    void optionEntersThePlatformsUserFolder();
    void menuEntrySavesIntoTheUserFolder();
    void userFolderLocation_data();
    void userFolderLocation();
    void terminalKeepsTheCurrentFolder_data();
    void terminalKeepsTheCurrentFolder();
    void existingUserFolderIsKeptAsItIs();
    void folderThatCannotBeMadeIsReported_data();
    void folderThatCannotBeMadeIsReported();
    void userFolderOnWindows();

private:
    std::unique_ptr<QTemporaryDir> home;
    // Held by pointer so that init() and cleanup() decide when the old values are recorded and
    // restored, once per test row.
    std::unique_ptr<EnvVar> homeVar, dataVar;
};

// What the option does, with the fake platform's folder: entered once, or
// a refusal reported with the folder and the system's reason.
void TestStartFolder::optionEntersThePlatformsUserFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal");
    // True when the platform is asked to enter the folder, whether or not it agrees: the "refused"
    // row expects true here as well.
    QTest::addColumn<bool>("entered");
    QTest::addColumn<QString>("error");

    const QStringList option{"corvisel", "--user-folder"};
    QTest::newRow("no option") << QStringList{"corvisel"} << "" << false << "";
    QTest::newRow("option") << option << "" << true << "";
    // The option counts at a later place too, not just as the first argument after the program
    // name.
    QTest::newRow("option after another") << QStringList{"corvisel", "-x", "--user-folder"} << "" << true << "";
    // The folder as the system writes it: '\' between folders on Windows.
    QTest::newRow("refused") << option << "Permission denied" << true
                             << "Corvisel cannot use the folder \""
                                    + QDir::toNativeSeparators(QStringLiteral("/home/fake/.local/share/corvisel"))
                                    + "\" for its files: Permission denied.";
    // The fake would refuse, but without the option it is not asked, so the call succeeds with no
    // message.
    QTest::newRow("no option, not asked") << QStringList{"corvisel"} << "Permission denied" << false << "";
}

void TestStartFolder::optionEntersThePlatformsUserFolder()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    QFETCH(bool, entered);
    QFETCH(QString, error);
    // An empty refusal lets the fake accept the folder; any other text is the reason it gives.
    f->folderRefusal = refusal;
    QString message;
    // The expected return value follows from the message: success goes with an empty one, failure
    // with a filled one.
    QCOMPARE(enterStartFolder(arguments, &message), error.isEmpty());
    QCOMPARE(message, error);
    // Comparing the whole list also catches a second attempt to enter the folder, not just a
    // missing one.
    QCOMPARE(f->enteredFolders, entered ? QStringList{f->userFolderPath} : QStringList());
}

// Runs the way from the menu entry to the saved files: the arguments come from the entry itself,
// the folder is entered for real, then the window is started and used. An entry that lost its
// option would fail here.
void TestStartFolder::menuEntrySavesIntoTheUserFolder()
{
#ifdef _WIN32
    QSKIP("Linux only: the desktop menu entry");
#else
    // Started from the menu in a folder that holds a shell's alias file:
    // that file is neither shown nor rewritten, and the save lands in the
    // per-user folder.
    const QByteArray shellAliases = "alias ll='ls -l'\nalias la='ls -A'\n";
    // The name is relative, so the file lands in the folder that is current before the start
    // folder is entered.
    AppFixture::write("aliases.txt", shellAliases);
    // Noted now, because entering the user's folder changes the current path and the launcher's
    // folder is checked again at the end.
    const QString launcherFolder = QDir::currentPath();

    const QStringList arguments = desktopEntryArguments();
    // An unreadable entry or one without an Exec line ends the test here, with the path as the
    // message, before first() is used on an empty list.
    QVERIFY2(!arguments.isEmpty(), CORVISEL_DESKTOP_FILE);
    QCOMPARE(arguments.first(), QStringLiteral("corvisel"));
    QString error;
    QVERIFY(enterRealStartFolder(arguments, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // The window is created after the folder change, as it looks for its files in the current
    // folder.
    TFormAliases *w = f->start(false);
    // An empty first row shows that the shell's alias lines were not taken for address pairs.
    QCOMPARE(guest(w, 1), QString());
    findControl<QLineEdit>(w, "mscIPConvidado")->setText(QStringLiteral("5.9.9.9"));
    click(w, "btnNovoIP");
    click(w, "btnGravar");

    const QString expected = home->path() + QStringLiteral("/.local/share/corvisel");
    QCOMPARE(QDir::currentPath(), expected);
    QVERIFY(AppFixture::read(expected + QStringLiteral("/aliases.txt")).startsWith("5.9.9.9 "));
    QVERIFY(QFileInfo::exists(expected + QStringLiteral("/meuip.txt")));
    // The old file must be the same byte for byte, and the next check makes sure no second file
    // appeared beside it.
    QCOMPARE(AppFixture::read(launcherFolder + QStringLiteral("/aliases.txt")), shellAliases);
    QVERIFY(!QFileInfo::exists(launcherFolder + QStringLiteral("/meuip.txt")));
#endif
}

void TestStartFolder::userFolderLocation_data()
{
    // A marker is needed because an empty value is a case of its own, tested in the row after the
    // unset one.
    QTest::addColumn<QByteArray>("dataHome"); // "<unset>", or relative to the temporary home
    QTest::addColumn<QString>("expected");    // relative to the temporary home

    QTest::newRow("XDG_DATA_HOME unset") << QByteArray("<unset>") << ".local/share/corvisel";
    QTest::newRow("XDG_DATA_HOME empty") << QByteArray("") << ".local/share/corvisel";
    QTest::newRow("XDG_DATA_HOME set") << QByteArray("/my data") << "my data/corvisel";
    // None of a, b and c exists in the fresh home, so entering the folder has to make the whole
    // chain.
    QTest::newRow("XDG_DATA_HOME nested, missing parents") << QByteArray("/a/b/c") << "a/b/c/corvisel";
    // The XDG rules call for absolute paths, so a relative value counts as if the variable were
    // not set.
    QTest::newRow("XDG_DATA_HOME relative: ignored") << QByteArray("relative") << ".local/share/corvisel";
}

void TestStartFolder::userFolderLocation()
{
#ifdef _WIN32
    QSKIP("Linux only: the XDG base directories (on Windows: userFolderOnWindows)");
#else
    QFETCH(QByteArray, dataHome);
    QFETCH(QString, expected);
    // Absolute values are moved under the temporary home: "/a/b/c" becomes the home path followed
    // by "/a/b/c". The empty and the relative value are passed on untouched, since their form is
    // what the row tests.
    if (dataHome == "<unset>")
        dataVar->unset();
    else if (dataHome.startsWith('/'))
        dataVar->set(QFile::encodeName(home->path()) + dataHome);
    else
        dataVar->set(dataHome);
    const QString folder = home->path() + u'/' + expected;

    // The path is checked before the folder is entered, so naming the folder must work while it
    // does not exist yet.
    QCOMPARE(realUserFolder(), folder);
    QString error;
    QVERIFY(enterRealStartFolder({QStringLiteral("corvisel"), QString::fromLatin1(userFolderOption)}, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(QDir::currentPath(), folder);
    // The user's pairs are nobody else's business.
    QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    // Holds for each row, but matters for the relative one: the ignored value must not leave a
    // folder behind under the home.
    QVERIFY(!QFileInfo::exists(home->path() + QStringLiteral("/relative")));
#endif
}

void TestStartFolder::terminalKeepsTheCurrentFolder_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no argument") << QStringList{"corvisel"};
    QTest::newRow("unknown argument") << QStringList{"corvisel", "--other"};
    // The option has to be the whole argument; an argument that merely contains its text does not
    // count.
    QTest::newRow("option as a value") << QStringList{"corvisel", "x--user-folder"};
}

void TestStartFolder::terminalKeepsTheCurrentFolder()
{
    QFETCH(QStringList, arguments);
    const QString before = QDir::currentPath();
    QString error;
    // Leaving the folder alone counts as success, so the call returns true although nothing was
    // entered.
    QVERIFY(enterRealStartFolder(arguments, &error));
    QCOMPARE(QDir::currentPath(), before);
    // The default user folder would lie below .local, so its absence shows that nothing was made
    // on the way.
    QVERIFY(!QFileInfo::exists(home->path() + QStringLiteral("/.local")));

    // The files go where the program was started.
    click(f->start(false), "btnGravar");
    QVERIFY(QFileInfo::exists(before + QStringLiteral("/meuip.txt")));
}

void TestStartFolder::existingUserFolderIsKeptAsItIs()
{
#ifdef _WIN32
    QSKIP("Linux only: the XDG base directories and permission bits");
#else
    const QString folder = home->path() + QStringLiteral("/.local/share/corvisel");
    // The folder is made by the test first, so that entering it meets an existing one with its own
    // permissions and contents.
    QVERIFY(QDir().mkpath(folder));
    // Read and execute for the group differ from what a newly made folder gets. Had entering the
    // folder reset the permissions, the ReadGroup check below would fail.
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
    AppFixture::write(folder + QStringLiteral("/aliases.txt"), "5.1.1.1 5.1.2.1\r\n");
    QString error;
    QVERIFY(enterRealStartFolder({"corvisel", "--user-folder"}, &error));
    QCOMPARE(QDir::currentPath(), folder);
    QVERIFY(QFileInfo(folder).permissions() & QFileDevice::ReadGroup);
    // The pair written above is loaded from the kept folder, and its first address is the guest in
    // row 1.
    QCOMPARE(guest(f->start(false), 1), QStringLiteral("5.1.1.1"));
#endif
}

void TestStartFolder::folderThatCannotBeMadeIsReported_data()
{
    QTest::addColumn<QByteArray>("blocker"); // a regular file at this place, under the temporary home
    QTest::addColumn<QByteArray>("dataHome");
    // The three rows put a plain file at the data folder, at the program's own folder in it, and
    // at a parent of the data folder. Each one stops the path from being made at a different step.
    QTest::newRow("data folder is a file") << QByteArray("/data") << QByteArray("/data");
    QTest::newRow("corvisel is a file") << QByteArray("/data/corvisel") << QByteArray("/data");
    QTest::newRow("a parent is a file") << QByteArray("/x") << QByteArray("/x/y");
}

void TestStartFolder::folderThatCannotBeMadeIsReported()
{
#ifdef _WIN32
    QSKIP("Linux only: the XDG base directories");
#else
    QFETCH(QByteArray, blocker);
    QFETCH(QByteArray, dataHome);
    const QString blockerPath = home->path() + QString::fromLatin1(blocker);
    // Makes the folders above the blocker: for "/data/corvisel" that is data, while for "/x" it is
    // the home, which exists already.
    QVERIFY(QDir().mkpath(QFileInfo(blockerPath).path()));
    AppFixture::write(blockerPath, "not a folder");
    dataVar->set(QFile::encodeName(home->path()) + dataHome);

    const QString before = QDir::currentPath();
    QString error;
    QVERIFY(!enterRealStartFolder({"corvisel", "--user-folder"}, &error));
    // A failed attempt must leave the program where it was, not in some folder half way down the
    // path.
    QCOMPARE(QDir::currentPath(), before);
    // The message has to name the folder that was tried; the system's reason is left open because
    // it differs between the rows.
    QVERIFY2(error.contains(realUserFolder()), qPrintable(error));
    // The file in the way is the user's, so it must be neither replaced nor emptied.
    QCOMPARE(AppFixture::read(blockerPath), QByteArray("not a folder"));
#endif
}

// On Windows the option leads to the user's local application data folder
// (in Qt's test mode a scratch folder stands in for it).
void TestStartFolder::userFolderOnWindows()
{
#ifndef _WIN32
    QSKIP("Windows only: the local application data folder");
#else
    QStandardPaths::setTestModeEnabled(true);
    // A failing check returns from the function at once. The guard still switches the test mode
    // off then, so later tests see the normal folders.
    auto restore = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(!data.isEmpty());
    QCOMPARE(realUserFolder(), data + QStringLiteral("/corvisel"));
    QString error;
    QVERIFY2(enterRealStartFolder({"corvisel", "--user-folder"}, &error), qPrintable(error));
    QCOMPARE(QDir::currentPath(), realUserFolder());
    click(f->start(false), "btnGravar");
    QVERIFY(QFileInfo::exists(realUserFolder() + QStringLiteral("/meuip.txt")));
    QDir::setCurrent(QDir::tempPath()); // Windows removes no folder in use
    // The test mode is still on here, as the guard runs at the end of the scope, so this names the
    // scratch folder.
    QDir(realUserFolder()).removeRecursively();
#endif
}

QTEST_MAIN(TestStartFolder)
#include "tst_startfolder.moc"
