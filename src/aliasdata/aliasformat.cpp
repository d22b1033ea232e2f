#include "aliasdata/aliasformat.h"

#include "aliasdata/diskio.h"

namespace corvisel {

namespace {

inline bool isBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

} // namespace

Text trimmedSlice(const Text &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    const char *data = text.constData();
    while (begin < end && isBlankByte(data[begin]))
        ++begin;
    while (end > begin && isBlankByte(data[end - 1]))
        --end;
    return diskio::slice(text, begin, end);
}

bool isBlankLine(const Text &text)
{
    for (const char c : text)
        if (!isBlankByte(c))
            return false;
    return true;
}

void parseAliasLine(const Text &line, Text *guest, Text *destination, qint64 knownSpace)
{
    const qsizetype space = knownSpace >= -1 ? knownSpace : line.indexOf(' ');
    if (space < 0) {
        *guest = Text();
        *destination = trimmedSlice(line);
    } else {
        *guest = trimmedSlice(diskio::slice(line, 0, space));
        *destination = trimmedSlice(diskio::slice(line, space + 1, line.size()));
    }
}

QList<Text> aliasLines(const AliasTable &table)
{
    QList<Text> lines;
    for (int row = AliasTable::FirstGuestRow; row <= AliasTable::LastRow; ++row) {
        const Text guest = trimmedSlice(table.guest(row));
        if (guest.isEmpty())
            continue;
        lines.append(guest + ' ' + trimmedSlice(table.destination(row)));
    }
    return lines;
}

QList<Text> settingsLines(const Text &localAddress, const Settings &settings)
{
    return {localAddress, Text::number(settings.languageCode), settings.reservedLine,
            Text::number(settings.skinIndex)};
}

} // namespace corvisel
