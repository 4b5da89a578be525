// On a machine busy with other work the slices are halved, so a stretch
// the machine lengthens still ends within the window's tenth of a second;
// once the thread has its share of the processor again they are whole.
#include "support/sliceclock.h"
#include "viewer/readpacing.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

TEST(SliceLength, HalvedWhileTheThreadIsStarvedAndWholeAgainAfter) {
    // Each row read takes a millisecond on the wall, of which the thread
    // had `share` on a processor.
    qint64 wall = 1000;
    double cpu = 0;
    const test::TestSliceClock clock([&] { return wall; }, 1, [&] { return qint64(cpu); });
    ReadPacing pacing;
    const int whole = pacing.sliceMs, half = pacing.sliceMs / 2;
    struct Slice {
        qint64 length;
        int phase;
    };
    std::vector<Slice> slices;
    qint64 start = wall;
    int phase = 0;
    pacing.wait = [&] {
        slices.push_back({wall - start, phase});
        start = wall;
        return true;
    };
    ReadPacer pacer(pacing);
    ASSERT_TRUE(pacer.begin());
    const double shares[] = {1.0, 0.3, 0.9};  // quiet, busy, quiet again
    for (phase = 0; phase < 3; ++phase)
        for (int row = 0; row < 10 * whole; ++row) {
            ++wall;
            cpu += shares[phase];
            if (pacer.due()) {
                ASSERT_TRUE(pacer.pause());
            }
        }
    std::vector<qint64> byPhase[3];
    for (const Slice& s : slices) byPhase[s.phase].push_back(s.length);
    for (qint64 l : byPhase[0]) EXPECT_EQ(l, whole);
    // The first busy slice tells; the others are halved.
    ASSERT_GE(byPhase[1].size(), size_t(10));
    for (size_t k = 1; k < byPhase[1].size(); ++k) EXPECT_EQ(byPhase[1][k], half) << k;
    // One slice with its share, and they are whole again.
    ASSERT_GE(byPhase[2].size(), size_t(5));
    for (size_t k = 2; k < byPhase[2].size(); ++k) EXPECT_EQ(byPhase[2][k], whole) << k;
}

// A test's own clock without the thread's processor time keeps the
// slices whole: their length counts what the test counts.
TEST(SliceLength, AClockWithoutProcessorTimeKeepsTheSlicesWhole) {
    qint64 wall = 1000;
    const test::TestSliceClock clock([&] { return wall; }, 1);
    ReadPacing pacing;
    std::vector<qint64> slices;
    qint64 start = wall;
    pacing.wait = [&] {
        slices.push_back(wall - start);
        start = wall;
        return true;
    };
    ReadPacer pacer(pacing);
    ASSERT_TRUE(pacer.begin());
    for (int row = 0; row < 10 * pacing.sliceMs; ++row) {
        wall += 3;  // whatever the machine does
        if (pacer.due()) {
            ASSERT_TRUE(pacer.pause());
        }
    }
    ASSERT_FALSE(slices.empty());
    for (qint64 l : slices) EXPECT_EQ(l, qint64(pacing.sliceMs) + 2);
}

}  // namespace
