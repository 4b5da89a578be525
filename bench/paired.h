#pragma once
// A piece of work timed beside a bare read of the same rows. The machines
// these run on change speed by tens of percent from one second to the
// next, so each benchmark iteration runs both, one right after the other
// (taking turns at going first), and the figures kept are the fastest of
// each: counters `bare_ms`, `<name>_ms` and their `ratio` (the figure the
// goals are about), and the same of the thread's processor time
// (`cpu_ratio`, steadier on a busy machine). The iteration's time is the
// work's. Each run starts
// with the vector state cleared (platform/vectorstate.h), so a picture drawn
// by an earlier benchmark slows neither side.
#include "platform/vectorstate.h"
#include "viewer/readpacing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <time.h>

namespace tarsel::bench {

// The processor time of the calling thread (its own and the kernel's work
// for it), in milliseconds: on a busy machine it leaves out the time the
// thread waited for a processor.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

template <class F>
double millisecondsOf(F&& f, double* cpuMs = nullptr) {
    platform::clearUpperVectorState();
    const double c0 = threadCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (cpuMs) *cpuMs = threadCpuMs() - c0;
    return ms;
}

struct PairedTimes {
    double bareMs = 1e300, workMs = 1e300;
    double bareCpuMs = 1e300, workCpuMs = 1e300;
};

// Register with UseManualTime().
template <class Bare, class Work>
PairedTimes runPaired(benchmark::State& st, const std::string& name, Bare&& bare, Work&& work) {
    PairedTimes best;
    bool workFirst = false;
    for (auto _ : st) {
        double workMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            double cpu = 0;
            if ((turn == 0) == workFirst) {
                workMs = millisecondsOf(work, &cpu);
                best.workMs = std::min(best.workMs, workMs);
                best.workCpuMs = std::min(best.workCpuMs, cpu);
            } else {
                best.bareMs = std::min(best.bareMs, millisecondsOf(bare, &cpu));
                best.bareCpuMs = std::min(best.bareCpuMs, cpu);
            }
        }
        workFirst = !workFirst;
        st.SetIterationTime(workMs / 1000);
    }
    st.counters["bare_ms"] = best.bareMs;
    st.counters[name + "_ms"] = best.workMs;
    st.counters["ratio"] = best.workMs / best.bareMs;
    st.counters["cpu_ratio"] = best.workCpuMs / best.bareCpuMs;
    return best;
}

// Two pieces of work beside the bare read (the same work two ways, say),
// all three taking turns at going first: counters `bare_ms`, `<name>_ms`,
// `<other>_ms`, `ratio` (the first work's), `<other>_ratio` and
// `<name>_per_<other>` (what the first costs beside the second). The
// iteration's time is the first work's.
template <class Bare, class Work, class Other>
void runPairedWith(benchmark::State& st, const std::string& name, const std::string& other, Bare&& bare,
                   Work&& work, Other&& second) {
    double bareMs = 1e300, workMs = 1e300, otherMs = 1e300;
    double bareCpu = 1e300, workCpu = 1e300, otherCpu = 1e300;
    int turn = 0;
    for (auto _ : st) {
        double thisWork = 0;
        for (int k = 0; k < 3; ++k) {
            double cpu = 0;
            switch ((turn + k) % 3) {
            case 0:
                thisWork = millisecondsOf(work, &cpu);
                workMs = std::min(workMs, thisWork);
                workCpu = std::min(workCpu, cpu);
                break;
            case 1:
                otherMs = std::min(otherMs, millisecondsOf(second, &cpu));
                otherCpu = std::min(otherCpu, cpu);
                break;
            default:
                bareMs = std::min(bareMs, millisecondsOf(bare, &cpu));
                bareCpu = std::min(bareCpu, cpu);
            }
        }
        ++turn;
        st.SetIterationTime(thisWork / 1000);
    }
    st.counters["bare_ms"] = bareMs;
    st.counters[name + "_ms"] = workMs;
    st.counters[other + "_ms"] = otherMs;
    st.counters["ratio"] = workMs / bareMs;
    st.counters[other + "_ratio"] = otherMs / bareMs;
    st.counters[name + "_per_" + other] = workMs / otherMs;
    st.counters["cpu_ratio"] = workCpu / bareCpu;
    st.counters[other + "_cpu_ratio"] = otherCpu / bareCpu;
    st.counters[name + "_per_" + other + "_cpu"] = workCpu / otherCpu;
}

}  // namespace tarsel::bench

namespace tarsel::bench {

// The waits of a read in slices, as the window makes them, without a
// window: each records the time since the last one (or since start());
// `maxGapMs` is the longest stretch without a wait, the end included.
// Beside the clock on the wall it keeps the thread's own processor time,
// so a stretch the machine's other work lengthened (`maxGapCpuMs` well
// under `maxGapMs`) is told from one the program's work made long; and
// where the longest stretch lies: the wait it ended at and the phase
// (the reader) it ran in.
struct GapMeter {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    double lastCpu = cpuMs();
    qint64 lastWork = viewer::sourceWork();
    double maxGapMs = 0;     // the longest stretch on the wall clock
    double maxGapCpuMs = 0;  // the processor time of that stretch
    qint64 maxGapWork = 0;   // the program's own work in it: rows read and openings (readpacing.h)
    double maxCpuGapMs = 0;  // the longest stretch in processor time
    int maxGapAt = 0;        // the wait the longest stretch ended at (waits: the end)
    int maxGapIn = 0;        // the phase it ran in
    int phase = 0;           // set by the benchmark: which reader reads now
    int waits = 0;

    static double cpuMs() {
        timespec ts {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
    }
    void start() {
        resume();
        maxGapMs = maxGapCpuMs = maxCpuGapMs = 0;
        maxGapWork = 0;
        maxGapAt = maxGapIn = phase = waits = 0;
    }
    // A stretch ends here.
    void mark() {
        const Clock::time_point t = Clock::now();
        const double cpu = cpuMs();
        const qint64 work = viewer::sourceWork();
        const double gap = std::chrono::duration<double, std::milli>(t - last).count();
        if (gap > maxGapMs) {
            maxGapMs = gap;
            maxGapCpuMs = cpu - lastCpu;
            maxGapWork = work - lastWork;
            maxGapAt = waits;
            maxGapIn = phase;
        }
        maxCpuGapMs = std::max(maxCpuGapMs, cpu - lastCpu);
        last = t;
        lastCpu = cpu;
        lastWork = work;
    }
    // A new stretch begins here (after a wait's turn of the event loop).
    void resume() {
        last = Clock::now();
        lastCpu = cpuMs();
        lastWork = viewer::sourceWork();
    }
    bool wait() {
        mark();
        ++waits;
        return true;
    }
    // Keeps the longest stretch of one run among those of several.
    void keepWorst(const GapMeter& run) {
        if (run.maxGapMs > maxGapMs) {
            maxGapMs = run.maxGapMs;
            maxGapCpuMs = run.maxGapCpuMs;
            maxGapWork = run.maxGapWork;
            maxGapAt = run.maxGapAt;
            maxGapIn = run.maxGapIn;
        }
        maxCpuGapMs = std::max(maxCpuGapMs, run.maxCpuGapMs);
        waits = run.waits;
    }
    void report(benchmark::State& st) const {
        st.counters["max_gap_ms"] = maxGapMs;
        st.counters["max_gap_cpu_ms"] = maxGapCpuMs;
        st.counters["max_gap_work"] = double(maxGapWork);
        st.counters["max_cpu_gap_ms"] = maxCpuGapMs;
        st.counters["max_gap_at"] = maxGapAt;
        st.counters["max_gap_in"] = maxGapIn;
        st.counters["waits"] = waits;
    }
};

}  // namespace tarsel::bench
