#pragma once
// Everything the program asks of the operating system and the desktop,
// behind one small interface: the sockets library and the resolver, the
// error sound, the browser, context help and the clipboard. Each system has
// one implementation (platform_linux.cpp, platform_win.cpp); tests install a
// fake of their own.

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

protected:
    // The clipboard's text as Qt reads it from the system.
    static QString qtClipboardText(QClipboard::Mode mode);
};

// The platform in use: the system's, unless a test installed another.
Platform &platform();

// Installs a platform (not owned) and returns the one it replaces; nullptr
// brings the system's back.
Platform *installPlatform(Platform *replacement);

} // namespace corvisel
