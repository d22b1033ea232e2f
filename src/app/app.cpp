#include "app/app.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtPlugin>

#include "app/artwork.h"
#include "app/formaliases.h"
#include "app/formsobre.h"
#include "controls/accessible.h"
#include "controls/fonts.h"
#include "skins/skinstore.h"
#include "texts/texts.h"

// Every picture is read by the program's own PNG reader (app/pngreader.h).
Q_IMPORT_PLUGIN(PngReaderPlugin)

namespace corvisel {

void setUpApplication(QApplication &app)
{
    // What screen readers are told, before any window exists.
    accessible::install();
    QApplication::setApplicationName(toUi(texts::appTitle()));
    // The window icon at one size: the window manager scales it, and
    // start-up need not decode every drawing of it.
    QApplication::setWindowIcon(QIcon(artwork::pixmap(QStringLiteral("app_icon"))));

    // The standard dialogs speak Portuguese (Brazil) in every language:
    // "&Sim", "&Não", "OK".
    static QTranslator *qtTexts = nullptr;
    if (!qtTexts) {
        qtTexts = new QTranslator(&app);
        // Built into the program where the system has no copy (Windows).
        if (qtTexts->load(QStringLiteral("qtbase_pt_BR"), QStringLiteral(":/translations"))
            || qtTexts->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTexts);
    }

    // The free faces that draw the design's (controls/fonts.h), built into
    // the program where the system has none (Windows).
    static bool facesAdded = false;
    if (!facesAdded) {
        facesAdded = true;
        const QDir embedded(QStringLiteral(":/fonts"));
        for (const QString &face : embedded.entryList(QDir::Files))
            QFontDatabase::addApplicationFont(embedded.filePath(face));
    }
    // The windows' own font is the application's too, so message boxes and
    // tool tips speak it and no other face needs loading.
    QApplication::setFont(fonts::sansSerif(QApplication::font(), 11));

    skins::installSkinZero();
}

void createWindows()
{
    FormAliases = new TFormAliases;
    FormSobre = new TFormSobre(FormAliases);
}

void showMainWindow()
{
    if (FormAliases)
        FormAliases->show();
}

void destroyWindows()
{
    delete FormSobre;
    delete FormAliases;
}

int runCorvisel(QApplication &app)
{
    setUpApplication(app);
    createWindows();
    showMainWindow();
    const int code = app.exec();
    destroyWindows();
    return code;
}

} // namespace corvisel
