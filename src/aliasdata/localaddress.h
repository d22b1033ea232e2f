#pragma once
// Finding the local Hamachi address from the machine's host name, and the
// sockets library around it.

#include <functional>
#include <optional>

#include "texts/text.h"

namespace corvisel {

// The first IPv4 address that the machine's host name resolves to, in the
// resolver's order, as dotted text; nothing when the host name cannot be
// had, cannot be resolved or has no IPv4 address.
using Resolver = std::function<std::optional<Text>()>;
std::optional<Text> systemFirstAddress();
// Tests replace the resolver; an empty one restores the system's.
void setResolver(Resolver resolver);
std::optional<Text> firstAddress();

// Whether start-up runs the detection for this field text: when it begins
// with "0".
bool needsDetection(const Text &localAddressField);

// The detection's outcome: the first address when it begins with "5",
// otherwise "0.0.0.0" with found false.
struct Detection {
    bool found = false;
    Text address;
};
Detection detectLocalAddress();

// Started once at start-up, stopped once on closing. Nothing to do where
// the system's resolver needs no start; a Windows build starts Winsock 1.1.
void startSockets();
void stopSockets();

} // namespace corvisel
