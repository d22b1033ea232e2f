#include "app/fonts.h"

namespace corvisel {
namespace fonts {

QFont courier(QFont base, int pixels)
{
    base.setFamily(QStringLiteral("Courier"));
    base.setPixelSize(pixels);
    base.setFixedPitch(true);
    base.setStyleHint(QFont::TypeWriter);
    // Free monospace faces advance 0.6 of their height; the design's
    // Courier 0.5625 (9 pixels at 16).
    base.setStretch(94);
    return base;
}

QFont sansSerif(QFont base, int pixels)
{
    base.setFamily(QStringLiteral("MS Sans Serif"));
    base.setPixelSize(pixels);
    return base;
}

} // namespace fonts
} // namespace corvisel
