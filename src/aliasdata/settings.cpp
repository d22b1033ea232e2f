/*
 * Builds one Settings on the first call; every caller shares and may change it.
 */
#include "aliasdata/settings.h"

namespace corvisel {

Settings &settings()
{
    static Settings s;
    return s;
}

} // namespace corvisel
