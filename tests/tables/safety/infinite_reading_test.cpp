// Infinite and NaN values are no measurement for the statistics, whatever
// their sign.
#include "tables/statistics.h"

#include <gtest/gtest.h>
#include <limits>

using namespace tarsel::tables;

TEST(StatisticsReadings, InfinityOfEitherSignIsNoReading) {
    const double inf = std::numeric_limits<double>::infinity();
    for (DataSource source : {DataSource::Ts1000, DataSource::Minaro, DataSource::Zhq}) {
        for (double v : {inf, -inf, std::numeric_limits<double>::quiet_NaN()})
            EXPECT_FALSE(isValidReading(source, StatRow{v, true, true})) << v;
        EXPECT_TRUE(isValidReading(source, StatRow{-5.2, true, true}));
    }
    ProbeAccumulator acc(DataSource::Ts1000, {});
    for (double v : {1.0, -inf, inf, 3.0}) acc.add(StatRow{v, true, true});
    EXPECT_EQ(acc.count, 2);
    EXPECT_DOUBLE_EQ(acc.min, 1.0);
    EXPECT_DOUBLE_EQ(acc.max, 3.0);
}

// A stored number beyond the single range is an infinity once held as the
// stored precision: -1e39 is no reading, as +1e39 is not, and never the
// minimum or part of the average.
TEST(StatisticsReadings, BeyondTheSingleRangeIsNoReadingEitherWay) {
    for (DataSource source : {DataSource::Ts1000, DataSource::Krvt, DataSource::Minaro, DataSource::Zhq})
        for (double v : {1e39, -1e39, -3.5e38, 3.5e38})
            EXPECT_FALSE(isValidReading(source, StatRow{v, true, true})) << int(source) << " " << v;
    ProbeAccumulator acc(DataSource::Ts1000, {});
    for (double v : {2.0, -1e39, 4.0, 1e39}) acc.add(StatRow{v, true, true});
    EXPECT_EQ(acc.count, 2);
    EXPECT_DOUBLE_EQ(acc.min, 2.0);
    EXPECT_DOUBLE_EQ(acc.sum / double(acc.count), 3.0);
}
