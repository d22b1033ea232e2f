// The platform on Windows: the calls the program was designed around.

#include "platform/platform.h"

#include <winsock.h>
#include <windows.h>
#include <shellapi.h>

#include <cerrno>
#include <cstring>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QWidget>
#include <QWindow>

namespace corvisel {

namespace {

class WindowsPlatform final : public Platform
{
public:
    void startSockets() override
    {
        WSADATA data;
        m_started = WSAStartup(MAKEWORD(1, 1), &data) == 0;
    }

    void stopSockets() override
    {
        if (m_started)
            WSACleanup();
        m_started = false;
    }

    std::optional<Text> firstLocalAddress() override
    {
        char name[128] = {};
        if (gethostname(name, sizeof name - 1) != 0)
            return std::nullopt;
        const hostent *found = gethostbyname(name);
        if (!found || found->h_addrtype != AF_INET || found->h_length != 4 || !found->h_addr_list
            || !found->h_addr_list[0])
            return std::nullopt;
        in_addr first;
        memcpy(&first, found->h_addr_list[0], sizeof first);
        const char *dotted = inet_ntoa(first);
        if (!dotted)
            return std::nullopt;
        return Text(dotted);
    }

    void beepError() override { MessageBeep(MB_ICONERROR); }

    void openWebAddress(const QString &address) override
    {
        // The shell's default action, owned by the application's main window
        // (not the About box in front of it). The answer is not looked at:
        // when no browser opens, nothing is said.
        ShellExecuteA(mainWindowHandle(), nullptr, address.toLatin1().constData(), nullptr, nullptr, SW_SHOWNORMAL);
    }

    void requestHelp(int) override {}

    QString clipboardText(QClipboard::Mode mode) override { return qtClipboardText(mode); }

    // The usual folder for a program's data, %LOCALAPPDATA%\corvisel, which
    // the user's profile already keeps private.
    QString userFolder() override
    {
        return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               + QStringLiteral("/corvisel"));
    }

    bool enterFolder(const QString &folder, QString *reason) override
    {
        errno = 0;
        if (QDir().mkpath(folder) && QDir::setCurrent(folder))
            return true;
        *reason = QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES));
        return false;
    }

    // Windows names the letter keys by their Latin virtual key codes in
    // every layout.
    int latinLetterKey(quint32, quint32 nativeVirtualKey) override
    {
        return nativeVirtualKey >= 'A' && nativeVirtualKey <= 'Z' ? Qt::Key_A + int(nativeVirtualKey - 'A') : 0;
    }

private:
    // The application's own window: the top-level window that no other
    // window owns.
    static HWND mainWindowHandle()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->windowType() == Qt::Window && !widget->parentWidget() && widget->windowHandle())
                return reinterpret_cast<HWND>(widget->windowHandle()->winId());
        return nullptr;
    }

    bool m_started = false;
};

} // namespace

Platform &systemPlatform()
{
    static WindowsPlatform platform;
    return platform;
}

} // namespace corvisel
