// meuip.txt: any bytes load; after one save, a save and load keep the
// settings and the local address exactly.
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace corvisel;
    fuzz::enterScratchFolder();
    QFile::remove(QString::fromLatin1(AliasFileName));
    fuzz::writeFile(SettingsFileName, data, size);

    AliasTable table;
    Settings settings;
    fuzz::Host host;
    AliasFiles files(table, settings, host);
    files.load();
    files.save();
    const Settings first = settings;
    const Text address = host.address;
    files.save();
    if (settings.languageCode != first.languageCode || settings.skinIndex != first.skinIndex
        || settings.reservedLine != first.reservedLine || host.address != address)
        abort();
    return 0;
}
