#include "controls/fonts.h"

namespace corvisel {
namespace fonts {

namespace {
// What draws the design's Courier, and its MS Sans Serif and Arial.
const QString MonoFace = QStringLiteral("Liberation Mono");
const QString SansFace = QStringLiteral("Liberation Sans");

// Free monospace faces advance 0.6 of their height; the design's Courier
// 0.5625 (9 pixels at 16).
constexpr int CourierStretch = 94;

QFont courierFace(QFont base)
{
    base.setFamily(MonoFace);
    base.setStyleHint(QFont::TypeWriter);
    base.setStretch(CourierStretch);
    return base;
}
} // namespace

QFont courier(QFont base, int pixels)
{
    base = courierFace(base);
    base.setPixelSize(pixels);
    base.setFixedPitch(true);
    return base;
}

QFont courierDefault(QFont base, bool fixedPitch)
{
    base = courierFace(base);
    base.setPointSize(12);
    if (fixedPitch)
        base.setFixedPitch(true);
    return base;
}

QFont sansSerif(QFont base, int pixels)
{
    base.setFamily(SansFace);
    base.setPixelSize(pixels);
    return base;
}

QFont arialBold(QFont base, int pixels)
{
    base = sansSerif(base, pixels);
    base.setBold(true);
    return base;
}

} // namespace fonts
} // namespace corvisel
