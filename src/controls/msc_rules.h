#pragma once
// The input rules of the filtered text field (Tmsc), free of any window so
// they can be called and checked directly. Characters are Windows-1252
// bytes; messages are the program's own texts (texts.h).

#include <QList>
#include <QObject>
#include <QString>

#include "texts/text.h"

namespace corvisel {
namespace msc {
Q_NAMESPACE

// The field's two enumerated properties, for the rules and for Tmsc, whose
// forms set them by these names (corvisel::msc::taCenter).
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
Q_ENUM_NS(TAlignment)
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
Q_ENUM_NS(TEditCharCase)

// The control characters the rules and the field tell apart; Ctrl and a
// letter types the letter's place in the alphabet (Ctrl+A is 1).
inline constexpr unsigned char CtrlA = 1, CtrlC = 3, Backspace = 8, CtrlV = 22, CtrlX = 24, CtrlZ = 26;

// The field's properties as the rules read them.
struct Props {
    TAlignment alignment = taLeftJustify;
    bool espacoDuplo = false;
    bool espacoInicial = false;
    bool espacos = true;
    bool letras = false;
    bool acentos = false;
    bool livre = false;
    bool numeros = false;
    Text caractersPermitidos;
    Text duplasNegadas;
    bool codigo = false;
    bool comZeros = false;
    bool password = false;
    TEditCharCase charCase = ecNormal;
};

// Character classes: letters A-Z and a-z, digits 0-9, the five accented
// vowels "áéíóú"; everything else (space and control characters included)
// is "other".
bool isLetter(unsigned char c);
bool isDigit(unsigned char c);
bool isAccent(unsigned char c);

struct KeyResult {
    bool discard = false; // the character reaches nothing
    unsigned char ch = 0; // what goes on to the edit box when not discarded
    Text message;         // shown before the character is discarded; empty: none
};

// The key filter for one typed character. In password mode the character
// that goes on is "*" (Backspace stays 8) and *plainCopy, when given, is
// updated: Backspace removes its last character, any other accepted
// character is appended.
KeyResult filterKey(const Props &props, unsigned char ch, Text *plainCopy = nullptr);

// The message for a typed character that has no Windows-1252 byte (an
// "other" character): the character itself and its Unicode code point.
QString unmappedRefusedMessage(char32_t ch);

struct ExitResult {
    Text text;            // the text after the steps
    bool changed = false; // text differs from the one given
    QList<Text> messages; // in the order they are shown
    bool refocus = false; // the focus goes back into the field
};

// The steps run on the finished text when the focus leaves the field after a
// change. maxLength 0 means no limit (no padding). Linear in the text's size.
ExitResult exitSteps(const Props &props, const Text &text, int maxLength);

} // namespace msc
} // namespace corvisel
