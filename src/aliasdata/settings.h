#pragma once
// The settings kept in meuip.txt besides the local address (which lives in
// the main window's field mscMeuIP and nowhere else).

#include "texts/texts.h"

namespace corvisel {

using SkinIndex = qint32;

struct Settings {
    LanguageCode languageCode = 3;
    Text reservedLine;       // third line of meuip.txt, held trimmed
    SkinIndex skinIndex = 0; // 0 at start-up
};

// The program-wide settings.
Settings &settings();

} // namespace corvisel
