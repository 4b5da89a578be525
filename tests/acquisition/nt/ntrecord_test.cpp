// Decoding of a Tarsel NT record: DOS date and time with the summer hours,
// the 12-bit probe fields and their "no value" codes, the batch ends.
#include "acquisition/cards/ntconfig.h"
#include "acquisition/nt/ntrecord.h"
#include "support/ntfixture.h"
#include "platform/db.h"
#include "support/zoneguard.h"

#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::nt;
using nttest::recordBytes;

namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s = 0) { return *db::makeDate(y, mo, d, h, mi, s); }

TEST(NtRecord, ProbeBytesFromTheRecorderDecodeToValuesAndNoValueCodes) {
    // Bytes 4-9 written out by hand: C0 D7 DA FC 1F 57.
    const QByteArray r = recordBytes(nttest::kTime1405, nttest::kDate20240715, QByteArray::fromHex("C0D7DAFC1F57"));
    EXPECT_EQ(rawProbe(r, 0), 215);
    EXPECT_EQ(rawProbe(r, 1), 4044);
    EXPECT_EQ(rawProbe(r, 2), 2010);
    EXPECT_EQ(rawProbe(r, 3), 501);
    EXPECT_FLOAT_EQ(probeValue(rawProbe(r, 0)), 21.5f);
    EXPECT_FLOAT_EQ(probeValue(rawProbe(r, 1)), -5.2f);
    EXPECT_EQ(probeValue(rawProbe(r, 2)), kNoValue);  // a "no value" code
    EXPECT_EQ(probeValue(rawProbe(r, 3)), kNoValue);  // 50.1 is out of range
    const QStringList shown{shownCell(21.5f), shownCell(-5.2f), shownCell(kNoValue), shownCell(kNoValue)};
    EXPECT_EQ(shown, (QStringList{"21.5", "-5.2", "--", "--"}));
    EXPECT_EQ(shownNumber(kNoValue), "0");
    EXPECT_EQ(shownNumber(-5.2f), "-5.2");
}

TEST(NtRecord, SecondProbeGroupUsesBytesTenToFifteen) {
    QByteArray probes(12, '\0');
    probes.replace(6, 6, QByteArray::fromHex("C0D7DAFC1F57"));
    const QByteArray r = recordBytes(nttest::kTime1405, nttest::kDate20240715, probes);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(rawProbe(r, p), 0) << p;
    EXPECT_EQ(rawProbe(r, 4), 215);
    EXPECT_EQ(rawProbe(r, 5), 4044);
    EXPECT_EQ(rawProbe(r, 6), 2010);
    EXPECT_EQ(rawProbe(r, 7), 501);
}

TEST(NtRecord, RawFieldConversion) {
    struct Case {
        int raw;
        float value;
    } cases[] = {
        {0, 0.0f},        {1, 0.1f},         {500, 50.0f},      {501, kNoValue},  {2000, kNoValue},
        {2001, kNoValue}, {2048, kNoValue},  {2049, kNoValue},  {4095, -0.1f},    {4096 - 500, -50.0f},
        {4096 - 501, kNoValue}, {4096 - 400, -40.0f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(probeValue(c.raw), c.value) << c.raw;
}

TEST(NtRecord, DateTimeGetsTheSummerHoursOfItsDate) {
    struct Case {
        quint16 time, date;
        std::optional<QDateTime> expected;
    } cases[] = {
        {0x70A0, 0x58EF, at(2024, 7, 15, 16, 5)},  // July: two hours
        {0x70A0, 0x582F, at(2024, 1, 15, 15, 5)},  // January: one hour
        {0x70A0, 0x4E2F, at(2019, 1, 15, 14, 5)},  // before 2020: none
        {0x13C0, 0x587F, at(2024, 3, 31, 4, 30)},  // 02:30 of a day whose 02:00-02:59 Berlin skips
        {0x0BC0, 0x595B, at(2024, 10, 27, 2, 30)},  // 01:30 of the day summer time ends
        {0x70A0, 0x262F, std::nullopt},            // 1999: outside the table
        {0x70A0, 0xE42F, std::nullopt},            // 2094: outside the table
        {0x70A0, 0x5800, std::nullopt},            // month 0
        {0xC000, 0x58EF, std::nullopt},            // hour 24
        {0x0000, 0x0000, std::nullopt},            // an empty record
    };
    // The machine's zone plays no part.
    for (const char* zone : {"UTC", test::kBerlin}) {
        test::ZoneGuard guard(zone);
        for (const Case& c : cases) {
            const auto t = recordTime(recordBytes(c.time, c.date));
            EXPECT_EQ(t, c.expected) << zone << " " << std::hex << c.time << " " << c.date;
        }
    }
    EXPECT_FALSE(decodeRecord(QByteArray(3, '\0')));
}

TEST(NtRecord, SampleKeyIsTheTimeInTenSecondUnits) {
    const auto t = recordTime(recordBytes(0x70A0, 0x58EF));
    ASSERT_TRUE(t);
    EXPECT_EQ(cards::ntSampleKey(*t), 393022110);
}

TEST(NtRecord, RecordKeepsTheRecordersOwnTimeBesideTheLocalTime) {
    // 2024-10-26 23:30 (two hours) and 2024-10-27 00:30 (one hour) both
    // show 01:30 of the 27th; only the recorder's own times tell them apart.
    const auto late = decodeRecord(recordBytes(0xBBC0, 0x595A));
    const auto early = decodeRecord(recordBytes(0x03C0, 0x595B));
    ASSERT_TRUE(late && early);
    EXPECT_EQ(late->time, at(2024, 10, 27, 1, 30));
    EXPECT_EQ(early->time, at(2024, 10, 27, 1, 30));
    EXPECT_EQ(late->ownTime, at(2024, 10, 26, 23, 30));
    EXPECT_EQ(early->ownTime, at(2024, 10, 27, 0, 30));
}

TEST(NtRecord, BatchesEndEveryFiftyRecordsCountedBackFromTheNewest) {
    QList<qint64> ends;
    for (qint64 n = 100; n <= 220; ++n)
        if (closesBatch(n, 220)) ends << n;
    EXPECT_EQ(ends, (QList<qint64>{120, 170, 220}));
    EXPECT_TRUE(closesBatch(7, 7));
    // Record numbers beyond 32 bits count the same way.
    EXPECT_TRUE(closesBatch(0x100000000LL, 0x100000000LL + 50));
}

TEST(NtRecord, ClockRegistersGetTheSummerHours) {
    EXPECT_EQ(clockTime(14, 5, 30, 2024, 7, 15), at(2024, 7, 15, 16, 5, 30));
    EXPECT_EQ(clockTime(14, 5, 30, 2024, 1, 15), at(2024, 1, 15, 15, 5, 30));
    EXPECT_EQ(clockTime(14, 5, 30, 2019, 7, 15), at(2019, 7, 15, 14, 5, 30));
    EXPECT_FALSE(clockTime(14, 5, 30, 1999, 7, 15));
    EXPECT_FALSE(clockTime(25, 5, 30, 2024, 7, 15));
    EXPECT_FALSE(clockTime(14, 5, 30, 65535, 7, 15));
}

}  // namespace
