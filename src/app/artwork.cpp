#include "app/artwork.h"

namespace corvisel {
namespace artwork {

QPixmap pixmap(const QString &name)
{
    return QPixmap(QStringLiteral(":/pictures/") + name + QStringLiteral(".png"));
}

QIcon glyph(const QString &name)
{
    const QPixmap picture = pixmap(name);
    return picture.isNull() ? QIcon() : QIcon(picture);
}

} // namespace artwork
} // namespace corvisel
