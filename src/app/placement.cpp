#include "app/placement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace corvisel {

namespace {
// The centre of the window's screen's available area (the origin without a
// screen).
QPoint screenCentre(const QWidget *window)
{
    const QScreen *s = window->screen();
    return s ? s->availableGeometry().center() : QPoint();
}
} // namespace

void centreOnScreen(QWidget *window, const QMargins &frame)
{
    if (window->screen()) {
        QRect outer = window->geometry().marginsAdded(frame);
        outer.moveCenter(screenCentre(window));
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

bool isCentredOnScreen(const QWidget *window)
{
    return (window->frameGeometry().center() - screenCentre(window)).manhattanLength() <= 2;
}

} // namespace corvisel
