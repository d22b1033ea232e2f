#pragma once
// Everything the program asks of the operating system and the desktop,
// behind one small interface: the sockets library and the resolver, the
// error sound, the browser, context help, the clipboard, the per-user folder
// and the letter keys' places on the keyboard. Each system has one
// implementation (platform_linux.cpp, platform_win.cpp); tests and
// benchmarks install the fake (fakeplatform.h). The file calls of loading and
// saving are the one exception: they sit behind aliasdata/diskio.h.

#include <optional>

#include <QClipboard>
#include <QString>

#include "texts/text.h"

namespace corvisel {

class Platform
{
public:
    virtual ~Platform() = default;

    // Started once at start-up, stopped once on closing (Windows Sockets
    // 1.1 on Windows; nothing to do where the resolver needs no start).
    virtual void startSockets() = 0;
    virtual void stopSockets() = 0;

    // The first IPv4 address that the machine's host name resolves to, in
    // the resolver's own order (the hosts file's order, not a sorted one),
    // as dotted text; nothing when the host name cannot be had, cannot be
    // resolved or has no IPv4 address.
    virtual std::optional<Text> firstLocalAddress() = 0;

    // The error sound, played before a warning.
    virtual void beepError() = 0;

    // Hands a web address to the default browser. A failure is silent:
    // nothing opens and nothing is reported.
    virtual void openWebAddress(const QString &address) = 0;

    // A context help request (F1) for a topic. The program has no help
    // file, so the systems' implementations show nothing.
    virtual void requestHelp(int context) = 0;

    // The clipboard's text (empty when it holds none); Selection is the X11
    // primary selection and is empty where the system has none.
    virtual QString clipboardText(QClipboard::Mode mode) = 0;

    // The folder for this user's files of the program:
    // $XDG_DATA_HOME/corvisel (~/.local/share/corvisel where XDG_DATA_HOME
    // is unset, empty or not absolute) on Linux, %LOCALAPPDATA%\corvisel on
    // Windows.
    virtual QString userFolder() = 0;

    // Creates the folder where it is missing (on Linux every missing level
    // owner-only, as the XDG base directory rules ask; an existing one is
    // left as the user set it) and makes it the current directory. On
    // failure returns false with the system's reason in *reason, and the
    // current directory is unchanged.
    virtual bool enterFolder(const QString &folder, QString *reason) = 0;

    // The Latin letter key (Qt::Key_A to Qt::Key_Z) that a US layout puts
    // on the physical key of a key event, found from the event's native
    // codes as shortcuts find it in any layout; 0 for a key that is no
    // letter.
    virtual int latinLetterKey(quint32 nativeScanCode, quint32 nativeVirtualKey) = 0;

protected:
    // The clipboard's text as Qt reads it from the system.
    static QString qtClipboardText(QClipboard::Mode mode);
};

// The platform in use: the system's, unless a test installed another.
Platform &platform();

// The system's platform, whatever is installed (platform_linux.cpp or
// platform_win.cpp).
Platform &systemPlatform();

// Installs a platform (not owned) and returns the one it replaces; nullptr
// brings the system's back.
Platform *installPlatform(Platform *replacement);

} // namespace corvisel
