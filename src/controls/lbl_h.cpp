#include "controls/lbl_h.h"

#include <QMouseEvent>

namespace corvisel {

Tlbl::Tlbl(QWidget *parent)
    : QLabel(parent)
{
    resize(width(), 18);
    QFont f = font();
    f.setFamily(QStringLiteral("Courier"));
    f.setPointSize(12);
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);
}

void Tlbl::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace corvisel
