// Load, an edit, and a save with a fault injected at a step chosen by the
// input: afterwards both files hold their old content (the save failed) or
// both their new one (the save succeeded, or only reading them back
// failed), never anything else, and no temporary file or journal is left
// behind. aliases.txt may have a second hard link (it is then written in
// place, under a journal), and a save that stopped in the middle may have
// left it half written with its journal, which the load must undo; a
// journal cut short (the computer stopped before it was synced, so before
// the file was touched) just goes.
//
// A lock left in the folder (empty, another computer's, or a FIFO) changes
// nothing but this: a FIFO is reported by a first save that writes nothing,
// and stays; a lock file goes with the save.
//
// Input: byte 0 the step to fail, byte 1 the fault (and, divided by 6, the
// lock left behind; divided by 24, the layout: a second link, a journal, both,
// a journal cut short), byte 2 the row to edit, byte 3 where the rest splits
// into the old aliases.txt and the old meuip.txt, then the new guest's text
// up to the first '|' and both files.
#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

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

// Writes the old files into the current folder, loads, edits, saves.
enum LeftLock { NoLock, EmptyLock, OtherComputersLock, FifoLock };

enum Layout { Plain, Linked, WithJournal, LinkedWithJournal, WithCutJournal };

const char SecondName[] = "second-name.txt";
const char JournalName[] = ".aliases.txt.corvisel.journal";

void writeBytes(const char *name, const QByteArray &bytes)
{
    fuzz::writeFile(name, reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

// What a save killed while writing aliases.txt in place leaves: the new
// bytes in the file, and the journal of what it held and what it was
// writing.
void plantJournal(const QByteArray &oldAliases, bool cut)
{
    QByteArray torn = oldAliases;
    std::reverse(torn.begin(), torn.end());
    torn += '#';
    writeBytes(AliasFileName, torn);
    struct stat st = {};
    if (::stat(AliasFileName, &st) != 0)
        abort();
    QByteArray bytes = "corvisel journal 2\n" + QByteArray::number(quint64(st.st_dev)) + ' '
                       + QByteArray::number(quint64(st.st_ino)) + ' ' + QByteArray::number(oldAliases.size()) + ' '
                       + QByteArray::number(torn.size()) + '\n' + oldAliases + torn;
    if (cut)
        bytes.chop(1);
    writeBytes(JournalName, bytes);
}

// *loaded: aliases.txt as the load left it.
Outcome run(const QByteArray &oldAliases, const QByteArray &oldSettings, int row, const QByteArray &guest,
            LeftLock left, Layout layout, const diskio::Hook &hook, QByteArray *loaded)
{
    emptyFolder();
    writeBytes(AliasFileName, oldAliases);
    writeBytes(SettingsFileName, oldSettings);
    const bool linked = layout == Linked || layout == LinkedWithJournal;
    if (linked && ::link(AliasFileName, SecondName) != 0)
        abort();
    if (layout >= WithJournal)
        plantJournal(oldAliases, layout == WithCutJournal);
    const char lockName[] = ".corvisel.lock";
    if (left == EmptyLock)
        fuzz::writeFile(lockName, nullptr, 0);
    if (left == OtherComputersLock)
        fuzz::writeFile(lockName, reinterpret_cast<const uint8_t *>("4242\ncorvisel\nelsewhere\n"), 24);
    if (left == FifoLock && ::mkfifo(lockName, 0600) != 0)
        abort();
    AliasTable table;
    Settings settings;
    fuzz::Host host;
    AliasFiles files(table, settings, host);
    files.load();
    *loaded = readAll(QString::fromLatin1(AliasFileName));
    if (QFile::exists(QString::fromLatin1(JournalName)))
        abort(); // the load left the journal
    table.setGuest(row, guest);
    host.address = "5.1.2.3";
    if (left == FifoLock) {
        // The first save reports the FIFO and writes nothing.
        try {
            files.save();
            abort();
        } catch (const FileError &e) {
            if (!QByteArray(e.what()).contains(lockName))
                abort();
        }
        if (readAll(QString::fromLatin1(AliasFileName)) != *loaded
            || readAll(QString::fromLatin1(SettingsFileName)) != oldSettings)
            abort();
    }
    Outcome out;
    diskio::setHook(hook);
    try {
        out.saved = files.save();
    } catch (const FileError &) {
    }
    diskio::setHook({});
    out.aliases = readAll(QString::fromLatin1(AliasFileName));
    out.settings = readAll(QString::fromLatin1(SettingsFileName));
    const QStringList entries = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != 2 + (left == FifoLock) + linked)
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
    const int fault = faults[data[1] % 6];
    const LeftLock left = static_cast<LeftLock>(data[1] / 6 % 4);
    const Layout layout = static_cast<Layout>(data[1] / 24 % 5);
    const int row = 1 + data[2] % AliasTable::LastRow;
    const QByteArray rest(reinterpret_cast<const char *>(data + 4), static_cast<qsizetype>(size - 4));
    const qsizetype bar = rest.indexOf('|');
    const QByteArray guest = bar < 0 ? QByteArray("5.9.9.9") : rest.left(bar);
    const QByteArray files = bar < 0 ? rest : rest.mid(bar + 1);
    const qsizetype cut = files.isEmpty() ? 0 : data[3] % (files.size() + 1);
    const QByteArray oldAliases = files.left(cut), oldSettings = files.mid(cut);

    QDir::setCurrent(clean.path());
    QByteArray loaded;
    const Outcome expected = run(oldAliases, oldSettings, row, guest, left, layout, {}, &loaded);
    if (!expected.saved)
        abort(); // nothing failed: the save must succeed
    // A whole journal puts the old content back; one cut short goes.
    if ((layout == WithJournal || layout == LinkedWithJournal) && loaded != oldAliases)
        abort();
    if (layout == WithCutJournal && loaded == oldAliases)
        abort();

    QDir::setCurrent(faulty.path());
    const Outcome got = run(
        oldAliases, oldSettings, row, guest, left, layout, [&](diskio::Call, int n) { return n == step ? fault : 0; },
        &loaded);
    // Both new after a success; after a failure both old, or both new when
    // only reading the files back failed. Never one of each, never other bytes.
    const bool bothNew = got.aliases == expected.aliases && got.settings == expected.settings;
    const bool bothOld = got.aliases == loaded && got.settings == oldSettings;
    if (got.saved ? !bothNew : !(bothOld || bothNew))
        abort();
    return 0;
}
