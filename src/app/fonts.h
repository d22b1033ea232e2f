#pragma once
// The faces the windows were designed with. Character heights are pixel
// sizes: the windows are not scaled to the screen's density.

#include <QFont>

namespace corvisel {
namespace fonts {

// "Courier", fixed pitch, narrowed to the 9-pixel cell that the design's
// Courier has at 16 pixels, so that captions fit their controls.
QFont courier(QFont base, int pixels);
// "MS Sans Serif".
QFont sansSerif(QFont base, int pixels);

} // namespace fonts
} // namespace corvisel
