#pragma once
// Date tests run in more than one machine time zone: the code must give the
// same result whatever the zone is.
#include <functional>

namespace tarsel::test {

// Sets the process's time zone (TZ and tzset) for the object's lifetime.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool had_ = false;
    char saved_[256] = {};
};

// Runs `body` under UTC and under Europe/Berlin (with a trace naming the
// zone on failure).
void inEachTimeZone(const std::function<void()>& body);

}  // namespace tarsel::test
