#pragma once
// The program's pictures: SVG drawings rendered at build time to PNGs of the
// size each control shows, compiled in as resources under ":/pictures/".

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace corvisel {
namespace artwork {

// The picture of that name (without extension); a missing one gives a null
// pixmap.
QPixmap pixmap(const QString &name);
// A button glyph.
QIcon glyph(const QString &name);

} // namespace artwork
} // namespace corvisel
