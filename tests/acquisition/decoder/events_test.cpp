// Device event records: power, clock change, parameter change and status
// change rows of system.mdb.
#include "decoderfixture.h"

#include <QLocale>

namespace tarsel::test {
namespace {

class DecoderEvents : public DecoderTest {
protected:
    // "date|value|PF" per row.
    QStringList systemRows() const {
        // Rows come in insertion order. The value column holds its own "|" fields, so each text
        // has more than three parts.
        return rowTexts("system.mdb", "SELECT date, value, PF FROM data ORDER BY rowid");
    }
};

TEST_F(DecoderEvents, PowerRowsAreKeyedByDate) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    const RecordMark p1 = b.power(timeWord(10, 1, 0), kDay);
    // The second record has the same date and time as the first, and rows are keyed by date, so it
    // adds nothing.
    b.power(timeWord(10, 1, 0), kDay);  // same instant: no second row
    ASSERT_TRUE(decode(b, 1).ok);
    // The row's PF is the block number times 100000 plus the record's end offset. A record ending
    // at byte 30 of block 1 would give 100030.
    EXPECT_EQ(systemRows(), (QStringList{"2001-05-07 10:01:00|001|Power|" + pf(1, p1.end)}));
    // Plant state is looked up by data root and plant name. The power flag stays set after the
    // decode.
    ASSERT_NE(decoder->plantState(dataRoot->path(), kPlant), nullptr);
    EXPECT_TRUE(decoder->plantState(dataRoot->path(), kPlant)->powerFlag);

    BlockBuilder again;  // another block, the same instant again
    again.header(timeWord(10, 0, 0), kDay);
    again.power(timeWord(10, 1, 0), kDay);
    // The power row is already stored from block 1, so block 2 adds no system row. The key is the
    // date, not the block.
    const auto r = decode(again, 2);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.added.system, 0);
    EXPECT_TRUE(decoder->plantState(dataRoot->path(), kPlant)->powerFlag);
}

TEST_F(DecoderEvents, ClockChangeRow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.raw({0xFF, 0xE6, 0x00, 0x00, 0x17, 0x17, 0x05, 0x05, 0x07, 0x08, 0x0E, 0x0F, 0x03, 0x03, 0x09, 0x0A});
    // The position after the raw record is the offset its row's PF uses. The sample after it
    // starts the next record.
    const int end = b.pos();
    b.sample(timeWord(10, 1, 0), {});
    ASSERT_TRUE(decode(b, 3).ok);
    // The row's date and value come from the record itself, not from the header's day.
    EXPECT_EQ(systemRows(), (QStringList{"2023-05-07 14:03:09|002|2023/05/08 15:03:10|" + pf(3, end)}));
    // The record sets neither the current time nor the date.
    const auto* st = decoder->plantState(dataRoot->path(), kPlant);
    // The state keeps the header's date in day, month, year order.
    EXPECT_EQ(st->recDate, (decoder::DateParts{7, 5, 2001}));
}

TEST_F(DecoderEvents, ImpossibleClockChangeIsReported) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    // Month 0 makes the first date-time invalid.
    const RecordMark m = b.clockChange({2023, 0, 7, 14, 3, 9}, {2023, 5, 8, 15, 3, 10});
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(count("system.mdb"), 0);
    ASSERT_EQ(shown().size(), 1);
    // The box names the command, repeats the unreadable date-time and gives the record's end
    // offset as bytes analyzed. No row is stored.
    EXPECT_EQ(shown()[0], QStringLiteral("Command <E6>\r\nType mismatch: \"2023/0/7 14:3:9\" is not a "
                                         "date-time\r\nBytes analyzed:%1")
                              .arg(m.end));
}

TEST_F(DecoderEvents, ParameterEntries) {
    const struct {
        std::array<int, 8> entry;
        const char* value;  // "" = no row
    } cases[] = {
        {{0x00, 0x01, 0x00, 0x11, 0x00, 0x8C, 0x00, 0x82}, "003|1:17|1.2|0.2"},
        {{0x00, 0x01, 0x00, 0x18, 0x00, 0x19, 0x00, 0x80}, "003|1:24|-10.3|0"},
        {{0x00, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01}, "003|2:7|C|F"},
        {{0x00, 0x02, 0x00, 0x0E, 0x00, 0x05, 0x00, 0x00}, "003|2:14|F|C"},
        {{0x00, 0x01, 0x00, 0x41, 0x00, 0x04, 0x00, 0x05}, "003|1:65|5|6"},
        {{0x00, 0x02, 0x00, 0x02, 0x81, 0x00, 0x81, 0x01}, "003|2:2|32895|32896"},
        {{0x00, 0x01, 0x01, 0x00, 0x00, 0x04, 0x00, 0x05}, ""},  // index 255
        {{0x00, 0x01, 0x00, 0x10, 0x00, 0x04, 0x00, 0x05}, ""},  // 1:16
        {{0x00, 0x02, 0x00, 0x0F, 0x00, 0x04, 0x00, 0x05}, ""},  // 2:15
    };
    // Each case starts from an empty data root, so only its own row can appear in system.mdb.
    for (const auto& c : cases) {
        restart();
        BlockBuilder b;
        b.header(timeWord(10, 0, 0), kDay);
        const RecordMark m = b.parameterChangeBytes(timeWord(10, 1, 0), {c.entry});
        const auto r = decode(b, 1);
        ASSERT_TRUE(r.ok);
        // Entries that give no row are still not record errors.
        EXPECT_EQ(r.counts.recordErrors, 0);
        // An empty value string means the case expects no row.
        const QStringList expected =
            *c.value ? QStringList{QStringLiteral("2001-05-07 10:01:00|%1|%2").arg(c.value, pf(1, m.end))}
                     : QStringList{};
        EXPECT_EQ(systemRows(), expected) << c.value;
    }
}

TEST_F(DecoderEvents, OffsetsUseTheLocaleDecimalSeparator) {
    const QLocale saved;
    // A German default locale makes the decimal separator a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.parameterChangeBytes(timeWord(10, 1, 0), {{0x00, 0x01, 0x00, 0x11, 0x00, 0x8C, 0x00, 0x82}});
    const bool ok = decode(b, 1).ok;
    // The saved locale is restored before any assertion, so a failing ASSERT cannot leave German
    // as the default for later tests.
    QLocale::setDefault(saved);
    ASSERT_TRUE(ok);
    const auto got = rows("system.mdb", "SELECT value FROM data");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(cellText(got[0][0]), "003|1:17|1,2|0,2");
}

TEST_F(DecoderEvents, EveryListedEntryHasItsOwnRow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    const RecordMark m = b.parameterChange(
        timeWord(10, 1, 0), {{1, 17, 140, 130}, {200, 2, 0, 0}, {2, 7, 0, 1}, {1, 65, 4, 5}});
    b.sample(timeWord(10, 2, 0), {});
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 0);
    // No skipped bytes means the whole record was read, even though one entry gave no row.
    EXPECT_EQ(r.counts.skippedBytes, 0);
    EXPECT_EQ(systemRows(), (QStringList{
                                "2001-05-07 10:01:00|003|1:17|1.2|0.2|" + pf(1, m.field(1)),
                                "2001-05-07 10:01:00|003|2:7|C|F|" + pf(1, m.field(3)),
                                "2001-05-07 10:01:00|003|1:65|5|6|" + pf(1, m.field(4)),
                            }));
}

TEST_F(DecoderEvents, LargeGroupBytesDoNotOverflow) {
    // A first byte of 129 or more: the group is 32,895 and gives no row, and
    // the entries after it are still read.
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    const RecordMark m = b.parameterChangeBytes(
        timeWord(10, 1, 0), {{0x81, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00},
                             {0x00, 0x02, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04}});
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 0);
    // Only the second entry makes a row, and its PF is that entry's position.
    EXPECT_EQ(systemRows(), (QStringList{"2001-05-07 10:01:00|003|2:2|3|4|" + pf(1, m.field(2))}));
}

TEST_F(DecoderEvents, StatusChanges) {
    const struct {
        int current, previous;
        const char* value;
    } cases[] = {
        {0x0010, 0x0000, "003|5|0|1"},
        {0x0000, 0x0010, "003|5|1|0"},
        {0x0011, 0x0010, ""},
        {0xFFFF, 0xFFEF, "003|5|0|1"},
    };
    for (const auto& c : cases) {
        restart();
        BlockBuilder b;
        b.header(timeWord(10, 0, 0), kDay);
        // The record carries its own date, 8 May, which becomes the row's date instead of the
        // header's 7 May.
        const RecordMark m = b.statusChange(timeWord(10, 1, 0), BlockDate{2001, 5, 8}, c.current, c.previous);
        ASSERT_TRUE(decode(b, 1).ok);
        const QStringList expected =
            *c.value ? QStringList{QStringLiteral("2001-05-08 10:01:00|%1|%2").arg(c.value, pf(1, m.end))}
                     : QStringList{};
        EXPECT_EQ(systemRows(), expected) << c.current << "/" << c.previous;
    }
}

}  // namespace
}  // namespace tarsel::test
