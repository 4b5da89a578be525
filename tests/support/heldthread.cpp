#include "support/heldthread.h"

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <sched.h>

namespace tarsel::test {
namespace {

struct Hold {
    int ms;
    std::atomic<bool> over{false};
};

void* spin(void* arg) {
    auto* hold = static_cast<Hold*>(arg);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(hold->ms);
    while (std::chrono::steady_clock::now() < until) {
    }
    hold->over = true;
    return nullptr;
}

}  // namespace

bool holdThisThread(int ms) {
    const int cpu = ::sched_getcpu();
    if (cpu < 0) return false;
    cpu_set_t one, before;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (::pthread_getaffinity_np(::pthread_self(), sizeof before, &before) != 0 ||
        ::pthread_setaffinity_np(::pthread_self(), sizeof one, &one) != 0)
        return false;
    // The holder starts as a real-time thread on that processor: it takes
    // it at once, before this thread returns from starting it.
    pthread_attr_t attr;
    ::pthread_attr_init(&attr);
    ::pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
    ::pthread_attr_setschedpolicy(&attr, SCHED_FIFO);
    sched_param priority{};
    priority.sched_priority = 1;
    ::pthread_attr_setschedparam(&attr, &priority);
    ::pthread_attr_setaffinity_np(&attr, sizeof one, &one);
    Hold hold{ms};
    pthread_t holder;
    const bool held = ::pthread_create(&holder, &attr, spin, &hold) == 0;
    ::pthread_attr_destroy(&attr);
    // Ready to run all along, as a thread with work to do (waiting in a
    // join it would sleep instead, whenever the system lends it a moment).
    while (held && !hold.over) {
    }
    if (held) ::pthread_join(holder, nullptr);
    ::pthread_setaffinity_np(::pthread_self(), sizeof before, &before);
    return held;
}

}  // namespace tarsel::test
