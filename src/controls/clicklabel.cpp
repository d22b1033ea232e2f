#include "controls/clicklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace corvisel {

ClickLabel::ClickLabel(QWidget *parent) : QLabel(parent) {}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void ClickLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool activates = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (activates && (focusPolicy() & Qt::TabFocus) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent *event)
{
    if (!hasFocus()) {
        QLabel::paintEvent(event);
        return;
    }
    // The focused label drawn inverted: filled with its text's colour, its
    // text in the window's colour, as a focused button is filled.
    QPainter painter(this);
    const QColor ink = palette().color(foregroundRole());
    const QColor paper = window()->palette().color(QPalette::Window);
    painter.fillRect(rect(), ink);
    QPalette inverted = palette();
    inverted.setColor(foregroundRole(), paper);
    style()->drawItemText(&painter, contentsRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          inverted, isEnabled(), text(), foregroundRole());
}

} // namespace corvisel
