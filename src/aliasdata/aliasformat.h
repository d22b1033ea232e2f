#pragma once
// What the lines of the two files mean: an aliases.txt line is a guest and
// its destination cut at the first space; meuip.txt holds four lines.

#include <QList>

#include "aliasdata/aliastable.h"
#include "aliasdata/settings.h"

namespace corvisel {

// Every leading and trailing character of code 0 to 32 removed. A long line
// held in a mapping of its file stays there (another view, no copy).
Text trimmedSlice(const Text &text);
// True when the line holds only characters of code 0 to 32.
bool isBlankLine(const Text &text);

// The reading rule of one aliases.txt line: cut at its first space, both
// parts trimmed. `knownSpace` is where the first space is when the reader
// already knows (-1: none), which spares looking through a long line;
// SpaceNotKnown has the line searched.
inline constexpr qint64 SpaceNotKnown = -2;
void parseAliasLine(const Text &line, Text *guest, Text *destination, qint64 knownSpace = SpaceNotKnown);
// The four lines of meuip.txt.
QList<Text> settingsLines(const Text &localAddress, const Settings &settings);

} // namespace corvisel
