/*
 * Turns a left-button release inside the label, or an activating key, into clicked(); other keys
 * go on to QLabel.
 */
#include "controls/clicklabel.h"

#include <QKeyEvent>
#include <QMouseEvent>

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
    // Keypad Enter carries KeypadModifier, so that bit is ignored; Ctrl+Enter still goes to
    // QLabel.
    if (activates && (focusPolicy() & Qt::TabFocus) && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // A held key clicks once; its repeats are swallowed.
        if (!event->isAutoRepeat())
            emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

} // namespace corvisel
