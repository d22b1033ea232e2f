// Corvisel's own start-up sequence, ended once the main window is shown.
// The machine's name is not looked up: a fixed Hamachi address stands in.
#include <QApplication>

#include "app/app.h"
#include "app/quit_when_shown.h"
#include "platform/fakeplatform.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    corvisel::FakePlatform platform; // answers 5.1.2.3, opens and sounds nothing
    QuitWhenShown quit;
    app.installEventFilter(&quit);
    return corvisel::runCorvisel(app);
}
