#pragma once
// Colour contrast as the accessibility guidelines (WCAG 2) define it: the
// relative luminance of an sRGB colour and the ratio of two luminances. The
// skin generator holds every text colour to it, and the skin tests check
// the generated sheets with it; no other copy of the formula exists.

#include <cmath>
#include <utility>

namespace corvisel {
namespace skins {

// The least ratio a text colour must reach against its background.
constexpr double MinimumContrast = 4.5;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline double relativeLuminance(Rgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

// From 1 (the same luminance) to 21 (black on white).
inline double contrastRatio(Rgb a, Rgb b)
{
    double la = relativeLuminance(a);
    double lb = relativeLuminance(b);
    if (la < lb)
        std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

} // namespace skins
} // namespace corvisel
