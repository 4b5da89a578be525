// The ring arithmetic: which virtual and physical blocks a run reads.
#include "acquisition/download/ringplan.h"

#include <QList>
#include <cmath>
#include <limits>
#include <gtest/gtest.h>

using namespace tarsel::download;

namespace {

struct PlanCase {
    const char* name;
    Ring ring;
    qint64 last, wraps, current;
    qint64 first, lastBlock, total;
};

class Plan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(Plan, GivesTheBlocksOfTheRun) {
    const PlanCase& c = GetParam();
    const BlockRange r = planRange(c.ring, c.last, c.wraps, c.current);
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.lastBlock);
    EXPECT_EQ(r.total, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Ring, Plan,
    ::testing::Values(
        // A new recorder: c = 0, the writer in FBS + 5.
        PlanCase{"FirstDownload", {2, 200}, 0, 0, 7, 0, 5, 6},
        // Already downloaded further than the writer: nothing to read.
        PlanCase{"AheadOfTheWriter", {8, 39}, 40, 1, 12, 40, 36, -3},
        // The writer overwrote blocks not yet read: the newest R - 2 only.
        PlanCase{"Overwritten", {8, 39}, 20, 2, 10, 37, 66, 30},
        PlanCase{"AcrossTheWrap", {8, 39}, 30, 1, 25, 30, 49, 20},
        // The block being written is read again by the next run.
        PlanCase{"SameBlockAgain", {2, 200}, 5, 0, 7, 5, 5, 1},
        // Beyond 16 bits: wrap 249 of a 199-block ring.
        PlanCase{"WideNumbers", {2, 200}, 49600, 249, 51, 49600, 49600, 1},
        PlanCase{"BeyondThirtyTwoBits", {0, 255}, 9000000000LL, 35156250, 0, 9000000000LL, 9000000000LL, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Plan, EmptyRangeWhenAhead) {
    EXPECT_TRUE(planRange({8, 39}, 40, 1, 12).empty());
    EXPECT_FALSE(planRange({8, 39}, 36, 1, 12).empty());
}

// plants.lst is a text file: a stored position below 0 counts as none (a
// negative virtual block would store the ring's rows again under other PF
// keys), one beyond every PF key leaves nothing to read, and neither
// overflows the arithmetic.
TEST(Plan, StoredPositionsNoRunCanHaveWritten) {
    for (qint64 last : {qint64(-10), std::numeric_limits<qint64>::min()}) {
        const BlockRange r = planRange({2, 200}, last, 0, 7);
        EXPECT_EQ(r.first, 0) << last;
        EXPECT_EQ(r.last, 5) << last;
        EXPECT_EQ(r.total, 6) << last;
    }
    const BlockRange r = planRange({2, 200}, std::numeric_limits<qint64>::max(), 0, 7);
    EXPECT_TRUE(r.empty());
    EXPECT_LT(r.total, 0);
}

TEST(PhysicalBlock, FollowsTheRing) {
    const Ring ring{8, 39};
    QList<qint64> got;
    for (qint64 k = 37; k <= 66; ++k) got << physicalBlock(ring, k);
    QList<qint64> want;
    for (qint64 b = 13; b <= 39; ++b) want << b;
    want << 8 << 9 << 10;
    EXPECT_EQ(got, want);
    EXPECT_EQ(physicalBlock({2, 200}, 49600), 51);
    EXPECT_EQ(physicalBlock({0, 255}, 9000000000LL), 0);
}

TEST(WrapCount, IsTheHighByteOfTheRoundedValue) {
    EXPECT_EQ(wrapCount(0), 0);
    EXPECT_EQ(wrapCount(255), 0);
    EXPECT_EQ(wrapCount(256), 1);
    EXPECT_EQ(wrapCount(511.4), 1);
    EXPECT_EQ(wrapCount(511.5), 2);  // rounded half to even: 512
    EXPECT_EQ(wrapCount(512), 2);
    EXPECT_EQ(wrapCount(249 * 256.0), 249);
    EXPECT_EQ(wrapCount(65535.0 * 256), 65535);
}

// Parameter 73 is (offset + raw) x scale with offset and scale from the
// recorder's reply: a value no wrap count can have is no reading at all,
// never a block number whose PF keys overflow.
TEST(WrapCount, RefusesValuesNoRecorderCanHold) {
    EXPECT_EQ(wrapCount(1099511627775.0), qint64(4294967295));  // 2^40 - 1: 2^32 - 1 passes
    for (double p : {1099511627776.0, 1e15, 1e30, -1e15, 3.4e38, double(INFINITY), double(NAN)})
        EXPECT_FALSE(wrapCount(p).has_value()) << p;
    // The widest wrap count accepted still gives PF keys that fit.
    const BlockRange r = planRange({0, 255}, 0, *wrapCount(1099511627775.0), 255);
    EXPECT_GT(r.last, 0);
    EXPECT_LT(r.last, std::numeric_limits<qint64>::max() / 100000 - 1);
}

TEST(RingBounds, DownloadableRings) {
    EXPECT_TRUE((Ring{2, 200}.downloadable()));
    EXPECT_TRUE((Ring{8, 10}.downloadable()));
    EXPECT_FALSE((Ring{8, 9}.downloadable()));      // fewer than three blocks
    EXPECT_FALSE((Ring{0, 0}.downloadable()));      // never read
    EXPECT_FALSE((Ring{2, 256}.downloadable()));    // block field is one byte
    EXPECT_FALSE((Ring{-1, 20}.downloadable()));
}

QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }

TEST(Header, InitialisedUnlessErased) {
    EXPECT_TRUE(headerInitialised(bytes("FFF1000000001234")));
    // The header record may start later in the bytes.
    EXPECT_TRUE(headerInitialised(bytes("FFFFFFF10001")));
    EXPECT_FALSE(headerInitialised(QByteArray(15, '\xFF')));
    EXPECT_TRUE(headerInitialised(bytes("0102030405")));
    // No answer: the chunk reads decide.
    EXPECT_TRUE(headerInitialised(std::nullopt));
    EXPECT_TRUE(headerInitialised(QByteArray()));
}

TEST(ImageFile, NameOfSerialAndBlock) {
    EXPECT_EQ(imageFileName(QStringLiteral("0A1B 2C3D"), 12), QStringLiteral("S0A1B 2C3DB12.bin"));
    EXPECT_EQ(imageFileName(QStringLiteral("0012 3456"), 200), QStringLiteral("S0012 3456B200.bin"));
}

}  // namespace
