// The platform on Linux (glibc).

#include "platform/platform.h"

#include <netdb.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

namespace corvisel {

namespace {

class UnixPlatform final : public Platform
{
public:
    void startSockets() override {}
    void stopSockets() override {}

    std::optional<Text> firstLocalAddress() override
    {
        char name[128];
        std::memset(name, 0, sizeof name);
        if (gethostname(name, sizeof name - 1) != 0)
            return std::nullopt;

        // gethostbyname_r keeps the resolver's order (getaddrinfo would sort
        // the addresses by RFC 6724 and put a loopback one first).
        hostent entry;
        hostent *found = nullptr;
        int error = 0;
        std::vector<char> buffer(1024);
        int rc;
        while ((rc = gethostbyname_r(name, &entry, buffer.data(), buffer.size(), &found, &error)) == ERANGE
               && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        if (rc != 0 || !found || found->h_addrtype != AF_INET || found->h_length != 4 || !found->h_addr_list
            || !found->h_addr_list[0])
            return std::nullopt;

        in_addr first;
        std::memcpy(&first, found->h_addr_list[0], sizeof first);
        char dotted[INET_ADDRSTRLEN] = {};
        if (!inet_ntop(AF_INET, &first, dotted, sizeof dotted))
            return std::nullopt;
        return Text(dotted);
    }

    void beepError() override { QApplication::beep(); }

    void openWebAddress(const QString &address) override
    {
        // The answer is not looked at: when no browser opens, nothing is said.
        QDesktopServices::openUrl(QUrl(address, QUrl::TolerantMode));
    }

    void requestHelp(int) override {}

    QString clipboardText(QClipboard::Mode mode) override { return qtClipboardText(mode); }
};

} // namespace

Platform &systemPlatform()
{
    static UnixPlatform platform;
    return platform;
}

} // namespace corvisel
