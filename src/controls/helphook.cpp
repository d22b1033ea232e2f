/*
 * Records the last topic requested and passes it to the handler, if one is set.
 */
#include "controls/helphook.h"

namespace corvisel {
namespace help {

namespace {
Handler g_handler;
int g_last = 0;
} // namespace

void request(int context)
{
    // Stored first, so a handler can already read it through lastRequested().
    g_last = context;
    if (g_handler)
        g_handler(context);
}

void setHandler(Handler handler) { g_handler = std::move(handler); }
int lastRequested() { return g_last; }
void resetLastRequested() { g_last = 0; }

} // namespace help
} // namespace corvisel
