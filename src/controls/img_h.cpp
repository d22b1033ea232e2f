#include "controls/img_h.h"

#include <QMouseEvent>

namespace corvisel {

Timg::Timg(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Timg::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    refresh();
}

void Timg::setStretch(bool on)
{
    m_stretch = on;
    refresh();
}

void Timg::setAutoSize(bool on)
{
    m_autoSize = on;
    refresh();
}

void Timg::refresh()
{
    setScaledContents(m_stretch);
    setPixmap(m_picture);
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
}

void Timg::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace corvisel
