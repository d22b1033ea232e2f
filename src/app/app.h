#pragma once
// The program's start-up: the application object's settings, the two
// windows, the message loop.

class QApplication;

namespace corvisel {

// Title "Corvisel", Qt's own Portuguese (Brazil) texts for the standard
// dialogs, the font faces the windows name, and skin 0 on every window.
void setUpApplication(QApplication &app);

// Creates FormAliases (its FormCreate runs, so the messages of loading and
// detection come first), then FormSobre, both hidden.
void createWindows();
// Shows the main window (its FormShow writes the skin caption).
void showMainWindow();
// Destroys both windows.
void destroyWindows();

// The whole run: set-up, windows, message loop until the main window has
// closed. Returns the loop's exit code.
int runCorvisel(QApplication &app);

} // namespace corvisel
