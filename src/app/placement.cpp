#include "app/placement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace corvisel {

void centreOnScreen(QWidget *window, const QMargins &frame)
{
    if (QScreen *s = window->screen()) {
        QRect outer = window->geometry().marginsAdded(frame);
        outer.moveCenter(s->availableGeometry().center());
        window->move(outer.topLeft()); // the position of the frame's corner
    }
}

void centreOnScreen(QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    centreOnScreen(window, QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                    outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}

} // namespace corvisel
