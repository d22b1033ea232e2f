#include "aliasdata/localaddress.h"

#ifdef _WIN32
#  include <winsock2.h>
#  include <ws2tcpip.h>
#else
#  include <arpa/inet.h>
#  include <netdb.h>
#  include <netinet/in.h>
#  include <sys/socket.h>
#  include <unistd.h>
#endif

#include <cstring>

namespace corvisel {

namespace {
Resolver &currentResolver()
{
    static Resolver resolver;
    return resolver;
}
} // namespace

// The only place that talks to the system's resolver.
std::optional<Text> systemFirstAddress()
{
    char name[128];
    std::memset(name, 0, sizeof name);
    if (gethostname(name, sizeof name) != 0)
        return std::nullopt;
    name[sizeof name - 1] = '\0';

    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    addrinfo *found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return std::nullopt;

    std::optional<Text> address;
    if (found->ai_family == AF_INET && found->ai_addr) {
        sockaddr_in ipv4;
        std::memcpy(&ipv4, found->ai_addr, sizeof ipv4);
        char dotted[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ipv4.sin_addr, dotted, sizeof dotted))
            address = Text(dotted);
    }
    freeaddrinfo(found);
    return address;
}

void setResolver(Resolver resolver)
{
    currentResolver() = std::move(resolver);
}

std::optional<Text> firstAddress()
{
    const Resolver &resolver = currentResolver();
    return resolver ? resolver() : systemFirstAddress();
}

bool needsDetection(const Text &localAddressField)
{
    return localAddressField.startsWith('0');
}

Detection detectLocalAddress()
{
    const std::optional<Text> address = firstAddress();
    if (address && address->startsWith('5'))
        return {true, *address};
    return {false, Text("0.0.0.0")};
}

void startSockets()
{
#ifdef _WIN32
    WSADATA data;
    WSAStartup(MAKEWORD(1, 1), &data);
#endif
}

void stopSockets()
{
#ifdef _WIN32
    WSACleanup();
#endif
}

} // namespace corvisel
