#pragma once
// The link's cooperative wait: lets pending events run until `done` holds
// or the (scaled, see platform/clock.h) time-out has passed. Unlike a
// fixed-period poll it wakes as soon as an event has been handled, so an
// exchange ends as soon as its last byte has been read.
#include <functional>

namespace tarsel {

bool linkWait(const std::function<bool()>& done, int timeoutMs);

}  // namespace tarsel
