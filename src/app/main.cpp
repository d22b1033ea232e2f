#include <QApplication>

#include "app/app.h"
#include "app/startfolder.h"
#include "controls/messagebox.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Ties the windows to the menu entry (Wayland's app id; X11 matches the
    // entry's StartupWMClass, the program's name).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.corvisel"));
    QString error;
    if (!corvisel::enterStartFolder(QCoreApplication::arguments(), &error)) {
        corvisel::MessageBox::error(error);
        return 1;
    }
    return corvisel::runCorvisel(app);
}
