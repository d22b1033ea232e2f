#pragma once
// Where the windows go on the screen.

class QWidget;

namespace corvisel {

// Moves the window, frame included, to the centre of its screen's
// available area.
void centreOnScreen(QWidget *window);

} // namespace corvisel
