#pragma once
// The built-in skins: complete Qt style sheets compiled into the program.
// Loading a skin puts it on the application, so every window, those created
// later and the message boxes included, takes it without further calls.

#include <stdexcept>

#include <QString>

namespace corvisel {
namespace skins {

// The store's count: one skin a row of palettes.txt.
int count();

// The style sheet of skin n (0 to count - 1); empty outside.
QString styleSheet(int n);

// Loads skin n: 0 to count - 1 replaces the current skin on every window;
// n at or past the count does nothing; a negative n throws
// std::out_of_range and loads nothing.
void loadFromStore(int n);

// The skin on screen now (0 at start: every window has skin 0 from its
// creation once installSkinZero has run).
int current();

// Puts skin 0 on the application; called once at start-up.
void installSkinZero();

// The skin button's step: one on, and after the last skin comes skin 0.
qint32 nextSkinIndex(qint32 skinIndex);

} // namespace skins
} // namespace corvisel
