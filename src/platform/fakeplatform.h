#pragma once
// The platform that tests and benchmarks install: a fixed answer from the
// resolver, and a record of the sockets, sounds, browser and help requests
// instead of the real ones. The clipboard stays Qt's (the offscreen
// platform keeps it inside the process).
//
// Installed for its lifetime; the platform it replaced comes back when it
// is destroyed.

#include <functional>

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

    // What the resolver answers.
    std::optional<Text> resolved = Text("5.1.2.3");

    int socketStarts = 0;
    int socketStops = 0;
    int lookups = 0;
    int beeps = 0;
    std::function<void()> onBeep; // called at each error sound, when set
    QStringList opened;           // the web addresses, in order
    QList<int> helpRequests;      // the help topics, in order

private:
    Platform *m_previous = nullptr;
};

} // namespace corvisel
