// aliases.txt: any bytes load; the chunked file reader agrees with the
// in-memory line rules; saving and loading again changes nothing further.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace corvisel;
    fuzz::enterScratchFolder();
    QFile::remove(QString::fromLatin1(SettingsFileName));
    fuzz::writeFile(AliasFileName, data, size);

    const Text bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QList<Text> fromFile;
    Text rest;
    if (!readTracked(QString::fromLatin1(AliasFileName), 99, &fromFile, nullptr, nullptr, &rest))
        abort();
    LineSplitter whole(99);
    whole.feed(bytes.constData(), bytes.size());
    whole.finish();
    if (fromFile != whole.lines())
        abort();
    // What follows the 99th line is kept as it is.
    if (!rest.isEmpty() && !bytes.endsWith(rest))
        abort();

    AliasTable table;
    Settings settings;
    fuzz::Host host;
    AliasFiles files(table, settings, host);
    files.load();
    const Text hidden = table.hiddenLines();
    files.save();
    // Lines past the 99th follow the rows as they were; once the rows are
    // tidied they may move up into the table, so only a file that fits the
    // table is the same after a second save.
    QFile saved(QString::fromLatin1(AliasFileName));
    if (!saved.open(QIODevice::ReadOnly) || !saved.readAll().endsWith(hidden))
        abort();
    if (!hidden.isEmpty())
        return 0;
    AliasTable once = table;
    files.save();
    if (!fuzz::sameTable(once, table))
        abort();
    return 0;
}
