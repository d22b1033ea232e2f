// The reference: a Qt program that shows one empty window.
#include <QApplication>
#include <QWidget>

#include "app/quit_when_shown.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QuitWhenShown quit;
    app.installEventFilter(&quit);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Corvisel"));
    window.resize(354, 429);
    window.show();
    return app.exec();
}
