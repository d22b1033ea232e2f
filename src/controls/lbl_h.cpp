#include "controls/lbl_h.h"

#include <QMouseEvent>

#include "controls/fonts.h"

namespace corvisel {

Tlbl::Tlbl(QWidget *parent)
    : QLabel(parent)
{
    resize(width(), 18);
    setFont(fonts::courierDefault(font(), true));
}

void Tlbl::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace corvisel
