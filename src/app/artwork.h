#pragma once
// The program's pictures are SVG drawings compiled in as resources under
// ":/pictures/". They are rendered here at the size each control shows.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace corvisel {
namespace artwork {

// The drawing rendered at the given size; its own size when size is empty.
// A missing drawing gives a null pixmap.
QPixmap pixmap(const QString &name, QSize size = QSize());
// A button glyph of the given size.
QIcon glyph(const QString &name, QSize size);

} // namespace artwork
} // namespace corvisel
