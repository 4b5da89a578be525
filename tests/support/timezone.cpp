/*
 * Switches the process's time zone for one scope and puts the earlier TZ back. inEachTimeZone runs
 * a body once per zone.
 */
#include "support/timezone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace tarsel::test {

ScopedTimeZone::ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) {
        had_ = true;
        // At most 255 characters are kept; the zeroed buffer supplies the terminator.
        std::strncpy(saved_, old, sizeof saved_ - 1);
    }
    setenv("TZ", zone, 1);
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (had_)
        setenv("TZ", saved_, 1);
    else
        unsetenv("TZ");
    // tzset makes the C library reread TZ; without it, local time conversions keep the old zone.
    tzset();
}

void inEachTimeZone(const std::function<void()>& body) {
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        body();
    }
}

}  // namespace tarsel::test
