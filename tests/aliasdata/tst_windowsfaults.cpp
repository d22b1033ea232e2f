// The save's faults as Windows users meet them: a file held open by another
// program, and a file with the read-only attribute. Either one fails the
// save with the file's name and the system's reason, before anything on disk
// or in memory changes. Runs on Windows (and under Wine) only.
#include <QtTest>

#include "aliasdata/aliasfiles.h"
#include "aliasdata/scratchfolder.h"
#include "aliasdata/testhost.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace corvisel;

class TestWindowsFaults : public QObject
{
    Q_OBJECT

private slots:
    void failedSaveKeepsFiles_data();
    void failedSaveKeepsFiles();
};

void TestWindowsFaults::failedSaveKeepsFiles_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    for (const char *name : {AliasFileName, SettingsFileName}) {
        QTest::addRow("%s held open by another program", name)
            << QString(name) << "open"
            << "Cannot write file \"%1\". Another program has it open";
        QTest::addRow("%s read-only attribute", name) << QString(name) << "read-only"
                                                      << "Cannot create file \"%1\". Permission denied";
    }
}

void TestWindowsFaults::failedSaveKeepsFiles()
{
#ifndef _WIN32
    QSKIP("Windows only: sharing modes and the read-only attribute are Windows's");
#else
    QFETCH(QString, blocked);
    QFETCH(QString, kind);
    QFETCH(QString, message);

    const ScratchFolder folder;
    auto restore =
        qScopeGuard([&] { SetFileAttributesW(reinterpret_cast<LPCWSTR>(blocked.utf16()), FILE_ATTRIBUTE_NORMAL); });

    const QByteArray oldAliases("old 5.0.0.1\r\n");
    const QByteArray oldSettings("5.0.0.9\r\n2\r\n\r\n1\r\n");
    ScratchFolder::write(AliasFileName, oldAliases);
    ScratchFolder::write(SettingsFileName, oldSettings);
    if (QTest::currentTestFailed())
        return;

    // Another program's handle: read access, sharing nothing.
    HANDLE held = INVALID_HANDLE_VALUE;
    if (kind == QLatin1String("open")) {
        held = CreateFileW(reinterpret_cast<LPCWSTR>(blocked.utf16()), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    } else {
        QVERIFY(SetFileAttributesW(reinterpret_cast<LPCWSTR>(blocked.utf16()), FILE_ATTRIBUTE_READONLY));
    }

    Settings settings;
    AliasTable table;
    RecordingHost host(settings);
    host.field = "5.1.1.1";
    settings.languageCode = 1;
    table.setGuest(1, "new");
    QString error;
    try {
        saveAliasData(table, settings, host);
    } catch (const FileError &e) {
        error = QString::fromUtf8(e.what());
    }
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    QVERIFY2(!error.isEmpty(), "the save did not fail");
    QCOMPARE(error, message.arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(blocked))));

    QCOMPARE(host.calls, QStringList());
    QCOMPARE(table.guest(1), Text("new"));
    QCOMPARE(settings.languageCode, 1);
    QCOMPARE(ScratchFolder::read(AliasFileName), oldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), oldSettings);
    // No temporary file is left behind.
    QCOMPARE(
        QDir().entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList{AliasFileName, SettingsFileName}));
#endif
}

QTEST_GUILESS_MAIN(TestWindowsFaults)
#include "tst_windowsfaults.moc"
