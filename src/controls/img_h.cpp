/*
 * Shows a picture given as a fixed pixmap or as an icon with a size. Both setters and the two size
 * switches end in refresh(), which hands the current pixmap to the label; an icon is rendered
 * again when the pixel ratio changes. The mark is painted over the finished label.
 */
#include "controls/img_h.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace corvisel {

Timg::Timg(QWidget *parent) : ClickLabel(parent) { setAlignment(Qt::AlignLeft | Qt::AlignTop); }

void Timg::setPicture(const QPixmap &picture)
{
    // Without this, event() could replace the new pixmap with one from an earlier icon.
    m_icon = QIcon();
    m_iconSize = QSize();
    m_picture = picture;
    refresh();
}

void Timg::setPicture(const QIcon &picture, const QSize &size)
{
    m_icon = picture;
    m_iconSize = size;
    m_picture = picture.pixmap(size, devicePixelRatioF());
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

void Timg::setMarked(bool on)
{
    if (m_marked == on)
        return;
    m_marked = on;
    update();
}

void Timg::refresh()
{
    setScaledContents(m_stretch);
    setPixmap(m_picture);
    // Logical size: 96 x 64 pixels at ratio 2 give a 48 x 32 widget.
    if (m_autoSize && !m_picture.isNull())
        resize(m_picture.deviceIndependentSize().toSize());
}

bool Timg::event(QEvent *event)
{
    // Moved to a screen of another pixel ratio: the picture drawn for it.
    if ((event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) && !m_icon.isNull()
        && m_picture.devicePixelRatio() != devicePixelRatioF()) {
        m_picture = m_icon.pixmap(m_iconSize, devicePixelRatioF());
        refresh();
    }
    return ClickLabel::event(event);
}

void Timg::paintEvent(QPaintEvent *event)
{
    ClickLabel::paintEvent(event);
    if (!m_marked)
        return;
    QPainter painter(this);
    const QRectF edge = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPainterPath ring;
    ring.addRect(edge);
    ring.addRect(edge.adjusted(3, 3, -3, -3));
    // The path's default odd-even fill leaves the inner rectangle open, so only a 3-pixel black
    // border covers the picture.
    painter.drawPath(ring);
    painter.setBrush(Qt::white);
    QPainterPath inner;
    inner.addRect(edge.adjusted(3, 3, -3, -3));
    // One pixel further in than the black border's inner edge: a 1-pixel white line.
    inner.addRect(edge.adjusted(4, 4, -4, -4));
    painter.drawPath(inner);
}

} // namespace corvisel
