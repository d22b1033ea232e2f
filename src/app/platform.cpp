#include "app/platform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace corvisel {
namespace platform {

namespace {

WebOpener &webOpener()
{
    static WebOpener opener;
    return opener;
}

Beeper &beeper()
{
    static Beeper hook;
    return hook;
}

} // namespace

void beepError()
{
    if (beeper()) {
        beeper()();
        return;
    }
    QApplication::beep();
}

void openWebAddress(const QString &address)
{
    if (webOpener()) {
        webOpener()(address);
        return;
    }
    // The answer is not looked at: when no browser opens, nothing is said.
    QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
}

void setWebOpener(WebOpener opener) { webOpener() = std::move(opener); }
void setBeeper(Beeper hook) { beeper() = std::move(hook); }

} // namespace platform
} // namespace corvisel
