#include <QApplication>

#include "app/app.h"
#include "app/startfolder.h"
#include "controls/messagebox.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QString error;
    if (!corvisel::enterStartFolder(QCoreApplication::arguments(), &error)) {
        corvisel::MessageBox::error(error);
        return 1;
    }
    return corvisel::runCorvisel(app);
}
