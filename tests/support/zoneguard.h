#pragma once
// Runs a stretch of a test under another time zone of the machine (TZ),
// so date handling can be checked under a zone with summer time; the
// previous zone comes back at the end of the scope.
#include <QByteArray>

namespace tarsel::test {

// A zone whose summer time skips 02:00-02:59 on the last Sunday of March
// and repeats 02:00-02:59 on the last Sunday of October.
inline constexpr const char* kBerlin = "Europe/Berlin";

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone);
    ~ZoneGuard();
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;
private:
    QByteArray old_;
    bool had_ = false;
};

}  // namespace tarsel::test
