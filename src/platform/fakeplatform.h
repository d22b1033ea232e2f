#pragma once
// The platform that tests and benchmarks install: a fixed answer from the
// resolver and for the user folder, and a record of the sockets, sounds,
// browser, help requests and folders entered instead of the real ones (the
// current directory is never changed). The clipboard stays Qt's (the
// offscreen platform keeps it inside the process), and the letter keys the
// system's unless a test names its own (real key presses on X11 need the
// system's).
//
// Installed for its lifetime; the platform it replaced comes back when it
// is destroyed.

#include <functional>

#include <QHash>
#include <QList>
#include <QStringList>

#include "platform/platform.h"

namespace corvisel {

class FakePlatform : public Platform
{
public:
    FakePlatform();
    ~FakePlatform() override;
    FakePlatform(const FakePlatform &) = delete;
    FakePlatform &operator=(const FakePlatform &) = delete;

    void startSockets() override;
    void stopSockets() override;
    std::optional<Text> firstLocalAddress() override;
    void beepError() override;
    void openWebAddress(const QString &address) override;
    void requestHelp(int context) override;
    QString clipboardText(QClipboard::Mode mode) override;
    QString userFolder() override;
    bool enterFolder(const QString &folder, QString *reason) override;
    int latinLetterKey(quint32 nativeScanCode, quint32 nativeVirtualKey) override;

    // What the resolver answers.
    std::optional<Text> resolved = Text("5.1.2.3");

    int socketStarts = 0;
    int socketStops = 0;
    int lookups = 0;
    int beeps = 0;
    std::function<void()> onBeep; // called at each error sound, when set
    QStringList opened;           // the web addresses, in order
    QList<int> helpRequests;      // the help topics, in order

    QString userFolderPath = QStringLiteral("/home/fake/.local/share/corvisel"); // what userFolder answers
    QString folderRefusal;          // when set, enterFolder fails with this reason
    QStringList enteredFolders;     // the folders entered, in order
    QHash<quint32, int> letterKeys; // native scan code to Qt::Key_A..Key_Z; empty: the system's

private:
    Platform *m_previous = nullptr;
};

} // namespace corvisel
