/*
 * Checks the summer-time rules: the last Sundays of March and October for a year, and
 * SummerTimeTable, which maps a yymmdd key such as 240331 to a clock offset of 1 or 2 hours. Keys
 * in range that lie before 2020 or name day 0 map to 0, and keys past the range have no value.
 * Lookups through at() and forDate() are checked both without and after build(). The built table
 * is compared key by key with IsSummerTime.
 */
#include "shell/summertime.h"

#include <gtest/gtest.h>

using namespace tarsel;

namespace {

TEST(SummerTime, LastSundays) {
    struct Case {
        int year;
        QDate march, october;
    };
    const Case cases[] = {
        {2020, {2020, 3, 29}, {2020, 10, 25}}, {2021, {2021, 3, 28}, {2021, 10, 31}},
        {2024, {2024, 3, 31}, {2024, 10, 27}}, {2025, {2025, 3, 30}, {2025, 10, 26}},
        {2049, {2049, 3, 28}, {2049, 10, 31}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LastSundayMarch(c.year), c.march) << c.year;
        EXPECT_EQ(LastSundayOctober(c.year), c.october) << c.year;
    }
}

// Summer time starts on the last Sunday of March and ends the day before the last Sunday of
// October: for 2020 the offset is 2 from 200329 through 201024, and it is 1 again on 201025.
TEST(SummerTime, TableAroundBothSwitchDays) {
    SummerTimeTable table;
    table.build();
    const std::pair<int, int> cases[] = {
        // 2020: 29 March .. 24 October
        {200328, 1}, {200329, 2}, {201024, 2}, {201025, 1},
        // 2021: 28 March .. 30 October
        {210327, 1}, {210328, 2}, {211030, 2}, {211031, 1},
        // 2024: 31 March .. 26 October
        {240330, 1}, {240331, 2}, {241026, 2}, {241027, 1},
        // 2025: 30 March .. 25 October
        {250329, 1}, {250330, 2}, {251025, 2}, {251026, 1},
        // 2049
        {490327, 1}, {490328, 2}, {491030, 2}, {491031, 1},
        // edges of the table
        {200101, 1}, {200229, 1}, {240701, 2}, {491231, 1}, {500101, 1},
        {191231, 0}, {200100, 0}, {0, 0},
    };
    for (const auto& [key, hours] : cases) {
        ASSERT_TRUE(table.at(key).has_value()) << key;
        EXPECT_EQ(*table.at(key), hours) << key;
    }
}

TEST(SummerTime, KeysOutsideTheTableHaveNoValue) {
    SummerTimeTable table;
    for (int key : {-1, 500102, 510101, 991231, 999999, 1000000})
        EXPECT_FALSE(table.at(key).has_value()) << key;
    EXPECT_FALSE(table.forDate(QDate(2051, 6, 1)).has_value());
    EXPECT_FALSE(table.forDate(QDate(1999, 6, 1)).has_value());
    EXPECT_FALSE(table.forDate(QDate()).has_value());
    EXPECT_EQ(table.forDate(QDate(2019, 6, 1)), std::optional<qint16>(0));
}

// Without build(), the lookups still give the real 2024 offsets on both sides of each switch, not
// a default 0.
TEST(SummerTime, LookupBeforeBuildNeverGivesASilentZero) {
    SummerTimeTable table;
    EXPECT_EQ(table.at(240331), std::optional<qint16>(2));
    EXPECT_EQ(table.forDate(QDate(2024, 3, 30)), std::optional<qint16>(1));
    EXPECT_EQ(table.forDate(QDate(2024, 3, 31)), std::optional<qint16>(2));
    EXPECT_EQ(table.forDate(QDate(2024, 10, 26)), std::optional<qint16>(2));
    EXPECT_EQ(table.forDate(QDate(2024, 10, 27)), std::optional<qint16>(1));
}

// The fast build must give the same table as asking IsSummerTime for every
// key, including the keys that name no date.
TEST(SummerTime, BuildEqualsIsSummerTimeForEveryKey) {
    SummerTimeTable table;
    table.build();
    int mismatches = 0;
    for (int key = SummerTimeTable::kFirstKey; key <= SummerTimeTable::kLastKey; ++key) {
        // Every key in the range is compared, including impossible ones such as day 0 or day 30 of
        // February; only the first four mismatches are reported one by one, but all are counted.
        if (*table.at(key) != IsSummerTime(key, 1) && ++mismatches < 5) ADD_FAILURE() << key;
    }
    EXPECT_EQ(mismatches, 0);
    // A key that names no date gives back the second argument unchanged (200230 with 1, month 13
    // with 7), while the summer day 240701 with 0 gives 1, where the table, compared with a base
    // of 1, holds 2.
    EXPECT_EQ(IsSummerTime(200230, 1), 1);  // no such date
    EXPECT_EQ(IsSummerTime(201301, 7), 7);
    EXPECT_EQ(IsSummerTime(240701, 0), 1);
}

}  // namespace
