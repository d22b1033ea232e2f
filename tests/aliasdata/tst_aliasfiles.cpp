/*
 * Checks how the alias and settings files are cut into lines, loaded into a table and a settings
 * object, and saved back, and what must stay unchanged when a step fails. Each test row gets a new
 * scratch folder as the current directory, so the relative file names reach its own files. Tests
 * of loading and saving build a RecordingHost and an AliasFiles over the shared table and
 * settings, run load or save, then compare the table, the recorded window calls and the bytes on
 * disk. Faults that need a process limit or could hang run in a forked child, which reports
 * through its exit code.
 */
#include <QtTest>

#include <memory>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "aliasdata/aliasfiles.h"
#include "aliasdata/scratchfolder.h"
#include "aliasdata/testhost.h"

using namespace corvisel;

using Lines = QList<Text>;
// Lets addColumn and QFETCH carry a list of texts as a test column.
Q_DECLARE_METATYPE(Lines)

namespace {

// A file of the current folder as messages name it.
QString absolute(const QString &name) { return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name)); }

// The rows 1..99 as "guest|destination" for the rows that hold anything.
QStringList rows(const AliasTable &table)
{
    // Row 0 holds the headings and is left out. The row number is part of the text, so a gap
    // shows: pairs in rows 1 and 3 give "1:a|1" and "3:b|2".
    QStringList out;
    for (int row = 1; row <= AliasTable::LastRow; ++row) {
        if (table.guest(row).isEmpty() && table.destination(row).isEmpty())
            continue;
        // The two texts go in through one arg call, which replaces both markers at once; a "%3"
        // inside a guest is therefore not taken for the destination's place.
        out << QStringLiteral("%1:%2|%3")
                   .arg(row)
                   .arg(QString::fromLatin1(table.guest(row)), QString::fromLatin1(table.destination(row)));
    }
    return out;
}

// The whole text cut into lines at once: what the chunked reader must match.
Lines splitWhole(const QByteArray &bytes, int maxLines)
{
    // A limit of -1 means no limit. finish tells the splitter that no more bytes follow, which is
    // what lets a last line without a break count as a line.
    LineSplitter splitter(maxLines);
    splitter.feed(bytes.constData(), bytes.size());
    splitter.finish();
    return splitter.lines();
}

} // namespace

// One object runs all the tests, so whatever a row leaves in the members would reach the next one
// if init did not renew them. Hosts and AliasFiles objects are locals of the tests and work on
// m_table and m_settings by reference.
class TestAliasFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splitLines_data();
    void splitLines();
    void readLinesMatchesWholeText_data();
    void readLinesMatchesWholeText();
    void readLinesMissingAndUnreadable();
    void parseAliasLine_data();
    void parseAliasLine();

    void loadWithoutFiles();
    void loadSettings_data();
    void loadSettings();
    void skinFallback_data();
    void skinFallback();
    void loadOrder();
    void loadAliases_data();
    void loadAliases();
    void loadUnreadableAliasFile();

    void saveWritesBothFormats();
    void saveMovesPairsUpAndReloads();
    void saveEmptyTable();
    void linesPastTheTableAreKept_data();
    void linesPastTheTableAreKept();
    void failedSaveKeepsFiles_data();
    void failedSaveKeepsFiles();
    void saveKeepsSymlinkAndPermissions();

    void fileSizeLimitKeepsFiles();
    void failedLoadBlocksSave_data();
    void failedLoadBlocksSave();
    void specialFiles_data();
    void specialFiles();
    void folderNameAsBytes_data();
    void folderNameAsBytes();
    void currentFolderDeleted();

private:
    void fillTable();

    // Held by pointer so that its life can end between tests: the destructor goes back to the
    // previous current directory, and the folder is then removed.
    std::unique_ptr<ScratchFolder> m_folder;
    AliasTable m_table;
    Settings m_settings;
};

void TestAliasFiles::init()
{
    // Made before anything else in a test, because the file names used afterwards are relative to
    // the current directory this sets.
    m_folder = std::make_unique<ScratchFolder>();
    m_table = AliasTable();
    m_settings = Settings();
}

// The pointer must be empty before the next init. make_unique builds the new folder before the old
// one is released, so the new one would remember the old folder as its previous directory, and the
// old one's destructor would then move the process out of the new folder.
void TestAliasFiles::cleanup() { m_folder.reset(); }

// Puts a stale pair in each row but the headings, so that a test can tell rows a load cleared from
// rows it never touched.
void TestAliasFiles::fillTable()
{
    for (int row = 1; row <= AliasTable::LastRow; ++row) {
        m_table.setGuest(row, "old");
        m_table.setDestination(row, "old");
    }
}

// ---------------------------------------------------------------------------
// Line rules

void TestAliasFiles::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<Lines>("lines");

    // No bytes give no line at all, while a lone break further down gives one empty line.
    QTest::newRow("empty") << QByteArray() << -1 << Lines{};
    QTest::newRow("one line, no break") << QByteArray("a") << -1 << Lines{"a"};
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << -1 << Lines{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << -1 << Lines{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << -1 << Lines{"a", "b"};
    QTest::newRow("mixed, last without break") << QByteArray("a\r\nb\rc\nd") << -1 << Lines{"a", "b", "c", "d"};
    QTest::newRow("only a break") << QByteArray("\r\n") << -1 << Lines{""};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx") << -1 << Lines{"", "", "x"};
    // Only CR followed by LF is a single break. In the other order each ends a line, so an empty
    // line stands between a and b.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << -1 << Lines{"a", "", "b"};
    // The first CR ends "a" by itself; the second joins the LF as one break and ends an empty
    // line. That makes two breaks, not three.
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\nb") << -1 << Lines{"a", "", "b"};
    // The length 9 is passed because the constructor would otherwise stop at the NUL itself. The
    // NUL ends line "b", and neither "c" nor "d" is seen.
    QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 9) << -1 << Lines{"a", "b"};
    // The NUL comes straight after a break, where no line has begun, so no empty line is added
    // after "a".
    QTest::newRow("NUL after a break") << QByteArray("a\r\n\0\r\nd", 7) << -1 << Lines{"a"};
    QTest::newRow("only a NUL") << QByteArray(1, '\0') << -1 << Lines{};
    QTest::newRow("no BOM handling") << QByteArray("\xEF\xBB\xBFx") << -1 << Lines{"\xEF\xBB\xBFx"};
    QTest::newRow("tabs and spaces kept") << QByteArray(" \ta \r\n") << -1 << Lines{" \ta "};
    QTest::newRow("limit") << QByteArray("1\r\n2\r\n3\r\n4\r\n5\r\n") << 4 << Lines{"1", "2", "3", "4"};
    // Three breaks use up the limit of 3 with empty lines, so "x" is not reached.
    QTest::newRow("limit counts empty lines") << QByteArray("\n\n\nx\ny") << 3 << Lines{"", "", ""};
    QTest::newRow("limit not reached") << QByteArray("1\r\n2") << 4 << Lines{"1", "2"};
}

void TestAliasFiles::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    QFETCH(Lines, lines);
    QCOMPARE(splitWhole(bytes, maxLines), lines);
}

// Reading a file chunk by chunk gives what cutting the whole text gives,
// wherever a break falls against the chunk boundaries.
void TestAliasFiles::readLinesMatchesWholeText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLines");

    const int chunk = 64 * 1024;
    // The shift moves the break against the 64 KiB boundary. At -2 the CR LF pair just fits in the
    // first chunk; at -1 the CR is its last byte and the LF opens the next; at 0 the pair opens
    // the second chunk; at 1 it comes a byte later.
    for (int shift : {-2, -1, 0, 1}) {
        const QByteArray head(chunk + shift, 'x');
        QTest::addRow("CR LF across boundary %d", shift) << head + "\r\nb\r\nc" << -1;
        QTest::addRow("lone CR at boundary %d", shift) << head + "\rb" << -1;
        QTest::addRow("NUL at boundary %d", shift) << head + QByteArray("\0\r\nb", 4) << -1;
        // With a limit of 1 the CR already completes the last wanted line, and the LF that belongs
        // to it may not have been read yet.
        QTest::addRow("CR LF across boundary %d, limit 1", shift) << head + "\r\n\r\nc" << 1;
        QTest::addRow("CR LF across boundary %d, limit 2", shift) << head + "\r\n\r\nc" << 2;
    }
    QByteArray many;
    // The breaks take turns: CR LF for i = 0, LF for 1, CR for 2, then again. Each line starts
    // with "5", so a lone CR never meets an LF by accident and the count stays at 20000. The text
    // comes to about 235 KB, enough to cross three chunk boundaries.
    for (int i = 0; i < 20000; ++i)
        many += "5.1.2." + QByteArray::number(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
    QTest::newRow("many lines, all") << many << -1;
    QTest::newRow("many lines, 99") << many << 99;
    QTest::newRow("line over three chunks") << QByteArray(3 * chunk + 5, 'y') + "\nz" << -1;

    // Lines of more than a mebibyte are fetched in one piece at the end.
    const QByteArray huge(2 * 1024 * 1024 + 3, 'y');
    // Exactly 64 KiB, ending in CR. Whether the break is CR alone or CR LF shows only in the next
    // chunk, which one row starts with an LF and another with the huge line itself.
    const QByteArray crAtEnd = QByteArray(chunk - 1, 'x') + '\r';
    QTest::newRow("huge line, then more") << "a\r\n" + huge + "\r\nb\n" + huge + 'c' << -1;
    QTest::newRow("huge line, no break at the end") << "a\n" + huge << -1;
    QTest::newRow("huge line ended by NUL") << "a\n" + huge + QByteArray("\0b\nc", 4) << -1;
    QTest::newRow("huge line after CR LF across boundary") << crAtEnd + '\n' + huge + "\rz" << -1;
    QTest::newRow("huge line after lone CR at boundary") << crAtEnd + huge + "\n\nz" << -1;
    // The third huge line lies past the limit and must not appear in the result.
    QTest::newRow("huge lines, limit 2") << huge + "\r\n" + huge + "\r\n" + huge << 2;
    // 1048576 and 1048577 bytes: the longest line that is not over a mebibyte and the shortest one
    // that is.
    QTest::newRow("mebibyte line") << QByteArray(1024 * 1024, 'm') + "\n" + QByteArray(1024 * 1024 + 1, 'n') << -1;
}

void TestAliasFiles::readLinesMatchesWholeText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLines);
    ScratchFolder::write("lines.txt", bytes);
    // The old entry must be gone afterwards: readTracked replaces the list and does not append to
    // it.
    Lines lines{"stale"};
    QVERIFY(readTracked("lines.txt", maxLines, &lines));
    QCOMPARE(lines, splitWhole(bytes, maxLines));
}

void TestAliasFiles::readLinesMissingAndUnreadable()
{
    Lines lines{"stale"};
    // A missing file is an ordinary answer, false with an emptied list. A path that exists but
    // cannot be read throws instead, as the two cases after this show.
    QVERIFY(!readTracked("missing.txt", -1, &lines));
    QVERIFY(lines.isEmpty());

    QVERIFY(QDir().mkdir("folder.txt"));
    try {
        readTracked("folder.txt", -1, &lines);
        QFAIL("a folder was read as a file");
    } catch (const FileError &e) {
        // The message names the file by its absolute path in native form and ends with the
        // system's reason.
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Cannot open file \"%1\". Is a directory").arg(absolute("folder.txt")));
    }

    ScratchFolder::write("secret.txt", "x\r\n");
    QVERIFY(QFile::setPermissions("secret.txt", QFileDevice::WriteOwner));
    // Root reads files whatever their permission bits say, so a real open decides whether this
    // case can be checked here.
    if (QFile("secret.txt").open(QIODevice::ReadOnly))
        QSKIP("this user reads files without read permission (root, or any user on Windows)");
    try {
        readTracked("secret.txt", -1, &lines);
        QFAIL("an unreadable file was read");
    } catch (const FileError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Cannot open file \"%1\". Permission denied").arg(absolute("secret.txt")));
    }
}

void TestAliasFiles::parseAliasLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("guest");
    QTest::addColumn<QByteArray>("destination");

    // The first space cuts the line and is dropped; what stands before it is the guest, what
    // follows is the destination.
    QTest::newRow("pair") << QByteArray("5.0.0.1 5.0.0.9") << QByteArray("5.0.0.1") << QByteArray("5.0.0.9");
    QTest::newRow("guest and one space") << QByteArray("5.0.0.1 ") << QByteArray("5.0.0.1") << QByteArray();
    // Without a space the whole line is the destination and the guest stays empty. The tab at the
    // end is trimmed off.
    QTest::newRow("no space") << QByteArray("5.0.0.9\t") << QByteArray() << QByteArray("5.0.0.9");
    // The cut falls at the very first byte, so the guest is empty and the later space stays inside
    // the destination.
    QTest::newRow("leading space") << QByteArray(" 5.0.0.1 5.0.0.9") << QByteArray() << QByteArray("5.0.0.1 5.0.0.9");
    QTest::newRow("spaces only") << QByteArray("   ") << QByteArray() << QByteArray();
    QTest::newRow("further spaces") << QByteArray("a b c  ") << QByteArray("a") << QByteArray("b c");
    // A tab does not cut, but it is trimmed at the ends: "\ta\tb" becomes "a\tb", with the inner
    // tab kept.
    QTest::newRow("tab is no cut") << QByteArray("\ta\tb c") << QByteArray("a\tb") << QByteArray("c");
}

void TestAliasFiles::parseAliasLine()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, guest);
    QFETCH(QByteArray, destination);
    // Both start filled, so an empty result shows that the function cleared the text and did not
    // merely leave it alone.
    Text g = "x", d = "x";
    // Qualified because the slot of the same name hides the free function inside this class.
    corvisel::parseAliasLine(line, &g, &d);
    QCOMPARE(g, guest);
    QCOMPARE(d, destination);
}

// ---------------------------------------------------------------------------
// Loading

void TestAliasFiles::loadWithoutFiles()
{
    fillTable();
    // The arguments are column and row: column 0 is the guest, column 1 the destination, and row 0
    // the headings.
    m_table.setCell(0, 0, "heading");
    m_settings.languageCode = 1;
    m_settings.reservedLine = "r";
    m_settings.skinIndex = 6;
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);

    files.load();

    // The language and the reserved line go back to their defaults, 3 and empty, even though there
    // is no file to read them from.
    QCOMPARE(m_settings.languageCode, 3);
    QCOMPARE(m_settings.reservedLine, Text());
    QCOMPARE(m_settings.skinIndex, 6); // no settings file: left alone
    QCOMPARE(host.field, Text("0.0.0.0"));
    // Without a settings file neither the address nor the skin is handed to the window; the texts
    // are still put in place once.
    QCOMPARE(host.calls, QStringList{"applyLanguage(3)"});
    QCOMPARE(rows(m_table), QStringList());
    QCOMPARE(m_table.cell(0, 0), texts::loaderGuestHeading());
    QCOMPARE(m_table.cell(1, 0), texts::loaderDestinationHeading());
}

void TestAliasFiles::loadSettings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("reserved");
    QTest::addColumn<int>("skin");

    // The host's field starts with this value, so a row that expects it says that the load did not
    // set the address.
    const QByteArray unset("0.0.0.0");
    QTest::newRow("example") << QByteArray("5.12.34.56\r\n1\r\n\r\n4\r\n") << QByteArray("5.12.34.56") << 1
                             << QByteArray() << 4;
    // Lines that are missing count as unreadable numbers: the language becomes 3 and the skin 0.
    QTest::newRow("one line") << QByteArray("5.12.34.56") << QByteArray("5.12.34.56") << 3 << QByteArray() << 0;
    // An empty file is not the same as none: the skin goes to 0 here, while without a file it
    // keeps its value.
    QTest::newRow("empty file") << QByteArray() << unset << 3 << QByteArray() << 0;
    QTest::newRow("only a NUL") << QByteArray(1, '\0') << unset << 3 << QByteArray() << 0;
    QTest::newRow("language 2") << QByteArray("a\r\n2") << QByteArray("a") << 2 << QByteArray() << 0;
    QTest::newRow("language, leading space") << QByteArray("a\r\n 2") << QByteArray("a") << 2 << QByteArray() << 0;
    // Blanks before the number are accepted, as the row above shows, but one after it makes the
    // line no integer, and the language falls back to 3.
    QTest::newRow("language, trailing space") << QByteArray("a\r\n2 ") << QByteArray("a") << 3 << QByteArray() << 0;
    QTest::newRow("language as a word") << QByteArray("a\r\ntwo") << QByteArray("a") << 3 << QByteArray() << 0;
    QTest::newRow("language 7 held") << QByteArray("a\r\n7") << QByteArray("a") << 7 << QByteArray() << 0;
    // Both "$" and "0x" mark hexadecimal, so $2 is 2 and 0x1F is 31.
    QTest::newRow("language hex") << QByteArray("a\r\n$2\r\n\r\n0x1F") << QByteArray("a") << 2 << QByteArray() << 31;
    QTest::newRow("negative values") << QByteArray("a\r\n-1\r\n\r\n-5") << QByteArray("a") << -1 << QByteArray() << -5;
    // 2147483648 is one more than a signed 32-bit number can hold. It is refused and not wrapped
    // to a negative value, so the defaults 3 and 0 apply.
    QTest::newRow("out of range") << QByteArray("a\r\n2147483648\r\n\r\n99999999999") << QByteArray("a") << 3
                                  << QByteArray() << 0;
    // A first line of blanks leaves the address unset, yet it still counts as a line: the 1 after
    // it is the language.
    QTest::newRow("first line spaces only") << QByteArray("  \t\r\n1") << unset << 1 << QByteArray() << 0;
    // The address keeps its outer spaces, unlike the reserved line, which loses them two rows
    // further down.
    QTest::newRow("first line kept untrimmed")
        << QByteArray("  5.1.2.3 \r\n1") << QByteArray("  5.1.2.3 ") << 1 << QByteArray() << 0;
    QTest::newRow("reserved trimmed") << QByteArray("a\r\n1\r\n  keep me \t\r\n2") << QByteArray("a") << 1
                                      << QByteArray("keep me") << 2;
    QTest::newRow("lines after the fourth")
        << QByteArray("a\r\n1\r\nr\r\n2\r\n9\r\n9") << QByteArray("a") << 1 << QByteArray("r") << 2;
    QTest::newRow("LF only") << QByteArray("a\n2\nr\n3\n") << QByteArray("a") << 2 << QByteArray("r") << 3;
    QTest::newRow("CR only") << QByteArray("a\r2\rr\r3\r") << QByteArray("a") << 2 << QByteArray("r") << 3;
    // The NUL ends the text inside the third line: the reserved line is "r", and the 3 after it is
    // never seen, so the skin is 0.
    QTest::newRow("NUL in third line") << QByteArray("a\r\n2\r\nr\0x\r\n3", 12) << QByteArray("a") << 2
                                       << QByteArray("r") << 0;
    // The second line is no integer, so the language is 3. Bytes above 127 pass through the
    // address and the reserved line unchanged.
    QTest::newRow("binary garbage") << QByteArray("\x01\xff\x80\r\n\x02\x03\r\n\xfe") << QByteArray("\x01\xff\x80") << 3
                                    << QByteArray("\xfe") << 0;
}

void TestAliasFiles::loadSettings()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, field);
    QFETCH(int, language);
    QFETCH(QByteArray, reserved);
    QFETCH(int, skin);

    ScratchFolder::write(SettingsFileName, file);
    // Neither 9 nor "stale" is expected by a data row, so a value the load forgot to set cannot
    // pass unnoticed.
    m_settings.skinIndex = 9;
    m_settings.reservedLine = "stale";
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();

    QCOMPARE(host.field, field);
    QCOMPARE(m_settings.languageCode, language);
    QCOMPARE(m_settings.reservedLine, reserved);
    QCOMPARE(m_settings.skinIndex, skin);
    // A settings file that exists applies the skin exactly once, even when its fourth line is
    // missing, and the language texts are put in place once too.
    QCOMPARE(host.count("applySkin"), 1);
    QCOMPARE(host.count("applyLanguage"), 1);
}

// A skin that cannot be applied falls back to the first skin; so does a
// fourth line that is no integer.
void TestAliasFiles::skinFallback_data()
{
    QTest::addColumn<QByteArray>("fourthLine");
    QTest::addColumn<bool>("skinThrows");
    QTest::addColumn<QStringList>("skinCalls");

    QTest::newRow("applied") << QByteArray("4") << false << QStringList{"applySkin(4,reserved=)"};
    // Skin 4 is tried and throws; the load catches that and applies skin 0, so two calls are
    // recorded and the error does not reach the caller.
    QTest::newRow("throws") << QByteArray("4") << true
                            << QStringList{"applySkin(4,reserved=)", "applySkin(0,reserved=)"};
    QTest::newRow("no integer") << QByteArray("four") << false << QStringList{"applySkin(0,reserved=)"};
    QTest::newRow("missing") << QByteArray() << false << QStringList{"applySkin(0,reserved=)"};
}

void TestAliasFiles::skinFallback()
{
    QFETCH(QByteArray, fourthLine);
    QFETCH(bool, skinThrows);
    QFETCH(QStringList, skinCalls);

    // An empty fourthLine leaves the file ending after the reserved line's break, which is the
    // case of a missing fourth line.
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n1\r\nr\r\n" + fourthLine);
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    if (skinThrows)
        host.failingSkin = [](qint32 index) { return index != 0; };
    files.load();

    QStringList calls = host.calls.filter("applySkin");
    QCOMPARE(calls, skinCalls);
    // The index stays 4 only when one call was enough and the line really said 4. After a throw
    // there were two calls, and the index must have become 0 to match the skin in use.
    QCOMPARE(m_settings.skinIndex, skinCalls.size() == 1 && fourthLine == "4" ? 4 : 0);
    QCOMPARE(m_settings.reservedLine, Text("r"));
}

// The first line, then the language, the skin, the reserved line, the
// texts, and the aliases last.
void TestAliasFiles::loadOrder()
{
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n2\r\nr\r\n3\r\n");
    ScratchFolder::write(AliasFileName, "a b\r\n");
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    // Changes to row 1 go into the host's own list, so the filling of the table and the calls to
    // the window can be compared as one sequence.
    m_table.setObserver([&](int, int row) {
        if (row == 1)
            host.calls << QStringLiteral("row 1");
    });
    files.load();
    QCOMPARE(host.calls,
             (QStringList{"setLocalAddress(5.1.1.1)", "applySkin(3,reserved=)", "applyLanguage(2)", "row 1", "row 1"}));
    // The file's "r" is there by the end, though it was still missing from the recorded skin call:
    // the reserved line is set after the skin is applied.
    QCOMPARE(m_settings.reservedLine, Text("r"));
}

void TestAliasFiles::loadAliases_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("one pair") << QByteArray("5.0.0.1 5.0.0.9\r\n") << QStringList{"1:5.0.0.1|5.0.0.9"};
    // A blank line is not skipped: it leaves row 2 empty and "b 2" goes to row 3.
    QTest::newRow("empty line keeps its row") << QByteArray("a 1\r\n\r\nb 2") << QStringList{"1:a|1", "3:b|2"};
    // The third line holds spaces only and leaves row 3 empty. In "x  y z " the first space cuts;
    // the second and the last are trimmed, which leaves "y z".
    QTest::newRow("no space, leading space, spaces only")
        << QByteArray("5.0.0.9\n 5.0.0.8\n   \nx  y z \n") << QStringList{"1:|5.0.0.9", "2:|5.0.0.8", "4:x|y z"};
    QTest::newRow("guest without destination") << QByteArray("a \r\n") << QStringList{"1:a|"};
    QTest::newRow("only a NUL") << QByteArray(1, '\0') << QStringList();
    // The NUL cuts the second line down to "b". With no space left in it, that is a destination
    // without a guest, and the third line is not loaded.
    QTest::newRow("NUL mid-file") << QByteArray("a 1\r\nb\0 2\r\nc 3", 14) << QStringList{"1:a|1", "2:|b"};
    // The bytes 1 and 2 after the space are trimmed like blanks, so the first row has an empty
    // destination. The lone CR then starts the second row.
    QTest::newRow("binary garbage") << QByteArray("\xff\xfe \x01\x02\r\x80")
                                    << QStringList{QString::fromLatin1("1:\xff\xfe|"), QString::fromLatin1("2:|\x80")};

    QByteArray many;
    QStringList expected;
    // 150 lines against 99 rows: g99 is the last pair expected, and the later ones must not spill
    // into the table or stop the load.
    for (int i = 1; i <= 150; ++i) {
        many += "g" + QByteArray::number(i) + " d" + QByteArray::number(i) + "\r\n";
        if (i <= 99)
            expected << QStringLiteral("%1:g%1|d%1").arg(i);
    }
    QTest::newRow("lines after the 99th ignored") << many << expected;

    const QByteArray longLine(1 << 20, '7');
    QTest::newRow("long line") << "a " + longLine + "\r\nb c"
                               << QStringList{"1:a|" + QString::fromLatin1(longLine), "2:b|c"};
    // Lines of more than 8 MiB stay in a mapping of the file; where they
    // are cut was noted while they were read.
    const QByteArray mapped(9 << 20, '8');
    // The cut is at the first byte and the closing space is trimmed, so the 9 MiB between them
    // become the destination alone.
    QTest::newRow("mapped line, space at the end") << "x\r\n " + mapped + " \r\n"
                                                   << QStringList{"1:|x", "2:|" + QString::fromLatin1(mapped)};
    // The leading tab is trimmed off the guest and the first space cuts it after 9 MiB; the later
    // space belongs to the destination, "y " and another 9 MiB.
    QTest::newRow("mapped line, space inside")
        << "\t" + mapped + " y " + mapped + "\n"
        << QStringList{"1:" + QString::fromLatin1(mapped) + "|y " + QString::fromLatin1(mapped)};
    QTest::newRow("mapped line, no space") << mapped << QStringList{"1:|" + QString::fromLatin1(mapped)};
}

void TestAliasFiles::loadAliases()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, rows);
    // Rows the file does not fill start out with "old" pairs, so they match the expected list only
    // if the load clears them.
    fillTable();
    ScratchFolder::write(AliasFileName, file);
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    // The leading :: reaches the helper function, because the fetched variable has the same name.
    QCOMPARE(::rows(m_table), rows);
}

// A file that exists but cannot be read ends the load there: the steps
// before it stay done, the later ones are skipped.
void TestAliasFiles::loadUnreadableAliasFile()
{
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n1\r\n");
    QVERIFY(QDir().mkdir(AliasFileName));
    fillTable();
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    // The settings were read before the alias file failed, so the checks below find the address
    // and language 1 in place.
    QVERIFY_THROWS_EXCEPTION(FileError, files.load());
    QCOMPARE(host.field, Text("5.1.1.1"));
    QCOMPARE(m_settings.languageCode, 1);
    QCOMPARE(host.count("applyLanguage"), 1);
    // The stale pairs are gone although no pair was read: the table is reset before the alias file
    // is opened.
    QCOMPARE(rows(m_table), QStringList());

    // An unreadable settings file is reported too, but only after the pairs
    // are loaded, so that a later save cannot write an empty table over them.
    QVERIFY(QDir().rmdir(AliasFileName));
    ScratchFolder::write(AliasFileName, "a b\r\n");
    QVERIFY(QFile::remove(SettingsFileName));
    QVERIFY(QDir().mkdir(SettingsFileName));
    fillTable();
    // Set to something other than the default, so that the 3 found below must come from this
    // second load.
    m_settings.languageCode = 2;
    host.calls.clear();
    try {
        files.load();
        QFAIL("an unreadable settings file was read");
    } catch (const FileError &e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(QLatin1String(SettingsFileName)));
    }
    // Neither address nor skin is handed over from a settings file that could not be read; the
    // texts are put in place in the default language.
    QCOMPARE(host.calls, QStringList{QStringLiteral("applyLanguage(3)")});
    QCOMPARE(m_settings.languageCode, 3);
    QCOMPARE(m_table.guest(1), Text("a"));
    QCOMPARE(m_table.destination(1), Text("b"));
    QCOMPARE(m_table.cell(0, 0), texts::loaderGuestHeading());
}

// ---------------------------------------------------------------------------
// Saving

void TestAliasFiles::saveWritesBothFormats()
{
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    host.field = "5.12.34.56";
    m_settings.languageCode = 1;
    m_settings.skinIndex = 4;
    // The outer blanks of both cells are trimmed when the line is written, as the first line of
    // the saved file shows.
    m_table.setGuest(1, " 5.0.0.1\t");
    m_table.setDestination(1, " 5.12.34.1 ");
    m_table.setGuest(2, "5.0.0.2");         // no destination: guest and one space
    m_table.setDestination(3, "5.12.34.3"); // no guest: dropped
    m_table.setGuest(4, "  ");
    m_table.setGuest(5, "a b"); // inner space written as it is
    m_table.setDestination(5, "x");

    files.save();

    const QByteArray settingsFile = ScratchFolder::read(SettingsFileName);
    QCOMPARE(settingsFile, QByteArray("5.12.34.56\r\n1\r\n\r\n4\r\n"));
    // Each line takes its text and two bytes of break: 10 + 2 for the address, 1 + 2 for the
    // language, 0 + 2 for the empty reserved line and 1 + 2 for the skin make 20.
    QCOMPARE(settingsFile.size(), qsizetype(20));
    // Rows 3 and 4 leave no blank line behind. Row 3 has no guest, and row 4's guest is empty once
    // trimmed.
    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("5.0.0.1 5.12.34.1\r\n5.0.0.2 \r\na b x\r\n"));

    // Read back: the inner space now cuts the guest.
    QCOMPARE(rows(m_table), (QStringList{"1:5.0.0.1|5.12.34.1", "2:5.0.0.2|", "3:a|b x"}));
}

// Saving reads both files back: pairs move up, the settings come back from
// the file (negative and unknown values included), and the texts are put
// in place once by the load and once more afterwards.
void TestAliasFiles::saveMovesPairsUpAndReloads()
{
    ScratchFolder::write(AliasFileName, "a 1\r\n\r\nb 2\r\n");
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    // The load keeps the gap at row 2; it is the save further down that closes it.
    QCOMPARE(rows(m_table), (QStringList{"1:a|1", "3:b|2"}));

    // The leading spaces must reach the file and come back from it, since the address is not
    // trimmed in either direction.
    host.field = "  5.1.2.3";
    m_settings.languageCode = 7;
    m_settings.skinIndex = -2;
    m_settings.reservedLine = "kept";
    m_table.setCell(0, 0, "shown heading");
    host.calls.clear();

    files.save();

    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("a 1\r\nb 2\r\n"));
    QCOMPARE(ScratchFolder::read(SettingsFileName), QByteArray("  5.1.2.3\r\n7\r\nkept\r\n-2\r\n"));
    QCOMPARE(rows(m_table), (QStringList{"1:a|1", "2:b|2"}));
    // The skin call shows an empty reserved line although "kept" was set before the save: the load
    // that follows clears it first and restores it from the file after the skin.
    QCOMPARE(host.calls, (QStringList{"setLocalAddress(  5.1.2.3)", "applySkin(-2,reserved=)", "applyLanguage(7)",
                                      "applyLanguage(7)"}));
    QCOMPARE(m_settings.languageCode, 7);
    QCOMPARE(m_settings.skinIndex, -2);
    QCOMPARE(m_settings.reservedLine, Text("kept"));
    // The load inside the save writes the headings anew, so a heading shown before the save does
    // not outlast it.
    QCOMPARE(m_table.cell(0, 0), texts::loaderGuestHeading());
}

void TestAliasFiles::saveEmptyTable()
{
    ScratchFolder::write(AliasFileName, "old 1\r\n");
    // The fifth line is not carried over. The save writes exactly four lines, unlike the alias
    // file, whose surplus lines are kept.
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n1\r\n\r\n0\r\nextra\r\n");
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    // A guest of blanks counts as empty, so the table has nothing to save. The alias file then
    // becomes empty; it is not removed.
    m_table.setGuest(1, " ");
    files.save();
    QCOMPARE(QFileInfo(AliasFileName).size(), qint64(0));
    QCOMPARE(ScratchFolder::read(SettingsFileName), QByteArray("5.1.1.1\r\n1\r\n\r\n0\r\n"));
}

// The table holds 99 lines; the lines after them are written back unchanged
// after the table's rows by every save, whatever their breaks and length.
void TestAliasFiles::linesPastTheTableAreKept_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("firstLineLength"); // moves the 99th line break across a read
    // The tail mixes CR LF, a lone LF and a lone CR and has no break at its end; the save may
    // neither unify the breaks nor add a last one.
    QTest::newRow("three lines, mixed breaks, no last break") << QByteArray("x 1\r\ny 2\n\rz") << 10;
    QTest::newRow("blank and odd lines") << QByteArray("\r\n\r\n  5.1.1.1   5.2.2.2  \r\n") << 10;
    // The first line so long that the 99th line's CR is the last byte of the
    // first 64 KiB read, its LF the first of the next (the others take 21
    // bytes with their break, the 99th 19 before it).
    QTest::newRow("CR LF across two reads") << QByteArray("x 1\r\n") << 65535 - 2 - 97 * 21 - 19;
    // The long line is the second of the tail, so the first save keeps it as a hidden line and so
    // does the next, when the line before it has moved into row 99.
    QTest::newRow("a line of 9 MiB, left in a mapping")
        << QByteArray("5.1.1.1 5.2.2.2\r\n") + QByteArray(9 << 20, 'q') + "\r\nlast\r\n"
        << 10;
}

void TestAliasFiles::linesPastTheTableAreKept()
{
    QFETCH(QByteArray, tail);
    QFETCH(int, firstLineLength);
    QList<QByteArray> lines;
    lines << "5.9.9.1 " + QByteArray(firstLineLength - 8, '1');
    // Two digits in both places keep each of these lines at 19 bytes, as the length worked out in
    // the data row requires.
    for (int i = 2; i <= 99; ++i)
        lines << QByteArray("5.9.9.") + QByteArray::number(i).rightJustified(2, '0') + " 5.12.34."
                     + QByteArray::number(i).rightJustified(2, '0');
    QByteArray rowsOnly;
    for (const QByteArray &line : lines)
        rowsOnly += line + "\r\n";
    ScratchFolder::write(AliasFileName, rowsOnly + tail);
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    QCOMPARE(m_table.guest(99), Text("5.9.9.99"));
    QCOMPARE(m_table.destination(99), Text("5.12.34.99"));
    // The hidden part begins right after the 99th line's break and holds raw bytes, breaks
    // included.
    QCOMPARE(m_table.hiddenLines(), tail);

    // A row emptied: the rows move up, the lines past them stay as they are.
    m_table.setGuest(2, Text());
    files.save();
    QByteArray saved;
    // Index 1 is row 2. It still has a destination, but a row without a guest is not written, so
    // its whole line goes.
    for (int i = 0; i < lines.size(); ++i)
        if (i != 1)
            saved += lines.at(i) + "\r\n";
    QCOMPARE(ScratchFolder::read(AliasFileName), saved + tail);

    // The next save, from what the first read back: the first of those lines
    // now fills row 99.
    files.save();
    // The first tail line is now a row, so it may be trimmed or dropped: in the tail that starts
    // with two blank lines, the first disappears. From the byte after its LF on, nothing may
    // change.
    QVERIFY(ScratchFolder::read(AliasFileName).endsWith(tail.mid(tail.indexOf('\n') + 1)));
}

// A save that cannot write one of the files changes neither file, nor the
// table, nor the settings, and names the file in its error. Every kind of
// block here holds for root as well.
void TestAliasFiles::failedSaveKeepsFiles_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    for (const char *name : {AliasFileName, SettingsFileName}) {
        QTest::addRow("%s a folder", name) << QString(name) << "folder"
                                           << "Is a directory";
        QTest::addRow("%s read-only", name) << QString(name) << "read-only"
                                            << "Permission denied";
        QTest::addRow("%s a link into a missing folder", name) << QString(name) << "dangling link"
                                                               << "No such file or directory";
    }
}

void TestAliasFiles::failedSaveKeepsFiles()
{
    QFETCH(QString, blocked);
    QFETCH(QString, kind);
    QFETCH(QString, reason);

    const QByteArray oldAliases("old 5.0.0.1\r\n");
    const QByteArray oldSettings("5.0.0.9\r\n2\r\n\r\n1\r\n");
    const bool blockedIsAliases = blocked == QLatin1String(AliasFileName);
    const QString other = blockedIsAliases ? SettingsFileName : AliasFileName;
    // This is what ScratchFolder::read returns for anything it cannot open, so it stands for the
    // folder and the dangling link both before and after the save.
    QByteArray blockedBefore("<missing>");
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(blocked));
    } else if (kind == "read-only") {
        blockedBefore = blockedIsAliases ? oldAliases : oldSettings;
        ScratchFolder::write(blocked, blockedBefore);
        QVERIFY(QFile::setPermissions(blocked, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    } else {
#ifdef _WIN32
        QSKIP("Linux only: QFile::link makes a shortcut on Windows, not a symbolic link");
#endif
        if (!QFile::link(QStringLiteral("missing/") + blocked, blocked))
            QSKIP("no symbolic links here");
    }
    // The other file could be written without trouble, so finding it unchanged proves that the
    // save does not stop halfway with one file replaced.
    ScratchFolder::write(other, blockedIsAliases ? oldSettings : oldAliases);

    // No load runs first, so the refusal comes from the save's own attempt on the file and not
    // from an earlier failed load.
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    host.field = "5.1.1.1";
    m_settings.languageCode = 1;
    m_table.setGuest(1, "new");
    m_table.setGuest(2, "");
    m_table.setDestination(2, "5.1.1.2");

    try {
        files.save();
        QFAIL("the save did not fail");
    } catch (const FileError &e) {
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("Cannot create file \"%1\". %2").arg(absolute(blocked), reason));
    }

    // The read-back that ends a successful save would have called the window, so an empty list
    // shows it did not start.
    QCOMPARE(host.calls, QStringList());
    QCOMPARE(rows(m_table), (QStringList{"1:new|", "2:|5.1.1.2"}));
    QCOMPARE(m_settings.languageCode, 1);
    QCOMPARE(ScratchFolder::read(blocked), blockedBefore);
    QCOMPARE(ScratchFolder::read(other), blockedIsAliases ? oldSettings : oldAliases);
    // No temporary file is left behind.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot).size(), 2);
}

// A symbolic link stays a link and its target receives the text; a
// replaced file keeps its permissions.
void TestAliasFiles::saveKeepsSymlinkAndPermissions()
{
#ifdef _WIN32
    QSKIP("Linux only: symbolic links and permission bits (QFile::link makes a shortcut on Windows)");
#else
    QVERIFY(QDir().mkdir("data"));
    ScratchFolder::write("data/pairs.txt", "old 1\r\n");
    // The link itself is the alias file's name; the save has to write through it to data/pairs.txt
    // and not put a plain file in its place.
    if (!QFile::link("data/pairs.txt", AliasFileName))
        QSKIP("no symbolic links here");
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n");
    const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(SettingsFileName, permissions));

    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    m_table.setGuest(2, "new");
    files.save();

    const QFileInfo link(AliasFileName);
    QVERIFY(link.isSymLink());
    QCOMPARE(link.symLinkTarget(), absolute("data/pairs.txt"));
    QCOMPARE(ScratchFolder::read("data/pairs.txt"), QByteArray("old 1\r\nnew \r\n"));
    // Qt reports the owner's rights a second time as those of the current user. The mask drops
    // these bits, 0x0700, and keeps owner, group and others for the comparison.
    QCOMPARE(QFileInfo(SettingsFileName).permissions() & 0x7077, permissions);
    // The single line that was there becomes four, filled up with the defaults the load had set:
    // language 3, an empty reserved line and skin 0.
    QCOMPARE(ScratchFolder::read(SettingsFileName), QByteArray("5.1.1.1\r\n3\r\n\r\n0\r\n"));
#endif
}

// ---------------------------------------------------------------------------
// Faults

// A file-size limit (SIGXFSZ ignored) makes the writes fail with EFBIG: the
// save reports it and both files stay as they were.
void TestAliasFiles::fileSizeLimitKeepsFiles()
{
#ifdef _WIN32
    QSKIP("Linux only: RLIMIT_FSIZE, in a child made with fork");
#else
    const QByteArray oldAliases("old 5.0.0.1\r\n");
    const QByteArray oldSettings("5.0.0.9\r\n2\r\n\r\n1\r\n");
    ScratchFolder::write(AliasFileName, oldAliases);
    ScratchFolder::write(SettingsFileName, oldSettings);
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    files.load();
    // Sixty lines of 84 bytes or more come to about 5100 bytes, past the 4096 set below, so the
    // new alias text cannot be written whole.
    for (int row = 1; row <= 60; ++row)
        m_table.setGuest(row, Text(80, 'g') + Text::number(row));

    // The limit holds for a whole process, so a child takes it on and the test run itself keeps
    // writing freely.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The signal's default action ends the process. Ignored, it lets the write return an error
        // that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Exit codes: 0 for the expected error, 2 for a save that claimed success, 3 for an error
        // with another reason.
        int code = 0;
        try {
            files.save();
            code = 2; // reported as success
        } catch (const FileError &e) {
            code = QString::fromUtf8(e.what()).contains(QLatin1String("File too large")) ? 0 : 3;
        }
        // Ends the child at once: it must not go on to the remaining tests, nor flush buffered
        // output that the parent holds as well.
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ScratchFolder::read(AliasFileName), oldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), oldSettings);
    // Hidden entries are listed too, so a temporary file left behind would show even if its name
    // began with a dot.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             (QStringList{AliasFileName, SettingsFileName}));
#endif
}

// A file whose load failed is never replaced: the save is refused, naming
// it, and the other file is left alone too.
void TestAliasFiles::failedLoadBlocksSave_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("aliases.txt a folder") << QString(AliasFileName);
    QTest::newRow("meuip.txt a folder") << QString(SettingsFileName);
}

void TestAliasFiles::failedLoadBlocksSave()
{
    QFETCH(QString, broken);
    const QString other = broken == QLatin1String(AliasFileName) ? SettingsFileName : AliasFileName;
    QVERIFY(QDir().mkdir(broken));
    // The same text goes into either file, since all that matters is that it comes back byte for
    // byte.
    ScratchFolder::write(other, "5.0.0.1 5.0.0.9\r\n");
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    // Both cases end in an exception, and this AliasFiles object has to remember which file
    // failed, because the save below uses the same object.
    QVERIFY_THROWS_EXCEPTION(FileError, files.load());
    // The folder goes and the user's file comes back: still refused until
    // the next start reads it.
    QVERIFY(QDir().rmdir(broken));
    ScratchFolder::write(broken, "5.0.0.2 5.0.0.8\r\n");
    // Gives the save something new to write; it would show in the alias file if the refusal did
    // not hold.
    m_table.setGuest(5, "new");
    try {
        files.save();
        QFAIL("a file whose load failed was replaced");
    } catch (const FileError &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(absolute(broken)), e.what());
    }
    QCOMPARE(ScratchFolder::read(broken), QByteArray("5.0.0.2 5.0.0.8\r\n"));
    QCOMPARE(ScratchFolder::read(other), QByteArray("5.0.0.1 5.0.0.9\r\n"));
}

// FIFOs, devices and link loops are reported at once, never read with a
// blocking open, and never replaced.
void TestAliasFiles::specialFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    for (const char *name : {AliasFileName, SettingsFileName}) {
        QTest::addRow("%s FIFO", name) << QString(name) << "fifo";
        QTest::addRow("%s link to /dev/zero", name) << QString(name) << "device";
        QTest::addRow("%s link loop", name) << QString(name) << "loop";
    }
}

void TestAliasFiles::specialFiles()
{
#ifdef _WIN32
    QSKIP("Linux only: FIFOs, devices and link loops, in a child made with fork");
#else
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const QByteArray path = QFile::encodeName(name);
    // Opening a FIFO for reading normally waits for a writer, /dev/zero never comes to an end, and
    // a link to itself resolves to nothing.
    if (kind == "fifo")
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
    else if (kind == "device")
        QVERIFY(QFile::link("/dev/zero", name));
    else
        QVERIFY(QFile::link(name, name));

    // In a child, so that a blocking open cannot hang the suite.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // If the load blocks, the alarm signal ends the child after two seconds, and the parent
        // then sees that it did not exit by itself.
        alarm(2);
        int code = 0;
        try {
            RecordingHost host(m_settings);
            AliasFiles files(m_table, m_settings, host);
            files.load();
            code = 2;
        } catch (const FileError &e) {
            code = QString::fromUtf8(e.what()).contains(absolute(name)) ? 0 : 3;
        }
        // A second host and AliasFiles know nothing of the failed load, so here the save must
        // refuse the special file on its own. Code 4 means it went through; the expected exception
        // leaves the code at 0.
        if (code == 0) {
            try {
                m_table.setGuest(1, "new");
                RecordingHost host(m_settings);
                AliasFiles files(m_table, m_settings, host);
                files.save();
                code = 4;
            } catch (const FileError &) {
            }
        }
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status), "the load hung or crashed");
    QCOMPARE(WEXITSTATUS(status), 0);
    const QFileInfo info(name);
    // The entry is still what was put there: the device and loop cases remain links, and the FIFO
    // was not turned into one.
    QCOMPARE(info.isSymLink(), kind != "fifo");
    // The save was refused as a whole, so it did not create the other file either.
    QVERIFY(!QFileInfo::exists(name == QLatin1String(AliasFileName) ? SettingsFileName : AliasFileName));
#endif
}

// The folder's name is bytes, not necessarily UTF-8 (a Latin-1 name from an
// old archive): both files load, and a save writes them, there as anywhere.
void TestAliasFiles::folderNameAsBytes_data()
{
    QTest::addColumn<QByteArray>("folder");
    // The literal is split because a hex escape takes all the hex digits that follow: joined, the
    // "e" of "es" would become part of the escape.
    QTest::newRow("Latin-1") << QByteArray("Configura\xe7\xf5"
                                           "es");
    QTest::newRow("UTF-8") << QByteArray("Configura\xc3\xa7\xc3\xb5"
                                         "es");
    QTest::newRow("not text at all") << QByteArray("\xff\xfe\x01\x80");
}

void TestAliasFiles::folderNameAsBytes()
{
#ifdef _WIN32
    QSKIP("Windows names folders in UTF-16, never in raw bytes");
#else
    QFETCH(QByteArray, folder);
    // The system calls take the name as raw bytes. Qt's own functions would pass it through a
    // QString, which cannot hold each of these names unchanged.
    QCOMPARE(::mkdir(folder.constData(), 0700), 0);
    QCOMPARE(::chdir(folder.constData()), 0);
    ScratchFolder::write(SettingsFileName, "5.1.1.1\r\n2\r\n\r\n0\r\n");
    ScratchFolder::write(AliasFileName, "5.0.0.1 5.1.1.9\r\n");
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    // Errors are gathered here and checked at the end, because a failing check returns at once and
    // would leave the process inside the odd folder.
    QString failure;
    try {
        files.load();
        if (rows(m_table) != QStringList{"1:5.0.0.1|5.1.1.9"} || host.field != Text("5.1.1.1"))
            failure = QStringLiteral("loaded: ") + rows(m_table).join(' ');
        m_table.setGuest(2, "5.0.0.2");
        m_table.setDestination(2, "5.1.1.2");
        if (failure.isEmpty() && !files.save())
            failure = QStringLiteral("the save asked about: ") + host.overwriteAsked.join(' ');
    } catch (const FileError &e) {
        failure = QString::fromUtf8(e.what());
    }
    const QByteArray aliases = ScratchFolder::read(AliasFileName);
    const QByteArray settings = ScratchFolder::read(SettingsFileName);
    QStringList entries; // read as bytes: Qt would go through the folder's name
    if (DIR *here = ::opendir(".")) {
        while (const dirent *entry = ::readdir(here))
            if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
                entries << QString::fromLatin1(entry->d_name);
        ::closedir(here);
    }
    // readdir promises no order, so the names are sorted before they are compared.
    entries.sort();
    // Out again, and the folder gone, before any check can end the test.
    ::unlink(AliasFileName);
    ::unlink(SettingsFileName);
    QCOMPARE(::chdir(".."), 0);
    // rmdir takes only an empty folder, so its success also shows that the save left nothing else
    // there.
    QCOMPARE(::rmdir(folder.constData()), 0);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(aliases, QByteArray("5.0.0.1 5.1.1.9\r\n5.0.0.2 5.1.1.2\r\n"));
    QCOMPARE(settings, QByteArray("5.1.1.1\r\n2\r\n\r\n0\r\n"));
    QCOMPARE(entries, (QStringList{AliasFileName, SettingsFileName}));
#endif
}

// The folder Corvisel started in was deleted: "no such file" then means no
// folder, not two missing files, and the load says so instead of showing
// an empty table.
void TestAliasFiles::currentFolderDeleted()
{
#ifdef _WIN32
    QSKIP("Windows does not let a process's current folder be deleted");
#else
    QVERIFY(QDir().mkdir(QStringLiteral("gone")));
    QCOMPARE(::chdir("gone"), 0);
    // The folder is removed by its path from outside while the process still stands in it, so
    // relative names now have no folder to resolve in.
    QCOMPARE(::rmdir("../gone"), 0);
    RecordingHost host(m_settings);
    AliasFiles files(m_table, m_settings, host);
    // Stays empty if the load does not throw, and then the check on how the message starts fails.
    QString message;
    try {
        files.load();
    } catch (const FileError &e) {
        message = QString::fromUtf8(e.what());
    }
    // Goes back to the scratch folder before the checks, since a failing one would end the test in
    // a folder that no longer exists.
    QCOMPARE(::chdir(".."), 0);
    QVERIFY2(message.startsWith(QLatin1String("Cannot open file")), qPrintable(message));
    QVERIFY2(message.endsWith(QLatin1String("No such file or directory")), qPrintable(message));
#endif
}

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestAliasFiles)
#include "tst_aliasfiles.moc"
