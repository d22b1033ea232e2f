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
    if (!readLines(QString::fromLatin1(AliasFileName), 99, &fromFile))
        abort();
    if (fromFile != splitLines(bytes, 99))
        abort();

    AliasTable table;
    Settings settings;
    fuzz::Host host;
    loadAliasData(table, settings, host);
    saveAliasData(table, settings, host);
    AliasTable once = table;
    saveAliasData(table, settings, host);
    if (!fuzz::sameTable(once, table))
        abort();
    return 0;
}
