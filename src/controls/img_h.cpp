#include "controls/img_h.h"

namespace corvisel {

Timg::Timg(QWidget *parent)
    : ClickLabel(parent)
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

} // namespace corvisel
