#include "texts/scrambled.h"

namespace corvisel {

namespace {

// Each character's code moved by direction (1 or -1) times its position plus
// the offset, modulo 256.
Text shifted(const Text &text, int direction)
{
    Text out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = static_cast<unsigned char>(text.at(i));
        // i can exceed 255 for long texts: reduce before moving so the
        // result stays within one byte.
        const int shift = static_cast<int>((i + ScrambleOffset) % 256);
        out.append(static_cast<char>((code + direction * shift + 256) % 256));
    }
    return out;
}

} // namespace

Text unscrambleText(const Text &stored) { return shifted(stored, -1); }

Text scrambleText(const Text &plain) { return shifted(plain, 1); }

namespace about {

namespace {
template <qsizetype N>
Text stored(const char (&bytes)[N])
{
    return Text(bytes, N - 1);
}
} // namespace

Text storedSiteLine()
{
    return stored("\x6a\x77\x7b\x80\x74\x7f\x72\x7a\x3d\x75\x89\x73\x80\x84\x81\x7b"
                  "\x45\x87\x8b\x81");
}

Text storedUpperCredit()
{
    return stored("\x5b\x70\x6e\x2a\x4e\x7b\x7f\x84\x78\x83\x76\x7e\x33\x78\x7a\x8c"
                  "\x7c\x84\x88\x8a\x80\x8e\x90");
}

Text storedLowerCredit()
{
    return stored("\x4d\x7a\x6e\x6f\x2b\x7f\x7c\x74\x83\x87\x72\x84\x78\x40\x35\x48"
                  "\x47\x4a\x4f");
}

Text storedSiteAddress()
{
    return stored("\x6a\x77\x7b\x80\x74\x7f\x72\x7a\x3d\x75\x89\x73\x80\x84\x81\x7b"
                  "\x45\x87\x8b\x81");
}

} // namespace about

} // namespace corvisel
