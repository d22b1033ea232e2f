#pragma once
// Text as the program keeps it: single-byte Windows-1252 characters, held in a
// QByteArray. It becomes a QString only at the edge of the user interface.

#include <QByteArray>
#include <QString>

namespace corvisel {

using Text = QByteArray;

// Every leading and trailing character of code 0 to 32 removed.
Text trimmed(const Text &text);
// Where the trimmed text lies: [begin, end), empty for a blank text.
struct TrimRange {
    qsizetype begin;
    qsizetype end;
};
TrimRange trimmedRange(const Text &text);

// Texts longer than this are shown cut, with "…" at the end (a field or a
// grid cell shows a few dozen characters; a line of a gigabyte would stall
// the text layout). The full text stays where it is kept.
inline constexpr qsizetype DisplayLimit = 1000;
QString elidedUi(const Text &text);

// Windows-1252 bytes to the UI's string and back. Characters without a
// Windows-1252 byte become "?" on the way back.
QString toUi(const Text &text);
Text fromUi(const QString &text);

// The Windows-1252 byte of one character, or -1 when it has none.
int cp1252Byte(char32_t ch);

// The integer conversion of the settings file: optional leading spaces, an
// optional sign, decimal digits, or hexadecimal digits after "$" or "0x";
// nothing may follow the digits, and the value must fit in 32 signed bits.
bool toInt32(const Text &text, qint32 *value);

} // namespace corvisel
