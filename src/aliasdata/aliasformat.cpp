/*
 * Cuts lines of the two files into trimmed parts and lists the settings in the order they are
 * written; a cut's begin is included and its end is not.
 */
#include "aliasdata/aliasformat.h"

#include "aliasdata/mapping.h"

namespace corvisel {

Text trimmedSlice(const Text &text)
{
    const TrimRange range = trimmedRange(text);
    return mapping::slice(text, range.begin, range.end);
}

bool isBlankLine(const Text &text)
{
    const TrimRange range = trimmedRange(text);
    return range.begin == range.end;
}

void parseAliasLine(const Text &line, Text *guest, Text *destination, qint64 knownSpace)
{
    const qsizetype space = knownSpace != SpaceNotKnown ? knownSpace : line.indexOf(' ');
    if (space < 0) {
        *guest = Text();
        *destination = trimmedSlice(line);
    } else {
        *guest = trimmedSlice(mapping::slice(line, 0, space));
        *destination = trimmedSlice(mapping::slice(line, space + 1, line.size()));
    }
}

QList<Text> settingsLines(const Text &localAddress, const Settings &settings)
{
    return {localAddress, Text::number(settings.languageCode), settings.reservedLine, Text::number(settings.skinIndex)};
}

} // namespace corvisel
