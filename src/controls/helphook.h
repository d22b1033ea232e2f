#pragma once
// Context help requests (F1). The program has no help file, so a request
// shows nothing; the hook lets a Windows build open its help and lets tests
// see which topic was asked for.

#include <functional>

namespace corvisel {
namespace help {

using Handler = std::function<void(int context)>;

void request(int context);
void setHandler(Handler handler); // an empty handler restores the default
int lastRequested();              // 0 when none since the last reset
void resetLastRequested();

} // namespace help
} // namespace corvisel
