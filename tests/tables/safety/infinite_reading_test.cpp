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
