// Field primitives of the record stream: escape rule, words, dates, time
// words, their texts.
#include "acquisition/decoder/blockstream.h"

#include <gtest/gtest.h>

namespace tarsel::decoder {
namespace {

// Pads with 0xFF up to kBlockSize, so reads past the given bytes still land inside the image.
QByteArray imageOf(std::initializer_list<int> bytes) {
    QByteArray image;
    for (int b : bytes) image.append(char(b));
    image.append(QByteArray(kBlockSize - image.size(), char(0xFF)));
    return image;
}

// FF 01 is the escape for a literal FF byte. Two escapes make the word 0xFFFF and consume four
// bytes, leaving the reader on 0x12.
TEST(DecoderBlockReader, EscapedWordReads65535) {
    const QByteArray image = imageOf({0xFF, 0x01, 0xFF, 0x01, 0x12});
    BlockReader r(image);
    std::vector<int> broken;
    r.onBrokenEscape = [&](int p) { broken.push_back(p); };
    EXPECT_EQ(r.ReadWord(), 65535);
    EXPECT_EQ(r.pos(), 4);
    EXPECT_EQ(r.ReadByte(), 0x12);
    EXPECT_TRUE(broken.empty());
}

// An FF followed by anything but 01 still yields FF, but the next byte is swallowed.
// onBrokenEscape receives 2, the offset of the swallowed byte.
TEST(DecoderBlockReader, BrokenEscapeReadsFFAndSwallowsTheNextByte) {
    const QByteArray image = imageOf({0x00, 0xFF, 0xFA, 0x34});
    BlockReader r(image);
    std::vector<int> broken;
    r.onBrokenEscape = [&](int p) { broken.push_back(p); };
    EXPECT_EQ(r.ReadByte(), 0x00);
    EXPECT_EQ(r.ReadByte(), 0xFF);
    EXPECT_EQ(r.pos(), 3);  // FA consumed
    EXPECT_EQ(broken, std::vector<int>{2});
    EXPECT_EQ(r.ReadByte(), 0x34);
}

TEST(DecoderBlockReader, WordIsBigEndian) {
    const QByteArray image = imageOf({0x80, 0xFA, 0x01, 0x00});
    BlockReader r(image);
    // 0x80FA is 33018: high byte first.
    EXPECT_EQ(r.ReadWord(), 33018);
    EXPECT_EQ(r.ReadWord(), 256);
}

TEST(DecoderBlockReader, DateIsDayMonthYearSince2000) {
    // Bytes are day, month, then year minus 2000.
    const QByteArray image = imageOf({0x07, 0x05, 0x01});
    BlockReader r(image);
    const DateParts d = r.ReadDate();
    EXPECT_EQ(d, (DateParts{7, 5, 2001}));
    EXPECT_EQ(dateText(d), "2001/5/7");
}

// rawAt reads one byte with no escape handling and throws past the end. ReadByte reaches the final
// FF after kBlockSize - 1 zeros, then needs its second byte beyond the image, so it throws.
TEST(DecoderBlockReader, ReadingPastTheImageEnds) {
    QByteArray image(kBlockSize, char(0x00));
    image[kBlockSize - 1] = char(0xFF);  // an escape whose second byte is missing
    BlockReader r(image);
    EXPECT_EQ(r.rawAt(kBlockSize - 1), 0xFF);
    EXPECT_THROW(r.rawAt(kBlockSize), EndOfImage);
    for (int i = 0; i < kBlockSize - 1; ++i) r.ReadByte();
    EXPECT_THROW(r.ReadByte(), EndOfImage);
}

// A time word counts 2-second steps, and hours are not wrapped: 12750 × 2 = 25500 s = 7:5:0, and
// 65535 gives 36:24:30. Negative words are taken modulo 65536, so -1 reads as 65535 and -65536 as
// 0.
TEST(DecoderWordToTime, Texts) {
    const struct {
        qint32 word;
        const char* text;
    } cases[] = {
        {0, "0:0:0"},       {12750, "7:5:0"},    {1, "0:0:2"},       {30, "0:1:0"},
        {43199, "23:59:58"}, {43200, "24:0:0"},  {65535, "36:24:30"}, {-1, "36:24:30"},
        {-65536, "0:0:0"},
    };
    for (const auto& c : cases) EXPECT_EQ(WordToTime(c.word), c.text) << c.word;
}

// Hex pairs are read as day, month, year since 2000, and characters after the first three pairs
// are ignored. Fewer than three pairs, a non-hex digit or day 0 give an invalid date.
TEST(DecoderHexToDate, PairsAreDayMonthYear) {
    EXPECT_EQ(HexToDate("070501"), QDate(2001, 5, 7));
    EXPECT_EQ(HexToDate("1F0C17FFFF"), QDate(2023, 12, 31));
    EXPECT_FALSE(HexToDate("000501").isValid());  // day 0
    EXPECT_FALSE(HexToDate("07").isValid());
    EXPECT_FALSE(HexToDate("0G0501").isValid());
}

// Gives an empty optional for any instant that cannot exist. That covers 24:0:0, missing date or
// time, month 0 and 31 February.
TEST(DecoderRecordDateTime, ImpossibleInstantsAreRefused) {
    const DateParts may7{7, 5, 2001};
    EXPECT_EQ(recordDateTime(may7, 12750)->toString("yyyy-MM-dd HH:mm:ss"), "2001-05-07 07:05:00");
    EXPECT_FALSE(recordDateTime(may7, 43200));  // 24:0:0
    EXPECT_FALSE(recordDateTime(std::nullopt, 0));
    EXPECT_FALSE(recordDateTime(may7, std::nullopt));
    EXPECT_FALSE(recordDateTime(DateParts{7, 0, 2001}, 0));
    EXPECT_FALSE(recordDateTime(DateParts{31, 2, 2001}, 0));
}

}  // namespace
}  // namespace tarsel::decoder
