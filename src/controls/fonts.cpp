#include "controls/fonts.h"

namespace corvisel {
namespace fonts {

namespace {
// What draws the design's Courier, and its MS Sans Serif and Arial.
const QString MonoFace = QStringLiteral("Liberation Mono");
const QString SansFace = QStringLiteral("Liberation Sans");

// On Windows the faces are drawn through DirectWrite, which Qt takes for a
// font that prefers vertical hinting only (as it does by itself on a scaled
// screen). Qt's other engine there, GDI, cuts each glyph's picture to the
// box that GetGlyphOutline reports, and Wine's GDI draws some glyphs a pixel
// outside that box: at 11 pixels the "I" and "!" of Liberation Sans vanish
// and "t" loses a column. DirectWrite measures and draws a glyph alike, and
// it spaces the glyphs as FreeType with slight hinting does on Linux, so
// the captions take the same widths on both systems.
QFont windowsEngine(QFont font)
{
#ifdef Q_OS_WIN
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}

// Free monospace faces advance 0.6 of their height; the design's Courier
// 0.5625 (9 pixels at 16).
constexpr int CourierStretch = 94;

QFont courierFace(QFont base)
{
    base.setFamily(MonoFace);
    base.setStyleHint(QFont::TypeWriter);
    base.setStretch(CourierStretch);
    return windowsEngine(base);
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
    return windowsEngine(base);
}

QFont arialBold(QFont base, int pixels)
{
    base = sansSerif(base, pixels);
    base.setBold(true);
    return base;
}

} // namespace fonts
} // namespace corvisel
