#include "app/artwork.h"

#include <QPainter>
#include <QSvgRenderer>

namespace corvisel {
namespace artwork {

QPixmap pixmap(const QString &name, QSize size)
{
    QSvgRenderer renderer(QStringLiteral(":/pictures/") + name);
    if (!renderer.isValid())
        return QPixmap();
    if (size.isEmpty())
        size = renderer.defaultSize();
    QPixmap result(size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return result;
}

QIcon glyph(const QString &name, QSize size)
{
    const QPixmap picture = pixmap(name, size);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace artwork
} // namespace corvisel
