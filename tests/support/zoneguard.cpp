/*
 * Saves TZ and whether it was set, puts in the new zone, then restores or unsets TZ, calling tzset
 * each time.
 */
#include "support/zoneguard.h"

#include <QtGlobal>
#include <ctime>

namespace tarsel::test {

ZoneGuard::ZoneGuard(const char* zone) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", zone);
    tzset();
}

ZoneGuard::~ZoneGuard() {
    if (had_)
        qputenv("TZ", old_);
    else
        qunsetenv("TZ");
    tzset();
}

}  // namespace tarsel::test
