#include "aliasdata/aliasformat.h"

#include "aliasdata/diskio.h"

namespace corvisel {

Text trimmedSlice(const Text &text)
{
    const TrimRange range = trimmedRange(text);
    return diskio::slice(text, range.begin, range.end);
}

bool isBlankLine(const Text &text)
{
    const TrimRange range = trimmedRange(text);
    return range.begin == range.end;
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
    return {localAddress, Text::number(settings.languageCode), settings.reservedLine, Text::number(settings.skinIndex)};
}

} // namespace corvisel
