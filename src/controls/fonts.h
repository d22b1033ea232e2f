#pragma once
// The faces the controls and windows were designed with. Windows give
// character heights in pixels (they are not scaled to the screen's density);
// the control library's own defaults are 12 points.

#include <QFont>

namespace corvisel {
namespace fonts {

// "Courier" at a pixel height, fixed pitch, narrowed to the 9-pixel cell
// that the design's Courier has at 16 pixels, so that captions fit their
// controls.
QFont courier(QFont base, int pixels);
// The control library's "Courier" 12 points, narrowed the same way; fixed
// pitch only where a control asks for it.
QFont courierDefault(QFont base, bool fixedPitch);
// "MS Sans Serif" at a pixel height.
QFont sansSerif(QFont base, int pixels);

} // namespace fonts
} // namespace corvisel
