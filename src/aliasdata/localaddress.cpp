/*
 * Both rules test only the first character and parse nothing: "0abc" asks for detection, "5x"
 * counts as found.
 */
#include "aliasdata/localaddress.h"

namespace corvisel {

bool needsDetection(const Text &localAddressField) { return localAddressField.startsWith('0'); }

Detection detectLocalAddress(const std::optional<Text> &firstAddress)
{
    if (firstAddress && firstAddress->startsWith('5'))
        return {true, *firstAddress};
    return {false, Text("0.0.0.0")};
}

} // namespace corvisel
