// The period boxes, quick ranges and date picker of the record viewers, on
// a fixed clock.
#include "records/period.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tarsel::records;

namespace {

// A fixed UTC instant, so the expected tags hold on any machine clock and zone.
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 30, 0), Qt::UTC);

// The last month goes back to 02/03, 31 days, not to 02/05; "2" alone applies like "2- Last day",
// while Custom and an empty item leave both boxes as they were and return false.
TEST(Period, QuickRanges) {
    const struct {
        const char* item;
        const char* fromTag;  // nullptr: unchanged
    } cases[] = {
        {"1- Last hour", "2024/03/05 09:30"},
        {"2- Last day", "2024/03/04 10:30"},
        {"3- Last week", "2024/02/27 10:30"},
        {"4- Last month", "2024/02/03 10:30"},
        {"5- Custom", nullptr},
        {"", nullptr},
        {"2", "2024/03/04 10:30"},
    };
    for (const auto& c : cases) {
        PeriodBox from{"old", "2020/01/01 00:00"}, to{"old", "2020/01/02 00:00"};
        const bool applied = applyQuickRange(QString::fromUtf8(c.item), kNow, from, to);
        EXPECT_EQ(applied, c.fromTag != nullptr) << c.item;
        if (c.fromTag) {
            EXPECT_EQ(from.tag, QString::fromLatin1(c.fromTag)) << c.item;
            EXPECT_EQ(to.tag, "2024/03/05 10:30");
            EXPECT_EQ(to.text, displayText(kNow));
            // mid(8, 2) of a tag is its day, so the shown text starts with the day, unlike the
            // year-first tag.
            EXPECT_TRUE(from.text.startsWith(from.tag.mid(8, 2) + "/")) << from.text.toStdString();
        } else {
            EXPECT_EQ(from.tag, "2020/01/01 00:00");
            EXPECT_EQ(to.text, "old");
        }
    }
}

TEST(Period, QuickRangeAcrossTheSpringChangeKeepsWallClockSpan) {
    // The local clock of a machine in Berlin jumps at 02:00 on 31 March;
    // the span stays one day of wall-clock time whatever the zone.
    const QDateTime now(QDate(2024, 3, 31), QTime(12, 0), QTimeZone("Europe/Berlin"));
    PeriodBox from, to;
    ASSERT_TRUE(applyQuickRange("2", now, from, to));
    EXPECT_EQ(from.tag, "2024/03/30 12:00");
    EXPECT_EQ(to.tag, "2024/03/31 12:00");
}

TEST(Period, PickerOpensOnTheTagOrNowWithExactMinutes) {
    // An empty tag opens on now; 30 fits the five-minute steps of pickerMinutes, but the next call
    // shows 07 kept exactly.
    PickerValues v = pickerStart("", kNow);
    EXPECT_EQ(QStringList({v.day, v.month, v.year, v.hour, v.minute}),
              QStringList({"05", "03", "2024", "10", "30"}));
    v = pickerStart("2023/11/07 14:07", kNow);
    EXPECT_EQ(QStringList({v.day, v.month, v.year, v.hour, v.minute}),
              QStringList({"07", "11", "2023", "14", "07"}));
    // An unreadable tag falls back to now as well.
    v = pickerStart("garbage", kNow);
    EXPECT_EQ(v.year, "2024");
}

// 31 April, 29 February of the non-leap 2023, hour 24, a non-numeric day and an empty year are all
// rejected; 29 February 2024 is accepted.
TEST(Period, PickedDates) {
    const struct {
        PickerValues v;
        const char* tag;  // nullptr: invalid
    } cases[] = {
        {{"05", "03", "2024", "14", "07"}, "2024/03/05 14:07"},
        {{"31", "04", "2024", "10", "00"}, nullptr},
        {{"29", "02", "2023", "10", "00"}, nullptr},
        {{"29", "02", "2024", "23", "59"}, "2024/02/29 23:59"},
        {{"xx", "02", "2024", "10", "00"}, nullptr},
        {{"01", "01", "2024", "24", "00"}, nullptr},
        {{"01", "01", "", "10", "00"}, nullptr},
    };
    for (const auto& c : cases) {
        const auto d = pickedDate(c.v);
        EXPECT_EQ(d.has_value(), c.tag != nullptr) << c.v.day.toStdString() << c.v.month.toStdString();
        if (d && c.tag) {
            EXPECT_EQ(tagText(*d), QString::fromLatin1(c.tag));
        }
    }
}

TEST(Period, TagsAndBounds) {
    // Slashes become dashes and missing seconds or a missing time become zeros, giving the text
    // compared with stored dates.
    EXPECT_EQ(tagBound("2024/03/01 08:00"), "2024-03-01 08:00:00");
    EXPECT_EQ(tagBound("2000/01/01"), "2000-01-01 00:00:00");
    EXPECT_EQ(tagBound("2024/03/01 08:00:59"), "2024-03-01 08:00:59");
    EXPECT_EQ(tagBound(""), "");
    // An impossible day or a day-first order gives an empty bound, the same as an empty tag.
    EXPECT_EQ(tagBound("2024/02/30 08:00"), "");
    EXPECT_EQ(tagBound("01/03/2024"), "");
    EXPECT_EQ(pickerYears().size(), 33);
    EXPECT_EQ(pickerMinutes().size(), 12);
    EXPECT_EQ(pickerMinutes().last(), "55");
    EXPECT_EQ(pickerDays().first(), "01");
}

}  // namespace
