#pragma once
// Finding the local Hamachi address: the rule applied to the first address
// that the machine's host name resolves to (see Platform::firstLocalAddress).

#include <optional>

#include "texts/text.h"

namespace corvisel {

// Whether start-up runs the detection for this field text: when it begins
// with "0".
bool needsDetection(const Text &localAddressField);

// The detection's outcome: the first address when it begins with "5",
// otherwise "0.0.0.0" with found false.
struct Detection {
    bool found = false;
    Text address;
};
Detection detectLocalAddress(const std::optional<Text> &firstAddress);

} // namespace corvisel
