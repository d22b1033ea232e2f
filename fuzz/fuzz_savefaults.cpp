// Load, an edit, and a save with a fault injected at a step chosen by the
// input: afterwards both files hold their old content (the save failed) or
// both their new one (the save succeeded, or only reading them back
// failed), never anything else, and no temporary file is left behind.
//
// A lock left in the folder (empty, another computer's, or a FIFO) changes
// nothing but this: a FIFO is reported by a first save that writes nothing,
// and stays; a lock file goes with the save.
//
// Input: byte 0 the step to fail, byte 1 the fault (and, divided by 6, the
// lock left behind), byte 2 the row to edit, byte 3 where the rest splits
// into the old aliases.txt and the old meuip.txt, then the new guest's text
// up to the first '|' and both files.
#include <cerrno>

#include <sys/stat.h>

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

Outcome run(const QByteArray &oldAliases, const QByteArray &oldSettings, int row, const QByteArray &guest,
            LeftLock left, const diskio::Hook &hook)
{
    emptyFolder();
    fuzz::writeFile(AliasFileName, reinterpret_cast<const uint8_t *>(oldAliases.constData()), oldAliases.size());
    fuzz::writeFile(SettingsFileName, reinterpret_cast<const uint8_t *>(oldSettings.constData()), oldSettings.size());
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
    loadAliasData(table, settings, host);
    table.setGuest(row, guest);
    host.address = "5.1.2.3";
    if (left == FifoLock) {
        // The first save reports the FIFO and writes nothing.
        try {
            saveAliasData(table, settings, host);
            abort();
        } catch (const FileError &e) {
            if (!QByteArray(e.what()).contains(lockName))
                abort();
        }
        if (readAll(QString::fromLatin1(AliasFileName)) != oldAliases
            || readAll(QString::fromLatin1(SettingsFileName)) != oldSettings)
            abort();
    }
    Outcome out;
    diskio::setHook(hook);
    try {
        out.saved = saveAliasData(table, settings, host);
    } catch (const FileError &) {
    }
    diskio::setHook({});
    out.aliases = readAll(QString::fromLatin1(AliasFileName));
    out.settings = readAll(QString::fromLatin1(SettingsFileName));
    const QStringList entries = QDir().entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (entries.size() != (left == FifoLock ? 3 : 2))
        abort(); // a temporary or a lock left behind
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
    const int row = 1 + data[2] % AliasTable::LastRow;
    const QByteArray rest(reinterpret_cast<const char *>(data + 4), static_cast<qsizetype>(size - 4));
    const qsizetype bar = rest.indexOf('|');
    const QByteArray guest = bar < 0 ? QByteArray("5.9.9.9") : rest.left(bar);
    const QByteArray files = bar < 0 ? rest : rest.mid(bar + 1);
    const qsizetype cut = files.isEmpty() ? 0 : data[3] % (files.size() + 1);
    const QByteArray oldAliases = files.left(cut), oldSettings = files.mid(cut);

    QDir::setCurrent(clean.path());
    const Outcome expected = run(oldAliases, oldSettings, row, guest, left, {});
    if (!expected.saved)
        abort(); // nothing failed: the save must succeed

    QDir::setCurrent(faulty.path());
    const Outcome got =
        run(oldAliases, oldSettings, row, guest, left, [&](diskio::Call, int n) { return n == step ? fault : 0; });
    // Both new after a success; after a failure both old, or both new when
    // only reading the files back failed. Never one of each, never other bytes.
    const bool bothNew = got.aliases == expected.aliases && got.settings == expected.settings;
    const bool bothOld = got.aliases == oldAliases && got.settings == oldSettings;
    if (got.saved ? !bothNew : !(bothOld || bothNew))
        abort();
    return 0;
}
