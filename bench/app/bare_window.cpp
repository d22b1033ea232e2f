// The reference: a Qt program that shows one window of the main window's
// size (354 x 429) holding one label and one button, in Qt's default style
// and font.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "app/quit_when_shown.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuitWhenShown quit;
    app.installEventFilter(&quit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvisel"));
    window.setFixedSize(354, 429);
    QLabel label(QStringLiteral("Your address"), &window);
    label.move(8, 8);
    QPushButton button(QStringLiteral("Save"), &window);
    button.move(8, 40);
    window.show();
    return app.exec();
}
