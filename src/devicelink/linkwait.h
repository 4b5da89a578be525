#pragma once
// The link's cooperative wait: lets pending events run until `done` holds
// or the (scaled, see platform/clock.h) time-out has passed. Unlike a
// fixed-period poll it wakes as soon as an event has been handled, so an
// exchange ends as soon as its last byte has been read.
//
// The time-out counts on the wait's own clock: the time the program's
// thread could run. Time the machine held it off its processor (other work
// ahead of it) does not count, and once the time is up the wait still takes
// what has arrived meanwhile (the events ready then) before it says nothing
// came: a loaded machine makes an answer late to be read, never missing.
#include <functional>

namespace tarsel {

bool linkWait(const std::function<bool()>& done, int timeoutMs);

}  // namespace tarsel
