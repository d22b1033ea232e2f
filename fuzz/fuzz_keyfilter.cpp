// The filtered field's rules: any properties, any typed bytes, any finished
// text. Typed bytes never leave a message and a character both; the exit
// steps agree with a plain step-by-step reference.
#include <cstdlib>

#include "controls/msc_rules.h"

namespace {

using corvisel::Text;
namespace msc = corvisel::msc;

Text referenceExitText(const msc::Props &p, Text text, int maxLength)
{
    if (!p.codigo && !p.espacoInicial) {
        while (text.startsWith(' '))
            text.remove(0, 1);
    }
    if (!p.codigo && !p.espacoDuplo) {
        // One replace pass only halves a run, so it repeats until no pair is left: four spaces
        // become two, then one.
        while (text.contains("  "))
            text.replace("  ", " ");
    }
    // Padding comes after the trimming, which would otherwise strip the leading spaces again.
    // Zeros go first and fill the whole length, leaving no room for the spaces of right alignment:
    // "7" with length 3 becomes "007". Longer text is not cut.
    if (p.comZeros)
        while (text.size() < maxLength)
            text.prepend('0');
    if (p.alignment == msc::taRightJustify)
        while (text.size() < maxLength)
            text.prepend(' ');
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Six header bytes hold the flags, alignment, length and the sizes of the two character lists;
    // the lists follow, then the text.
    if (size < 6)
        return 0;
    msc::Props p;
    const uint16_t flags = static_cast<uint16_t>(data[0] | (data[1] << 8));
    p.espacoDuplo = flags & 1;
    p.espacoInicial = flags & 2;
    p.espacos = flags & 4;
    p.letras = flags & 8;
    p.acentos = flags & 16;
    p.livre = flags & 32;
    p.numeros = flags & 64;
    p.codigo = flags & 128;
    p.comZeros = flags & 256;
    p.password = flags & 512;
    p.charCase = (flags & 1024) ? msc::ecUpperCase : msc::ecNormal;
    p.alignment = static_cast<msc::TAlignment>(data[2] % 3);
    const int maxLength = data[3] % 64;
    const size_t permitted = data[4] % 4;
    const size_t doubled = data[5] % 4;
    size_t at = 6;
    if (size < at + permitted + doubled)
        return 0;
    p.caractersPermitidos = Text(reinterpret_cast<const char *>(data + at), permitted);
    at += permitted;
    p.duplasNegadas = Text(reinterpret_cast<const char *>(data + at), doubled);
    at += doubled;
    const Text rest(reinterpret_cast<const char *>(data + at), static_cast<qsizetype>(size - at));

    Text plain;
    for (char c : rest) {
        const msc::KeyResult r = msc::filterKey(p, static_cast<unsigned char>(c), &plain);
        // The rule runs one way: a key with a message must be discarded, but a key may be
        // discarded silently.
        if (!r.message.isEmpty() && !r.discard)
            abort();
    }

    // The raw bytes are used here, not the filtered ones, so the exit steps also meet text that
    // typing could not produce.
    const msc::ExitResult e = msc::exitSteps(p, rest, maxLength);
    if (e.text != referenceExitText(p, rest, maxLength))
        abort();
    // Focus returns exactly when there is something to report, and one exit gives at most three
    // messages.
    if (e.refocus != !e.messages.isEmpty() || e.messages.size() > 3)
        abort();
    if (e.changed != (e.text != rest))
        abort();
    return 0;
}
