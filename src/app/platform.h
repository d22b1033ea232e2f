#pragma once
// The few things the program asks of the desktop it runs on. Everything
// platform-bound stays behind these functions.

#include <functional>

#include <QString>

namespace corvisel {
namespace platform {

// The error sound, played before a warning.
void beepError();

// Hands a web address to the desktop's default browser. A failure is
// silent: nothing opens and nothing is reported.
void openWebAddress(const QString &address);

// Tests replace the opener; an empty one restores the desktop's.
using WebOpener = std::function<void(const QString &address)>;
void setWebOpener(WebOpener opener);

// Tests count the error sounds instead of hearing them; an empty hook
// restores the desktop's sound.
using Beeper = std::function<void()>;
void setBeeper(Beeper beeper);

} // namespace platform
} // namespace corvisel
