#pragma once
// The faces the controls and windows were designed with. Windows give
// character heights in pixels (they are not scaled to the screen's density);
// the control library's own defaults are 12 points.
//
// The design's faces are drawn with free faces of the same metrics, the
// Liberation faces (Debian's fonts-liberation; built into the program on
// Windows), asked for by their own names: a face the system lacks, such as
// "MS Sans Serif", would send Qt through every installed font for a stand-in
// before it took the one it is given: 8 % of the start-up's work.

#include <QFont>

namespace corvisel {
namespace fonts {

// The design's "Courier" at a pixel height, fixed pitch, narrowed to the
// 9-pixel cell that the design's Courier has at 16 pixels, so that captions
// fit their controls.
QFont courier(QFont base, int pixels);
// The control library's "Courier" 12 points, narrowed the same way; fixed
// pitch only where a control asks for it.
QFont courierDefault(QFont base, bool fixedPitch);
// The design's "MS Sans Serif" at a pixel height.
QFont sansSerif(QFont base, int pixels);
// The design's "Arial" at a pixel height, bold.
QFont arialBold(QFont base, int pixels);

} // namespace fonts
} // namespace corvisel
