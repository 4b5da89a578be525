// Alarm records: begin and end rows of digital, probe and Network1 alarms,
// priming per block, the power flag, names and alarm codes.
#include "decoderfixture.h"

namespace tarsel::test {
namespace {

// Adds to the decoder fixture a readout of alarms.mdb and ready-made code arrays for alarmEvent.
// The eight codes follow the digital-bit byte in each alarm record.
class DecoderAlarms : public DecoderTest {
protected:
    // "device|resource|resourcecode|alarmcode|BeginEnd|PF" per row.
    QStringList alarmRows() const {
        // Rows come back in rowid order, so each expected list below must follow the order in
        // which the decoder inserted them. Begin and end rows of one record then stay in their
        // written sequence.
        return rowTexts("alarms.mdb",
                        "SELECT device, resource, resourcecode, alarmcode, BeginEnd, PF FROM data ORDER BY rowid");
    }
    // Eight zero codes, for records where only the digital-bit byte changes.
    static constexpr std::array<int, 8> kNoCodes{};
    // Puts the code at index 3, the slot the tests pair with probe "P3" and resource code "3P".
    // The PF of its rows is then field(7), just past that code (4 + 3).
    static std::array<int, 8> probe3(int code) { return {0, 0, 0, code, 0, 0, 0, 0}; }
};

// The first record of the block only primes the previous state, so the second record's bits 0x05
// (bits 0 and 2 set) give begin rows for IN0 and IN2. Both rows have the alarm code 256 that
// digital inputs carry here.
TEST_F(DecoderAlarms, DigitalAlarmsBeginInTheSecondRecord) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "T"}}, {"IN0", "IN1", "IN2"});
    b.alarmEvent(timeWord(10, 1, 0), 0, 0x00, kNoCodes);
    const RecordMark second = b.alarmEvent(timeWord(10, 2, 0), 0, 0x05, kNoCodes);
    ASSERT_TRUE(decode(b, 2).ok);
    // field(3) is the offset just past the digital-bit byte of the second record. Both begin rows
    // share that key because one byte raised both.
    const QString key = pf(2, second.field(3));
    EXPECT_EQ(alarmRows(), (QStringList{"TARSEL1000|IN0       |0D|256|1|" + key,
                                        "TARSEL1000|IN2       |2D|256|1|" + key}));
    // Every row carries the time of the record that raised it, 10:02:00 on kDay, not the block
    // header's time.
    const auto dates = rows("alarms.mdb", "SELECT DISTINCT date FROM data");
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(cellText(dates[0][0]), "2001-05-07 10:02:00");
}

// Only the code of probe 3 changes: 0→7 gives a begin row for 7. 7→9 gives an end of 7 and a begin
// of 9 keyed to the same record. 9→0 ends 9.
TEST_F(DecoderAlarms, ProbeCodeChangesGiveEndAndBeginRows) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "P0"}, {0, 1, true, "P1"}, {0, 1, true, "P2"}, {0, 1, true, "P3"}});
    b.alarmEvent(timeWord(10, 1, 0), 0, 0, probe3(0));
    const RecordMark r2 = b.alarmEvent(timeWord(10, 2, 0), 0, 0, probe3(7));
    const RecordMark r3 = b.alarmEvent(timeWord(10, 3, 0), 0, 0, probe3(9));
    const RecordMark r4 = b.alarmEvent(timeWord(10, 4, 0), 0, 0, probe3(0));
    ASSERT_TRUE(decode(b, 1).ok);
    // Configured names appear padded with blanks to ten characters.
    const QString name = "P3        ";
    EXPECT_EQ(alarmRows(), (QStringList{
                               "TARSEL1000|" + name + "|3P|7|1|" + pf(1, r2.field(7)),
                               "TARSEL1000|" + name + "|3P|7|0|" + pf(1, r3.field(7)),
                               "TARSEL1000|" + name + "|3P|9|1|" + pf(1, r3.field(7)),
                               "TARSEL1000|" + name + "|3P|9|0|" + pf(1, r4.field(7)),
                           }));
}

// After the power record no end row appears for IN0 or P3, even though r3 clears both. r3 still
// compares against a state with IN1 off, so its bit 0x02 gives IN1 a begin row. r4 then clears bit
// 0x02 and gives IN1 its end row.
TEST_F(DecoderAlarms, AfterAPowerRecordNoAlarmEnds) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "P0"}, {0, 1, true, "P1"}, {0, 1, true, "P2"}, {0, 1, true, "P3"}},
              {"IN0", "IN1"});
    b.alarmEvent(timeWord(10, 1, 0), 0, 0x00, probe3(0));
    const RecordMark r2 = b.alarmEvent(timeWord(10, 2, 0), 0, 0x01, probe3(7));
    b.power(timeWord(10, 3, 0), kDay);
    const RecordMark r3 = b.alarmEvent(timeWord(10, 4, 0), 0, 0x02, probe3(0));
    const RecordMark r4 = b.alarmEvent(timeWord(10, 5, 0), 0, 0x00, probe3(0));
    ASSERT_TRUE(decode(b, 1).ok);
    EXPECT_EQ(alarmRows(), (QStringList{
                               "TARSEL1000|IN0       |0D|256|1|" + pf(1, r2.field(3)),
                               "TARSEL1000|P3        |3P|7|1|" + pf(1, r2.field(7)),
                               "TARSEL1000|IN1       |1D|256|1|" + pf(1, r3.field(3)),
                               "TARSEL1000|IN1       |1D|256|0|" + pf(1, r4.field(3)),
                           }));
}

// Priming restarts in every block. Block 1's single record raises no row. Block 2's first record,
// with IN0 cleared, also only primes, so IN0 gets no end row, and the later 0x01 gives a fresh
// begin row.
TEST_F(DecoderAlarms, TheFirstRecordOfEachBlockOnlyPrimes) {
    BlockBuilder one;
    one.header(timeWord(10, 0, 0), kDay);
    configure(one, {}, {"IN0"});
    one.alarmEvent(timeWord(10, 1, 0), 0, 0x01, kNoCodes);
    ASSERT_TRUE(decode(one, 1).ok);
    BlockBuilder two;
    two.header(timeWord(11, 0, 0), kDay);
    two.alarmEvent(timeWord(11, 1, 0), 0, 0x00, kNoCodes);  // the end between blocks is lost
    const RecordMark r = two.alarmEvent(timeWord(11, 2, 0), 0, 0x01, kNoCodes);
    ASSERT_TRUE(decode(two, 2).ok);
    EXPECT_EQ(alarmRows(), (QStringList{"TARSEL1000|IN0       |0D|256|1|" + pf(2, r.field(3))}));
}

// Bit 0x04 is input 2, but only one input name was configured. The row falls back to the unpadded
// text NO_NAME while keeping the resource code "2D".
TEST_F(DecoderAlarms, UnnamedInputIsNoName) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {}, {"IN0"});
    b.alarmEvent(timeWord(10, 1, 0), 0, 0x00, kNoCodes);
    const RecordMark r = b.alarmEvent(timeWord(10, 2, 0), 0, 0x04, kNoCodes);
    ASSERT_TRUE(decode(b, 1).ok);
    EXPECT_EQ(alarmRows(), (QStringList{"TARSEL1000|NO_NAME|2D|256|1|" + pf(1, r.field(3))}));
}

// The driver file is found by device model 12. Its [BYTE1] entry maps bit 3 of alarm byte 1 to
// code 45. Bits with no entry give code 0: byte 0 bit 0 at r3, and OTHER's bit at r4. Clearing
// byte 1 at r3 ends code 45. Rows use device "NET1" and resource code address+"A" ("7A", "9A").
TEST_F(DecoderAlarms, Network1AlarmCodesComeFromTheDriverFile) {
    app->writeFile("drivers/driver12.drm", "[BYTE1]\r\n3=45\r\n");
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay,
                 net1ConfigWords({{7, 12, 10, "DEV", {{0, true, "A"}}}, {9, 12, 8, "OTHER", {}}}));
    b.net1Alarms(timeWord(10, 1, 0), {0x00, 0x00, 0x00, 0x00});
    const RecordMark r2 = b.net1Alarms(timeWord(10, 2, 0), {0x00, 0x08, 0x00, 0x00});
    const RecordMark r3 = b.net1Alarms(timeWord(10, 3, 0), {0x01, 0x00, 0x00, 0x00});
    const RecordMark r4 = b.net1Alarms(timeWord(10, 4, 0), {0x01, 0x00, 0x02, 0x00});
    ASSERT_TRUE(decode(b, 5).ok);
    // after = {time, count, byte 0, byte 1, ...}
    EXPECT_EQ(alarmRows(), (QStringList{
                               "NET1|DEV       |7A|45|1|" + pf(5, r2.field(3)),
                               "NET1|DEV       |7A|0|1|" + pf(5, r3.field(2)),
                               "NET1|DEV       |7A|45|0|" + pf(5, r3.field(3)),
                               "NET1|OTHER     |9A|0|1|" + pf(5, r4.field(4)),
                           }));
}

// With zero alarm bits on its one device, alarm byte 1 belongs to no device. The record counts as
// an error and is shown with its end offset, while the decode as a whole still succeeds.
TEST_F(DecoderAlarms, Network1BytesBeyondTheDevicesAreReported) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay, net1ConfigWords({{7, 12, 0, "DEV", {}}}));
    const RecordMark r = b.net1Alarms(timeWord(10, 1, 0), {0x00, 0x00});
    const auto result = decode(b, 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.counts.recordErrors, 1);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], QStringLiteral("Command <ED>\r\nSubscript out of range: alarm byte 1 has no Network1 "
                                         "device\r\nBytes analyzed:%1")
                              .arg(r.end));
}

// 43300 is past 43200, the 24:0:0 word. Its text is 24:3:20 (43300 × 2 s = 86600 s = 24 h 3 min 20
// s). No row is stored; the report lists the row's fields instead. Its PF of 100000 plus the
// offset is the same block-1 key the other tests get from pf.
TEST_F(DecoderAlarms, AlarmAtAnImpossibleInstantHasItsOwnReport) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {}, {"IN0"});
    b.alarmEvent(timeWord(10, 1, 0), 0, 0x00, kNoCodes);
    const RecordMark r = b.alarmEvent(43300, 0, 0x01, kNoCodes);
    const auto result = decode(b, 1);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(count("alarms.mdb"), 0);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], QStringLiteral("Routine: WriteAlarms > Type mismatch\r\nInfo:\r\ndate:2001/5/7 "
                                         "24:3:20\r\ndevice:TARSEL1000\r\nresource:IN0       \r\n"
                                         "resourcecode:0D\r\nalarmcode:256\r\nBeginEnd:1\r\nPF:%1\r\n")
                              .arg(100000 + r.field(3)));
}

// Ten records alternate the IN0 bit (i % 2) and probe 0's code (i % 3), so some rows are certain.
// A second decode of the same block must match them all and add none.
TEST_F(DecoderAlarms, RedecodingAddsNoRow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "P0"}}, {"IN0"});
    for (int i = 0; i < 10; ++i) b.alarmEvent(timeWord(10, i, 0), 0, i % 2, {i % 3, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_TRUE(decode(b, 1).ok);
    const qint64 rowsBefore = count("alarms.mdb");
    EXPECT_GT(rowsBefore, 0);
    const auto again = decode(b, 1);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.counts.added.alarm, 0);
    EXPECT_EQ(count("alarms.mdb"), rowsBefore);
}

}  // namespace
}  // namespace tarsel::test
