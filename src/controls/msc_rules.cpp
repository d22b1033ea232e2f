/*
 * Judges a field's input in two stages without touching any widget. filterKey() tests one
 * keystroke and returns it, possibly changed or marked as discarded; exitSteps() takes the whole
 * text, then tidies, checks and pads it. Both hand back a result struct, leaving the caller to
 * show the messages and apply the text. The only outside state written is the optional plainCopy.
 */
#include "controls/msc_rules.h"

#include "texts/texts.h"

namespace corvisel {
namespace msc {

namespace {

bool permitted(const Props &p, unsigned char c) { return p.caractersPermitidos.contains(char(c)); }

bool letterOrDigit(unsigned char c) { return isLetter(c) || isDigit(c); }

} // namespace

bool isLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isAccent(unsigned char c) { return c == 225 || c == 233 || c == 237 || c == 243 || c == 250; }

KeyResult filterKey(const Props &p, unsigned char ch, Text *plainCopy)
{
    KeyResult r;
    auto refuse = [&r](const Text &message) {
        r.discard = true;
        r.message = message;
        return r;
    };

    // Dropped with no message, so the caller has nothing to show.
    if (ch == 27 || ch == 13 || ch == 10) {
        r.discard = true;
        return r;
    }
    // Done before the tests, so permitted() sees the upper-case byte: 'a' (97) is looked up as 'A'
    // (65).
    if (p.charCase == ecUpperCase && ch >= 'a' && ch <= 'z')
        ch = static_cast<unsigned char>(ch - 32);
    r.ch = ch;

    if (!p.espacos && ch == ' ')
        return refuse(texts::spacesRefused());
    if (!p.letras && isLetter(ch) && !permitted(p, ch))
        return refuse(texts::characterRefused(ch));
    // Unlike letters and digits, an accent cannot be let in through caractersPermitidos.
    if (!p.acentos && isAccent(ch))
        return refuse(texts::characterRefused(ch));
    if (!p.numeros && isDigit(ch) && !permitted(p, ch))
        return refuse(texts::characterRefused(ch));
    // A space that passed the espacos test must still pass here, through livre or
    // caractersPermitidos.
    if (!p.livre && ch != CtrlC && ch != CtrlV && ch != Backspace && !isLetter(ch) && !isDigit(ch) && !isAccent(ch)
        && !permitted(p, ch))
        return refuse(texts::characterRefused(ch));

    if (p.password) {
        // r.ch stays Backspace in this branch, so the caller still deletes from the field.
        if (ch == Backspace) {
            if (plainCopy && !plainCopy->isEmpty())
                plainCopy->chop(1);
        } else {
            if (plainCopy)
                plainCopy->append(char(ch));
            r.ch = '*';
        }
    }
    return r;
}

QString unmappedRefusedMessage(char32_t ch)
{
    // The rejection text with the character and its code put in the place
    // of a stand-in character.
    const QString stand = toUi(texts::characterRefused('#'));
    // 35 is the code of '#'. For a character with code 1046 this piece becomes that character and
    // " (1046)"; if the piece is not found, the '#' text is returned unchanged.
    const QString piece = QStringLiteral("# (35)");
    QString msg = stand;
    const qsizetype at = stand.indexOf(piece);
    if (at >= 0)
        msg.replace(at, piece.size(),
                    QString::fromUcs4(&ch, 1) + QStringLiteral(" (") + QString::number(quint32(ch)) + QLatin1Char(')'));
    return msg;
}

ExitResult exitSteps(const Props &p, const Text &text, int maxLength)
{
    ExitResult r;
    const qsizetype n = text.size();
    const char *src = text.constData();

    // Steps 1 and 2 in one pass: skip the leading spaces, then copy the rest
    // while dropping every space that follows a space.
    const bool dropLeading = !p.codigo && !p.espacoInicial;
    const bool collapse = !p.codigo && !p.espacoDuplo;
    qsizetype start = 0;
    if (dropLeading)
        while (start < n && src[start] == ' ')
            ++start;
    if (collapse) {
        Text out;
        // Room for the longest possible result; truncate() later cuts it to the k bytes kept.
        out.resize(n - start);
        char *dst = out.data();
        qsizetype k = 0;
        // Starts false, so where leading spaces are allowed, the first of a run survives.
        bool prevSpace = false;
        for (qsizetype i = start; i < n; ++i) {
            const char c = src[i];
            if (c == ' ' && prevSpace)
                continue;
            prevSpace = c == ' ';
            dst[k++] = c;
        }
        out.truncate(k);
        r.text = out;
    } else {
        r.text = start ? text.mid(start) : text;
    }

    // Step 3: a code starts and ends with a letter or a digit.
    if (p.codigo && !r.text.isEmpty()) {
        // A one-character code such as "-" fails both tests and gets two messages.
        const auto first = static_cast<unsigned char>(r.text.front());
        const auto last = static_cast<unsigned char>(r.text.back());
        if (!letterOrDigit(first)) {
            r.messages.append(texts::codeBadFirst(first));
            r.refocus = true;
        }
        if (!letterOrDigit(last)) {
            r.messages.append(texts::codeBadLast(last));
            r.refocus = true;
        }
    }

    // Step 4: the first character of DuplasNegadas (in its order) that
    // stands twice in a row. One pass marks every doubled byte.
    if (!p.duplasNegadas.isEmpty()) {
        bool doubled[256] = {};
        const char *t = r.text.constData();
        const qsizetype m = r.text.size();
        for (qsizetype i = 1; i < m; ++i)
            if (t[i] == t[i - 1])
                doubled[static_cast<unsigned char>(t[i])] = true;
        // With "-/" as the set, "a//b--" reports '-', although "//" comes first in the text.
        for (char c : p.duplasNegadas) {
            const auto u = static_cast<unsigned char>(c);
            if (doubled[u]) {
                r.messages.append(texts::doubledRefused(u));
                r.refocus = true;
                break;
            }
        }
    }

    // Steps 5 and 6: padding up to MaxLength.
    if (p.comZeros && maxLength > r.text.size())
        r.text.prepend(Text(maxLength - r.text.size(), '0'));
    // Zeros have already filled the text up to maxLength when comZeros is on, so spaces are added
    // only without it. With maxLength 5, "42" becomes "00042", or "42" after three spaces.
    if (p.alignment == taRightJustify && maxLength > r.text.size())
        r.text.prepend(Text(maxLength - r.text.size(), ' '));

    r.changed = r.text != text;
    return r;
}

} // namespace msc
} // namespace corvisel
