#pragma once
// The About box's texts are kept scrambled in the program: each character's
// code is raised by its position plus a fixed offset, modulo 256.

#include "texts/text.h"

namespace corvisel {

inline constexpr int ScrambleOffset = 7;

Text unscrambleText(const Text &stored);
Text scrambleText(const Text &plain);

namespace about {
// The stored (scrambled) texts of the About box.
Text storedSiteLine();
Text storedUpperCredit();
Text storedLowerCredit();
Text storedSiteAddress(); // without a scheme
} // namespace about

} // namespace corvisel
