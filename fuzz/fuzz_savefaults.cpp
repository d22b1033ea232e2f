// Load, an edit, and a save with a fault injected at a step chosen by the
// input: afterwards both files hold their old content (the save failed) or
// both their new one (the save succeeded, or only reading them back
// failed), never anything else, and no temporary file or journal is left
// behind. aliases.txt may have a second hard link (it is then written in
// place, under a journal), and a save that stopped in the middle may have
// left it half written with its journal, which the load must undo.
//
// Input: byte 0 the step to fail, byte 1 the fault (low four bits) and the
// layout (0x10: a second link; 0x20: a leftover journal; 0x40: that journal
// cut short, as a computer that stopped before it was synced leaves it),
// byte 2 the row to edit, byte 3 where the rest splits into the old
// aliases.txt and the old meuip.txt, then the new guest's text up to the
// first '|' and both files.
#include <algorithm>
#include <cerrno>

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include "aliasdata/diskio.h"
#include "fuzz_common.h"

namespace {

using namespace corvisel;

QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void emptyFolder()
{
    QDir here;
    for (const QString &name : here.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        here.remove(name);
}

struct Outcome {
    bool saved = false;
    QByteArray aliases, settings;
};

const char SecondName[] = "second-name.txt";
const char JournalName[] = ".aliases.txt.corvisel.journal";

enum Journal { NoJournal, WholeJournal, CutJournal };

void writeBytes(const char *name, const QByteArray &bytes)
{
    fuzz::writeFile(name, reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

// What a save killed half-way through writing aliases.txt in place leaves:
// other bytes in the file, and the journal of what it held.
void plantJournal(const QByteArray &oldAliases, Journal journal)
{
    QByteArray torn = oldAliases;
    std::reverse(torn.begin(), torn.end());
    torn += '#';
    writeBytes(AliasFileName, torn);
    struct stat st {};
    if (::stat(AliasFileName, &st) != 0)
        abort();
    QByteArray bytes = "corvisel journal 1\n" + QByteArray::number(quint64(st.st_dev)) + ' '
                       + QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(oldAliases.size()) + '\n'
                       + oldAliases;
    if (journal == CutJournal)
        bytes.chop(1);
    writeBytes(JournalName, bytes);
}

// Writes the old files into the current folder, loads, edits, saves.
// *before: aliases.txt as the load left it.
Outcome run(const QByteArray &oldAliases, const QByteArray &oldSettings, bool linked, Journal journal, int row,
            const QByteArray &guest, const diskio::Hook &hook, QByteArray *before)
{
    emptyFolder();
    writeBytes(AliasFileName, oldAliases);
    writeBytes(SettingsFileName, oldSettings);
    if (linked && ::link(AliasFileName, SecondName) != 0)
        abort();
    if (journal != NoJournal)
        plantJournal(oldAliases, journal);
    AliasTable table;
    Settings settings;
    fuzz::Host host;
    loadAliasData(table, settings, host);
    *before = readAll(QString::fromLatin1(AliasFileName));
    if (QFile::exists(QString::fromLatin1(JournalName)))
        abort(); // the load left the journal
    table.setGuest(row, guest);
    host.address = "5.1.2.3";
    Outcome out;
    diskio::setHook(hook);
    try {
        out.saved = saveAliasData(table, settings, host);
    } catch (const FileError &) {
    }
    diskio::setHook({});
    out.aliases = readAll(QString::fromLatin1(AliasFileName));
    out.settings = readAll(QString::fromLatin1(SettingsFileName));
    const QStringList left = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (left.size() != (linked ? 3 : 2))
        abort(); // a temporary, a journal or a lock left behind
    if (linked && readAll(QString::fromLatin1(SecondName)) != out.aliases)
        abort(); // the two names of one file differ
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    static QTemporaryDir clean, faulty;
    const int step = data[0];
    const int faults[] = {ENOSPC, EIO, EFBIG, EDQUOT, diskio::ShortWrite, EPERM};
    const int fault = faults[(data[1] & 0x0f) % 6];
    const bool linked = data[1] & 0x10;
    const Journal journal = data[1] & 0x20 ? (data[1] & 0x40 ? CutJournal : WholeJournal) : NoJournal;
    const int row = 1 + data[2] % AliasTable::LastRow;
    const QByteArray rest(reinterpret_cast<const char *>(data + 4), static_cast<qsizetype>(size - 4));
    const qsizetype bar = rest.indexOf('|');
    const QByteArray guest = bar < 0 ? QByteArray("5.9.9.9") : rest.left(bar);
    const QByteArray files = bar < 0 ? rest : rest.mid(bar + 1);
    const qsizetype cut = files.isEmpty() ? 0 : data[3] % (files.size() + 1);
    const QByteArray oldAliases = files.left(cut), oldSettings = files.mid(cut);

    QDir::setCurrent(clean.path());
    QByteArray loaded;
    const Outcome expected = run(oldAliases, oldSettings, linked, journal, row, guest, {}, &loaded);
    if (!expected.saved)
        abort(); // nothing failed: the save must succeed
    // A whole journal puts the old content back; one cut short was made
    // before the file was touched, and goes.
    if (journal == WholeJournal && loaded != oldAliases)
        abort();
    if (journal == CutJournal && loaded == oldAliases)
        abort();

    QDir::setCurrent(faulty.path());
    const Outcome got = run(
        oldAliases, oldSettings, linked, journal, row, guest,
        [&](diskio::Call, int n) { return n == step ? fault : 0; }, &loaded);
    // Both new after a success; after a failure both old, or both new when
    // only reading the files back failed. Never one of each, never other bytes.
    const bool bothNew = got.aliases == expected.aliases && got.settings == expected.settings;
    const bool bothOld = got.aliases == loaded && got.settings == oldSettings;
    if (got.saved ? !bothNew : !(bothOld || bothNew))
        abort();
    return 0;
}
