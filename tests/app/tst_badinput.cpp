// Bad files at start-up, end to end: the program started in a folder whose
// aliases.txt or meuip.txt is binary garbage, a huge file, a folder, or a
// file that cannot be read. The window must open, an unreadable file must be
// reported once, and a save afterwards must not lose anything that was read.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <memory>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>

#include "appfixture.h"
#include "controls/btn_h.h"
#include "controls/msc_h.h"

using namespace corvisel;

namespace {

// Random bytes of every value, NULs, CRs and bytes above 127 among them, with
// spaces and line breaks often enough that some lines read as pairs. When
// nulFrom > 0, no NUL comes before that position.
QByteArray garbage(quint32 seed, int size, int nulFrom)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) {
        const quint32 roll = random.bounded(100u);
        char c;
        if (roll < 8)
            c = ' ';
        else if (roll < 11)
            c = '\r';
        else if (roll < 13)
            c = '\n';
        else
            c = static_cast<char>(random.bounded(256u));
        if (c == '\0' && i < nulFrom)
            c = '\x81'; // one of the codes Windows-1252 leaves unassigned
        bytes[i] = c;
    }
    return bytes;
}

// Rows 1 to 99 as a save writes them: "guest|destination" for every row
// whose trimmed guest is not empty, in order.
QStringList savedPairs(const AliasTable &table)
{
    QStringList out;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        if (trimmed(table.guest(row)).isEmpty())
            continue;
        out << QString::fromLatin1(table.guest(row).toHex(' ') + " | " + table.destination(row).toHex(' '));
    }
    return out;
}

QStringList errorBoxes(const MessageRecorder &boxes)
{
    QStringList texts;
    for (const MessageRecorder::Record &r : boxes.shown())
        if (r.kind == MessageBox::Error)
            texts << r.text;
    return texts;
}

QString absolute(const QString &name) { return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name)); }

const QByteArray GoodAliases = "5.1.1.1 5.12.34.1\r\n5.2.2.2 5.12.34.2\r\n\r\n5.3.3.3 5.12.34.3\r\n";
const QByteArray GoodSettings = "5.12.34.56\r\n1\r\nreserved\r\n4\r\n";
constexpr qint64 OneGiB = qint64(1) << 30;

} // namespace

class TestBadInput : public AppTest
{
    Q_OBJECT

private slots:
    void badFile_data();
    void badFile();
};

void TestBadInput::badFile_data()
{
    QTest::addColumn<QString>("name"); // the bad file; the other one is good
    QTest::addColumn<QString>("kind");

    for (const char *name : {AliasFileName, SettingsFileName}) {
        for (const char *kind : {"garbage", "garbage, NUL first", "large", "directory", "no permissions", "write-only"})
            QTest::addRow("%s %s", name, kind) << QString::fromLatin1(name) << QString::fromLatin1(kind);
    }
}

void TestBadInput::badFile()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    const bool aliasesBad = name == QLatin1String(AliasFileName);
    const QString other = QString::fromLatin1(aliasesBad ? SettingsFileName : AliasFileName);
    const bool unreadable = kind == QLatin1String("directory") || kind == QLatin1String("no permissions")
                            || kind == QLatin1String("write-only");
    const bool hasGoodPairs = !aliasesBad || kind == QLatin1String("large");

    // The good companion, and the bad file.
    AppFixture::write(other, aliasesBad ? GoodSettings : GoodAliases);
    const QByteArray realLines = aliasesBad ? QByteArray("5.4.4.4 5.12.34.4\r\n5.5.5.5 5.12.34.5\r\n") : GoodSettings;
    QByteArray original; // what the bad file holds, when it is a file
    if (kind == QLatin1String("garbage")) {
        // Starting with a byte that is no blank, so the first line is garbage
        // too and reaches the address field.
        original = QByteArray("\xC7\x01\x81\x7F\x9D\xFF", 6) + garbage(aliasesBad ? 7 : 11, 4096, 600);
        AppFixture::write(name, original);
    } else if (kind == QLatin1String("garbage, NUL first")) {
        original = '\0' + garbage(13, 1024, 0);
        AppFixture::write(name, original);
    } else if (kind == QLatin1String("large")) {
        // A few real lines, then a hole of zeros up to 1 GiB: no disk used.
        AppFixture::write(name, realLines);
        QFile file(name);
        QVERIFY(file.resize(OneGiB));
        QCOMPARE(QFileInfo(name).size(), OneGiB);
    } else if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(name));
    } else {
#ifdef _WIN32
        QSKIP("Linux only: Windows has no file that its owner cannot read");
#else
        if (geteuid() == 0)
            QSKIP("root reads files without read permission");
#endif
        original = realLines;
        AppFixture::write(name, original);
        // No rights at all, or only the owner's write right (what "chmod a-r"
        // leaves of a usual file).
        const QFileDevice::Permissions rights =
            kind == QLatin1String("write-only") ? QFileDevice::WriteOwner : QFileDevice::Permissions();
        QVERIFY(QFile::setPermissions(name, rights));
        QVERIFY(!QFile(name).open(QIODevice::ReadOnly));
    }
    const QByteArray otherBefore = AppFixture::read(other);

    // Start-up: the window opens and can be shown.
    QElapsedTimer clock;
    clock.start();
    TFormAliases *w = f->start();
    const qint64 startMs = clock.elapsed();
    if (kind == QLatin1String("large"))
        qInfo("window open with a 1 GiB %s after %lld ms", qPrintable(name), startMs);
    QVERIFY(w);
    QCOMPARE(FormAliases, w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->changeState(), Unchanged);

    // An unreadable file is reported once, by its name.
    QStringList errors = errorBoxes(f->messageBoxes);
    if (unreadable) {
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(absolute(name)), qPrintable(errors[0]));
    } else {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    }

    // What could be read is in place: the good file whatever happened to the
    // bad one, and the real first lines of the large one.
    const AliasTable &table = w->aliasTable();
    if (aliasesBad) {
        QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), QStringLiteral("5.12.34.56"));
        QCOMPARE(findControl<Tbtn>(w, "btnGravar")->text(), QStringLiteral("&Gravar")); // language 1
        QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin 4"));
        if (kind == QLatin1String("large")) {
            QCOMPARE(table.guest(1), Text("5.4.4.4"));
            QCOMPARE(table.destination(2), Text("5.12.34.5"));
            QVERIFY(table.guest(3).isEmpty() && table.destination(3).isEmpty());
        }
    } else {
        QCOMPARE(table.guest(1), Text("5.1.1.1"));
        QCOMPARE(table.destination(2), Text("5.12.34.2"));
        QCOMPARE(table.guest(4), Text("5.3.3.3"));
        if (kind == QLatin1String("large")) {
            QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text(), QStringLiteral("5.12.34.56"));
            QCOMPARE(findControl<QPushButton>(w, "BitBtnSkin")->text(), QStringLiteral("S&kin 4"));
        }
    }
    const QStringList pairsBefore = savedPairs(table);
    if (hasGoodPairs || kind == QLatin1String("garbage"))
        QVERIFY(!pairsBefore.isEmpty());
    const Text addressBefore = findControl<Tmsc>(w, "mscMeuIP")->text1252();
    if (!aliasesBad && kind == QLatin1String("garbage")) {
        QCOMPARE(f->lookups, 0);
        QVERIFY(addressBefore.startsWith(QByteArray("\xC7\x01\x81\x7F\x9D\xFF", 6)));
    }

    // Save.
    f->messageBoxes.clearShown();
    QTest::mouseClick(findControl<Tbtn>(w, "btnGravar"), Qt::LeftButton);
    errors = errorBoxes(f->messageBoxes);
    QVERIFY(w->isVisible());
    QCOMPARE(savedPairs(table), pairsBefore);
    QCOMPARE(findControl<Tmsc>(w, "mscMeuIP")->text1252(), addressBefore);

    if (unreadable) {
        // The save fails on the bad file and changes nothing on disk.
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(absolute(name)), qPrintable(errors[0]));
        QCOMPARE(w->changeState(), Unchanged);
        QCOMPARE(AppFixture::read(other), otherBefore);
        if (kind == QLatin1String("directory")) {
            QVERIFY(QFileInfo(name).isDir());
        } else {
            QVERIFY(QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            QCOMPARE(AppFixture::read(name), original);
        }
        QStringList left = QDir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        left.sort();
        QCOMPARE(left, (QStringList{QStringLiteral("aliases.txt"), QStringLiteral("meuip.txt")}));
    } else {
        // The save went through and read both files back: the pairs and the
        // address came back from disk unchanged.
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
        QCOMPARE(w->changeState(), Saved);
        QVERIFY(QFileInfo(name).size() < 64 * 1024);
        const QByteArray settingsNow = AppFixture::read(QString::fromLatin1(SettingsFileName));
        QVERIFY2(settingsNow.startsWith(addressBefore + "\r\n"), settingsNow.toHex(' ').constData());
    }
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
