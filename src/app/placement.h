#pragma once
// Where the windows go on the screen.

class QMargins;
class QWidget;

namespace corvisel {

// Moves the window, frame included, to the centre of its screen's
// available area.
void centreOnScreen(QWidget *window);
// The same for a window whose frame is given (while the window manager has
// not framed it yet, its own frame is not known).
void centreOnScreen(QWidget *window, const QMargins &frame);
// Whether the window, frame included, stands within 2 pixels of that place.
bool isCentredOnScreen(const QWidget *window);

} // namespace corvisel
