// Corvisel's own start-up sequence, ended once the main window is shown.
// The machine's name is not looked up: a fixed Hamachi address stands in.
#include <QApplication>

#include "aliasdata/localaddress.h"
#include "app/app.h"
#include "app/quit_when_shown.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    corvisel::setResolver([] { return std::optional<corvisel::Text>("5.1.2.3"); });
    QuitWhenShown quit;
    app.installEventFilter(&quit);
    return corvisel::runCorvisel(app);
}
