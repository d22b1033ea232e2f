// The save as Windows users meet it: a file held open by another program
// (for a moment, or until it is closed), the read-only attribute, the
// attributes, access list and streams that a replaced file keeps, and
// folders named outside the ANSI code page or past the old 260-character
// limit. Runs on Windows (and under Wine) only.
#include <QtTest>

#include <thread>

#include "aliasdata/aliasfiles.h"
#include "aliasdata/scratchfolder.h"
#include "aliasdata/testhost.h"

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#endif

using namespace corvisel;

namespace {

const QByteArray OldAliases("old 5.0.0.1\r\n");
const QByteArray OldSettings("5.0.0.9\r\n2\r\n\r\n1\r\n");

#ifdef _WIN32
LPCWSTR wide(const QString &text) { return reinterpret_cast<LPCWSTR>(text.utf16()); }

// The file's own access list, as text ("" when it cannot be read).
QString daclOf(const QString &name)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(wide(name), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                              &descriptor)
        != ERROR_SUCCESS)
        return QString();
    LPWSTR text = nullptr;
    QString result;
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        result = QString::fromWCharArray(text);
        LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
}

bool setDacl(const QString &name, const QString &sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(wide(sddl), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    PACL dacl = nullptr;
    BOOL present = FALSE, defaulted = FALSE;
    GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
    const DWORD error = SetNamedSecurityInfoW(const_cast<LPWSTR>(wide(name)), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                              nullptr, dacl, nullptr);
    LocalFree(descriptor);
    return error == ERROR_SUCCESS;
}

// The file's alternate data streams by name, with their content; empty
// where the file system has none (Wine).
QMap<QString, QByteArray> streamsOf(const QString &name)
{
    QMap<QString, QByteArray> streams;
    WIN32_FIND_STREAM_DATA stream{};
    HANDLE find = FindFirstStreamW(wide(name), FindStreamInfoStandard, &stream, 0);
    if (find == INVALID_HANDLE_VALUE)
        return streams;
    do {
        const QString streamName = QString::fromWCharArray(stream.cStreamName);
        if (streamName != QLatin1String("::$DATA"))
            streams.insert(streamName, ScratchFolder::read(name + streamName));
    } while (FindNextStreamW(find, &stream));
    FindClose(find);
    return streams;
}

// A start and then a save of a table with a new guest, as the window makes
// them; the error box's message, or "" when both went well.
QString saveNewGuest(LanguageCode language = 1)
{
    Settings settings;
    AliasTable table;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    try {
        files.load();
        host.field = "5.1.1.1";
        settings.languageCode = language;
        table.setGuest(1, "new");
        files.save();
    } catch (const FileError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QStringList folderEntries()
{
    return QDir().entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
#endif

} // namespace

class TestWindowsFaults : public QObject
{
    Q_OBJECT

private slots:
    void failedSaveKeepsFiles_data();
    void failedSaveKeepsFiles();
    void heldForAMomentIsWaitedFor();
    void replacedFileKeepsWhatWindowsKeeps();
    void folderNames_data();
    void folderNames();
};

void TestWindowsFaults::failedSaveKeepsFiles_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    for (const char *name : {AliasFileName, SettingsFileName}) {
        QTest::addRow("%s held open by another program", name)
            << QString(name) << "open" << 3
            << "Cannot write file \"%1\". Another program has it open without sharing it; close it and press Save "
               "again";
        QTest::addRow("%s read-only attribute", name)
            << QString(name) << "read-only" << 3 << "Cannot create file \"%1\". Permission denied";
    }
    QTest::addRow("held open, in Portuguese")
        << QString(AliasFileName) << "open" << 1
        << QString::fromUtf8("Cannot write file \"%1\". Outro programa está com ele aberto sem compartilhá-lo; "
                             "feche-o e grave de novo");
    QTest::addRow("held open, in Spanish")
        << QString(AliasFileName) << "open" << 2
        << QString::fromUtf8("Cannot write file \"%1\". Otro programa lo tiene abierto sin compartirlo; ciérrelo y "
                             "grabe de nuevo");
}

void TestWindowsFaults::failedSaveKeepsFiles()
{
#ifndef _WIN32
    QSKIP("Windows only: sharing modes and the read-only attribute are Windows's");
#else
    QFETCH(QString, blocked);
    QFETCH(QString, kind);
    QFETCH(int, language);
    QFETCH(QString, message);

    const ScratchFolder folder;
    auto restore = qScopeGuard([&] { SetFileAttributesW(wide(blocked), FILE_ATTRIBUTE_NORMAL); });
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    if (QTest::currentTestFailed())
        return;

    Settings settings;
    AliasTable table;
    RecordingHost host(settings);
    AliasFiles files(table, settings, host);
    files.load();
    host.calls.clear();
    host.field = "5.1.1.1";
    settings.languageCode = language;
    table.setGuest(1, "new");

    // Another program's handle: read access, sharing nothing, held until
    // the save is over.
    HANDLE held = INVALID_HANDLE_VALUE;
    if (kind == QLatin1String("open")) {
        held = CreateFileW(wide(blocked), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
    } else {
        QVERIFY(SetFileAttributesW(wide(blocked), FILE_ATTRIBUTE_READONLY));
    }
    QString error;
    try {
        files.save();
    } catch (const FileError &e) {
        error = QString::fromUtf8(e.what());
    }
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    QVERIFY2(!error.isEmpty(), "the save did not fail");
    QCOMPARE(error, message.arg(QDir::toNativeSeparators(QDir::current().absoluteFilePath(blocked))));

    QCOMPARE(host.calls, QStringList());
    QCOMPARE(table.guest(1), Text("new"));
    QCOMPARE(settings.languageCode, language);
    QCOMPARE(ScratchFolder::read(AliasFileName), OldAliases);
    QCOMPARE(ScratchFolder::read(SettingsFileName), OldSettings);
    // No temporary file is left behind.
    QCOMPARE(folderEntries(), (QStringList{AliasFileName, SettingsFileName}));
#endif
}

// A virus scanner or a backup tool that opens the file without sharing it
// for a moment: the save waits for it and saves.
void TestWindowsFaults::heldForAMomentIsWaitedFor()
{
#ifndef _WIN32
    QSKIP("Windows only: sharing modes are Windows's");
#else
    const ScratchFolder folder;
    for (const char *name : {AliasFileName, SettingsFileName}) {
        ScratchFolder::write(AliasFileName, OldAliases);
        ScratchFolder::write(SettingsFileName, OldSettings);
        HANDLE held = CreateFileW(wide(QString::fromLatin1(name)), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        QVERIFY(held != INVALID_HANDLE_VALUE);
        std::thread scanner([held] {
            Sleep(400);
            CloseHandle(held);
        });
        const QString error = saveNewGuest();
        scanner.join();
        QVERIFY2(error.isEmpty(), qPrintable(QLatin1String(name) + ": " + error));
        QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("new 5.0.0.1\r\n"));
        QCOMPARE(ScratchFolder::read(SettingsFileName), QByteArray("5.1.1.1\r\n1\r\n\r\n1\r\n"));
        QCOMPARE(folderEntries(), (QStringList{AliasFileName, SettingsFileName}));
    }
#endif
}

// The file that replaces aliases.txt keeps what the user set on the old
// one: the hidden, archive and not-indexed attributes, its own access list,
// and its alternate data streams (where the file system has them).
void TestWindowsFaults::replacedFileKeepsWhatWindowsKeeps()
{
#ifndef _WIN32
    QSKIP("Windows only: file attributes, access lists and data streams are Windows's");
#else
    const ScratchFolder folder;
    const QString name = QString::fromLatin1(AliasFileName);
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    const DWORD set = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    QVERIFY(SetFileAttributesW(wide(name), set));
    constexpr DWORD Kept =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    // What this file system keeps of them (Wine keeps no not-indexed mark).
    const DWORD attributes = GetFileAttributesW(wide(name)) & Kept;
    QVERIFY(attributes & FILE_ATTRIBUTE_HIDDEN);
    // An access list of its own: the user and the system may do anything,
    // everyone else may only read.
    const bool aclKept = setDacl(name, QStringLiteral("D:P(A;;FA;;;SY)(A;;FA;;;OW)(A;;FR;;;WD)"))
                         && daclOf(name).startsWith(QLatin1String("D:P"));
    const QString dacl = daclOf(name);
    ScratchFolder::write(name + QStringLiteral(":corvisel.tag"), "a tag of the user's");
    const QMap<QString, QByteArray> streams = streamsOf(name);

    QCOMPARE(saveNewGuest(), QString());
    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("new 5.0.0.1\r\n"));
    QCOMPARE(GetFileAttributesW(wide(name)) & Kept, attributes);
    QCOMPARE(daclOf(name), dacl);
    QCOMPARE(streamsOf(name), streams);
    QCOMPARE(folderEntries().filter(QStringLiteral("corvisel-")), QStringList());
    if (!aclKept)
        QSKIP("this file system keeps no access list of a file's own (Wine); the attributes were checked");
    if (streams.isEmpty())
        QSKIP("this file system has no alternate data streams (Wine); the attributes and access list were checked");
#endif
}

// Folders named in Cyrillic, with "ç", and past 260 characters: loaded and
// saved like any other.
void TestWindowsFaults::folderNames_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Cyrillic") << QString::fromUtf8("Привет мир");
    QTest::newRow("ç and é") << QString::fromUtf8("Configuração e cópia");
    QString deep;
    for (int i = 0; i < 6; ++i)
        deep += QStringLiteral("a folder with a rather long name, number %1, ça va/").arg(i);
    QTest::newRow("longer than 260 characters") << deep;
}

void TestWindowsFaults::folderNames()
{
#ifndef _WIN32
    QSKIP("Windows only: UTF-16 names and the 260-character limit are Windows's (Linux: folderNameAsBytes)");
#else
    QFETCH(QString, path);
    const ScratchFolder folder;
    QVERIFY(QDir().mkpath(path));
    if (!QDir::setCurrent(path))
        QSKIP("this Windows lets no program work in a folder past 260 characters (long paths are off)");
    QVERIFY(QDir::currentPath().size() > 0);
    ScratchFolder::write(AliasFileName, OldAliases);
    ScratchFolder::write(SettingsFileName, OldSettings);
    // (The end of an error names the file and the reason.)
    QString error = saveNewGuest();
    QVERIFY2(error.isEmpty(), qPrintable(error.right(160)));
    QCOMPARE(ScratchFolder::read(AliasFileName), QByteArray("new 5.0.0.1\r\n"));
    QCOMPARE(ScratchFolder::read(SettingsFileName), QByteArray("5.1.1.1\r\n1\r\n\r\n1\r\n"));
    // And a second save, which meets its own files.
    error = saveNewGuest();
    QVERIFY2(error.isEmpty(), qPrintable(error.right(160)));
    QCOMPARE(folderEntries(), (QStringList{AliasFileName, SettingsFileName}));
    QDir::setCurrent(folder.path());
#endif
}

QTEST_GUILESS_MAIN(TestWindowsFaults)
#include "tst_windowsfaults.moc"
