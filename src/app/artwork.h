#pragma once
// The program's pictures: SVG drawings rendered at build time to PNGs of the
// size each control shows, at 1x, 1.5x and 2x that size (name.png,
// name@1.5x.png, name@2x.png), compiled in as resources under ":/pictures/".

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace corvisel {
namespace artwork {

// The picture of that name (without extension) at 1x; a missing one gives a
// null pixmap.
QPixmap pixmap(const QString &name);
// The picture of that name at every size it was drawn at: Qt asks it for
// the size and pixel ratio it paints at, and the nearest drawing at or above
// that is decoded (only then, and once). Null when there is no such picture.
QIcon picture(const QString &name);
// A button glyph (the same as picture).
QIcon glyph(const QString &name);

} // namespace artwork
} // namespace corvisel
