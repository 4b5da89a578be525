// The first slice of a read counts the window's work before it (frames,
// opening the files) from when that work began, even when the work began
// at the very first reading of the process's clock.
#include "platform/clock.h"
#include "viewer/readpacing.h"

#include <QThread>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

// In a process of its own, so the clock's first reading is this one.
TEST(SliceStart, WorkFromTheClocksFirstReadingCountsIntoTheFirstSlice) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ReadPacing pacing;
            int waits = 0;
            pacing.wait = [&waits] { return ++waits > 0; };
            pacing.since = sliceClockMs();
            // The work before the read ran longer than a slice.
            QThread::msleep(unsigned(pacing.sliceMs) + 20);
            ReadPacer pacer(pacing);
            const bool going = pacer.begin();
            std::exit(going && waits == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
