// Frames, CRC, request and reply texts, the six-byte number and the
// request builders and reply readers of the recorder operations.
#include "devicelink/crc16.h"
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/sixbyte.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarsel;

namespace {

// Converts spaced hex such as "D2 22" to bytes; the spaces only aid reading.
QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
// A reply text of `bytes` followed by their CRC.
QString reply(const char* bytes) { return replyText(withCrc(hex(bytes))); }

TEST(Crc16, ModbusCheckValueAndByteOrder) {
    EXPECT_EQ(crc16Value(QByteArray("123456789")), 0x4B37);  // CRC-16/MODBUS check value
    EXPECT_EQ(CRC_16(QByteArray("123456789")), hex("37 4B"));  // low byte first
    // With no data the CRC stays at its starting value, FF FF.
    EXPECT_EQ(CRC_16(QByteArray()), hex("FF FF"));
    EXPECT_TRUE(hasValidCrc(withCrc(hex("D2 22"))));
    EXPECT_FALSE(hasValidCrc(hex("D2 22 00 00")));
    // A single byte is too short to carry a two-byte CRC.
    EXPECT_FALSE(hasValidCrc(hex("D2")));
}

// Request fields are one- or two-digit hex in either case, each becoming one byte, so "F" becomes
// 0F.
TEST(RequestText, FieldsUpToTheFirstEmptyOne) {
    struct Case {
        const char* text;
        const char* bytes;
    } cases[] = {
        {"D2,22", "D2 22"},
        {"d2,1b,50,46,2c", "D2 1B 50 46 2C"},
        {"D2,1F,F,0,5,0,0,0", "D2 1F 0F 00 05 00 00 00"},
        {"D2,,22", "D2"},  // the request ends at the first empty field
        {"D2,22,", "D2 22"},
        {"5,22", "05 22"},
        {"", ""},
    };
    // Every case here, including the empty text, yields a valid request.
    for (const Case& c : cases) {
        const RequestFrame f = parseRequestText(QString::fromLatin1(c.text));
        EXPECT_TRUE(f.ok()) << c.text;
        EXPECT_EQ(f.bytes, hex(c.bytes)) << c.text;
    }
}

TEST(RequestText, AFieldThatIsNoHexadecimalByteMakesTheRequestInvalid) {
    // Three digits, a sign, a leading space, a 0x prefix or a non-hex letter each reject the whole
    // request and leave no bytes.
    for (const char* text : {"D2,ZZ", "D2,100", "D2,-1", "D2, 22", "D2,0x22", "G,22"}) {
        const RequestFrame f = parseRequestText(QString::fromLatin1(text));
        EXPECT_FALSE(f.ok()) << text;
        EXPECT_TRUE(f.bytes.isEmpty()) << text;
    }
    // badField names the first failing field, even when later fields are valid.
    EXPECT_EQ(parseRequestText("D2,ZZ,22").badField, "ZZ");
}

TEST(ReplyText, TwoUpperCaseDigitsPerByteAndBack) {
    // Lower-case input bytes come back upper case with two digits each.
    EXPECT_EQ(replyText(hex("D2 22 0a ff")), "D2,22,0A,FF");
    EXPECT_EQ(replyBytes("D2,22,0A,FF"), hex("D2 22 0A FF"));
    EXPECT_FALSE(replyBytes("Timeout"));
    EXPECT_FALSE(replyBytes(""));
    // Unlike request fields, reply fields need exactly two digits, so "2" is rejected.
    EXPECT_FALSE(replyBytes("D2,2"));
    EXPECT_FALSE(replyBytes("D2,XY"));
    // hexField does not pad, so zero is written as "0", which matches the request texts below.
    EXPECT_EQ(hexField(0), "0");
    EXPECT_EQ(hexField(0xD2), "D2");
}

TEST(SixByteNumber, DecodesTheRecorderFormat) {
    struct Case {
        const char* fields;
        float value;
    } cases[] = {
        {"10,00,00,00,00,81", 1.0f},
        {"20,00,00,00,00,81", 2.0f},
        {"30,00,00,00,00,81", 3.0f},
        {"12,34,56,78,01,81", -1.2345678f},
        {"12,34,56,78,FF,81", -1.2345678f},  // any sign byte but 00 is negative
        {"99,99,99,99,00,00", 0.0f},          // exponent 00: zero whatever else
        {"AB,CD,EF,00,00,00", 0.0f},
        {"", 0.0f},                           // missing fields count as 00
        {"10,00,00", 0.0f},
        {"18,00,00,00,00,82", 18.0f},
        {"13,39,80,00,00,85", 13398.0f},
        {"79,04,32,00,00,86", 790432.0f},
        {"1,0,0,0,0,81", 0.1f},               // "01","00",... : mantissa 01000000 x 10^-7
        {"123,00,00,00,00,81", 2.3f},         // last two characters of each field
    };
    // As these cases show, the first four fields are eight BCD digits read as 0.d1…d8, the fifth
    // is the sign and the sixth the exponent byte. For example, 13 39 80 00 00 85 gives 0.133980 ×
    // 10^5 = 13398, and 81 gives a factor of 10.
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_FLOAT_EQ(DameFloat(c.fields, &ok), c.value) << c.fields;
        // Short or empty field lists still report success; only bad digits fail.
        EXPECT_TRUE(ok) << c.fields;
    }
}

TEST(SixByteNumber, AMantissaThatIsNotBcdIsInvalid) {
    // A mantissa nibble above 9, or a field that is not hex, makes the number invalid.
    for (const char* fields : {"1A,00,00,00,00,81", "10,00,00,F0,00,81", "10,00,00,00,00,ZZ", "G0,00,00,00,00,81"}) {
        bool ok = true;
        EXPECT_EQ(DameFloat(fields, &ok), 0.0f) << fields;
        EXPECT_FALSE(ok) << fields;
        EXPECT_FALSE(sixByteNumber(QString::fromLatin1(fields))) << fields;
    }
    // The byte overload of sixByteNumber rejects the same non-BCD input as the text overload.
    EXPECT_FALSE(sixByteNumber(hex("1A 00 00 00 00 81")));
}

TEST(SixByteNumber, EncodesWithEightSignificantDigits) {
    // Encoding is the inverse: 65536 becomes 0.65536 × 10^5, exponent byte 85.
    EXPECT_EQ(encodeSixByte(1.0), hex("10 00 00 00 00 81"));
    EXPECT_EQ(encodeSixByte(3.0), hex("30 00 00 00 00 81"));
    EXPECT_EQ(encodeSixByte(0.0), hex("00 00 00 00 00 00"));
    EXPECT_EQ(encodeSixByte(-1.2345678), hex("12 34 56 78 01 81"));
    EXPECT_EQ(encodeSixByte(65536.0), hex("65 53 60 00 00 85"));
    EXPECT_EQ(encodeSixByte(99999999.5), hex("10 00 00 00 00 89"));  // rounding carries into the exponent
    // NaN, and a value too large for the exponent byte, give no result.
    EXPECT_FALSE(encodeSixByte(std::nan("")));
    EXPECT_FALSE(encodeSixByte(1e200));
    // Each value survives an encode and decode round trip at float precision.
    for (double v : {0.1, 2.0, 200.0, 12.0 * 65536 + 4000, 13398.0, -0.25, 1e-5})
        EXPECT_FLOAT_EQ(*sixByteNumber(*encodeSixByte(v)), static_cast<float>(v)) << v;
}

TEST(Operations, RequestTextsLengthsAndTimeouts) {
    // WriteParameter sends its value as two bytes, high first: 143 is 0,8F and 328 is 1,48. A
    // chunk read expects its length plus 5 bytes, so 0x80 (128) gives 133 and the 0x0F (15) byte
    // header gives 20.
    struct Case {
        LinkRequest r;
        const char* text;
        int length, timeout;
    } cases[] = {
        {ReadClock::request("D2"), "D2,22", 12, 2},
        {ReportSlaveId::request("D2"), "D2,11", 34, 3},
        {ReadTextVariable::request("D2", variableNameBytes("PF"), 5), "D2,1B,50,46,2C", 10, 5},
        {ReadTextVariable::request("D2", variableNameBytes("Y(0)")), "D2,1B,59,E0,30,29,2C", 10, 3},
        {ReadTextVariable::request("D2", kSerialHighName), "D2,1B,C9,48,2C", 10, 3},
        {WriteTextVariable::request("D2", *encodeSixByte(1.0), variableNameBytes("CF")), "D2,1A,10,00,00,00,00,81,43,46",
         4, 0},
        {ReadParameter::request("D2", 1, 73), "D2,24,0,1,49", 27, 5},
        {*WriteParameter::request("D2", 1, 17, 143), "D2,24,1,1,11,0,8F", 5, 0},
        {*WriteParameter::request("D2", 1, 17, 328), "D2,24,1,1,11,1,48", 5, 0},
        {ReadBlockChunk::request("D2", 12, 0x1280), "D2,1F,80,0,C,12,80", 133, 0},
        {ReadBlockChunk::request("D2", 12, 0), "D2,1F,80,0,C,0,0", 133, 0},
        {ReadBlockChunk::headerRequest("D2", 5), "D2,1F,F,0,5,0,0,0", 20, 0},
        {ReadBlockChunk::headerRequest("D2", 5, 0x80), "D2,1F,80,0,5,0,0,0", 133, 0},
        {WriteFlashChunk::request("D2", 3, 0x0180, hex("01 02")), "D2,20,2,0,3,1,80,1,2", 4, 0},
        {WriteFlashChunk::endRequest("D2"), "D2,20,1,0,0,0,0,32", 4, 0},
        {EraseFlashBlock::request("D2", 0, 0x20), "D2,21,0,0,20,0", 4, 0},
        {ReadSerialNT::request("0A"), "0A,03,00,4C,00,02", 9, 1},
        {ReadClockNT::request("0A"), "0A,03,03,E8,00,06", 17, 2},
        {ReadCurrentPfNT::request("0A"), "0A,03,07,6C,00,02", 9, 1},
        {SelectPfNT::requests("0A", 0x00012345).first, "0A,06,07,6E,23,45", 8, 1},
        {SelectPfNT::requests("0A", 0x00012345).second, "0A,06,07,6F,00,01", 8, 1},
        {ReadPfRecordNT::request("0A"), "0A,03,07,70,00,10", 37, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.r.text, QString::fromLatin1(c.text));
        EXPECT_EQ(c.r.replyLength, c.length) << c.text;
        EXPECT_EQ(c.r.timeout, c.timeout) << c.text;
    }
    // A register read of n registers expects 5 + 2n bytes.
    for (const LinkRequest& r : {ReadSerialNT::request("D2"), ReadClockNT::request("D2"), ReadPfRecordNT::request("D2")}) {
        const QByteArray b = parseRequestText(r.text).bytes;
        // The register count sits big-endian in bytes 4 and 5. The clock reads 6 registers, so 5 +
        // 12 = 17.
        EXPECT_EQ(r.replyLength, 5 + 2 * (static_cast<quint8>(b[4]) << 8 | static_cast<quint8>(b[5]))) << r.text.toStdString();
    }
    // Values outside 0 to 0xFFFF give no request.
    EXPECT_FALSE(WriteParameter::request("D2", 1, 17, -1));
    EXPECT_FALSE(WriteParameter::request("D2", 1, 17, 0x10000));
}

TEST(Operations, BlockHeaderReadOfBlockFiveOnTheWire) {
    const LinkRequest r = ReadBlockChunk::headerRequest("D2", 5);
    // The one-digit fields F, 0 and 5 widen to the bytes 0F 00 05 on the wire.
    EXPECT_EQ(parseRequestText(r.text).bytes, hex("D2 1F 0F 00 05 00 00 00"));
    EXPECT_EQ(r.replyLength, 20);
}

TEST(Operations, EveryReplyIsCheckedForAddressAndFunction) {
    const QString clock = reply("D2 22 1E 0F 0A 16 09 16 00 00");
    // Clock fields are plain binary: 1E is 30 seconds, 0F 15 minutes, 0A 10 hours, and 16 is 22
    // for both day and year.
    const auto fields = ReadClock::read(clock, "D2");
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->seconds, 30);
    EXPECT_EQ(fields->minutes, 15);
    EXPECT_EQ(fields->hours, 10);
    EXPECT_EQ(fields->day, 22);
    EXPECT_EQ(fields->month, 9);
    EXPECT_EQ(fields->year, 22);
    EXPECT_FALSE(ReadClock::read(clock, "D3"));                                  // another address
    EXPECT_FALSE(ReadClock::read(reply("D2 11 1E 0F 0A 16 09 16 00 00"), "D2"));  // another function
    // A2 is function 22 with its high bit set.
    EXPECT_FALSE(ReadClock::read(reply("D2 A2 04"), "D2"));                      // exception frame
    EXPECT_FALSE(ReadClock::read(reply("D2 22 1E 0F 0A 16 09 16"), "D2"));        // too short
    EXPECT_FALSE(ReadClock::read("Timeout", "D2"));
    EXPECT_FALSE(ReadClock::read("", "D2"));
    QString badCrc = clock;
    // Swaps the last CRC field for 00 or 01, whichever differs, so the CRC always fails.
    badCrc.replace(badCrc.size() - 2, 2, badCrc.endsWith("00") ? "01" : "00");
    EXPECT_FALSE(ReadClock::read(badCrc, "D2"));
    // The address text "5" matches the frame byte 05.
    EXPECT_TRUE(ReadClock::read(replyText(withCrc(hex("05 22 1E 0F 0A 16 09 16 00 00"))), "5"));
    EXPECT_FALSE(ReadClock::read(clock, "D2,22"));  // not an address
}

TEST(Operations, ReadersTakeTheirFields) {
    QByteArray slave = hex("D2 11") + QByteArray(30, '\0');
    slave[21] = 0x01;  // field 22-23: 261
    slave[22] = 0x05;
    slave[26] = 0x00;  // field 27-28: 205
    slave[27] = static_cast<char>(0xCD);
    // Versions are big-endian byte pairs: 01 05 = 256 + 5 = 261 and 00 CD = 205.
    const auto versions = ReportSlaveId::read(replyText(withCrc(slave)), "D2");
    ASSERT_TRUE(versions);
    EXPECT_EQ(versions->version1, 261);
    EXPECT_EQ(versions->version2, 205);

    EXPECT_FLOAT_EQ(*ReadTextVariable::read(reply("D2 1B 18 00 00 00 00 82"), "D2"), 18.0f);
    EXPECT_FALSE(ReadTextVariable::read(reply("D2 1B 1A 00 00 00 00 82"), "D2"));  // not BCD: failure

    // Raw 128, offset -128 and scale 0.1 give 0.
    const auto p = ReadParameter::read(reply("D2 24 00 43 41 4C 31 00 01 00 02 00 80 12 80 00 00 01 83 10 00 00 00 00 80"), "D2");
    // Offset and scale are six-byte numbers: 12 80 00 00 01 83 is −0.128 × 10^3 = −128, and 10 00
    // 00 00 00 80 is 0.1 × 10^0.
    ASSERT_TRUE(p);
    EXPECT_EQ(p->name, "CAL1");
    EXPECT_EQ(p->word1, 1);
    EXPECT_EQ(p->word2, 2);
    EXPECT_EQ(p->raw, 128);
    EXPECT_FLOAT_EQ(p->offset, -128.0f);
    EXPECT_FLOAT_EQ(p->scale, 0.1f);
    EXPECT_FLOAT_EQ(p->value(), 0.0f);

    // The status byte after the function gives true for 01 and false for 00; an exception frame
    // gives no result.
    EXPECT_EQ(WriteParameter::read(reply("D2 24 01"), "D2"), std::optional<bool>(true));
    EXPECT_EQ(WriteParameter::read(reply("D2 24 00"), "D2"), std::optional<bool>(false));
    EXPECT_FALSE(WriteParameter::read(reply("D2 A4 04"), "D2"));

    EXPECT_TRUE(WriteTextVariable::read(reply("D2 1A"), "D2"));
    EXPECT_FALSE(WriteTextVariable::read(reply("D2 9A 04"), "D2"));
    EXPECT_TRUE(WriteFlashChunk::read(reply("D2 20"), "D2"));
    EXPECT_TRUE(EraseFlashBlock::read(reply("D2 21"), "D2"));
    // A reply carrying another operation's function fails.
    EXPECT_FALSE(EraseFlashBlock::read(reply("D2 20"), "D2"));

    // Only the first register is taken: 04 D2 = 1234, and FF FF is ignored.
    EXPECT_EQ(ReadSerialNT::read(reply("0A 03 04 04 D2 FF FF"), "0A"), std::optional<quint16>(1234));
    // The low word comes first: 23 45 then 00 01 gives 0x00012345.
    EXPECT_EQ(ReadCurrentPfNT::read(reply("0A 03 04 23 45 00 01"), "0A"), std::optional<quint32>(0x12345));
    EXPECT_FALSE(ReadCurrentPfNT::read(reply("0A 03 02 23 45 00 01"), "0A"));  // byte count must be 2n
    const auto clockNt = ReadClockNT::read(reply("0A 03 0C 00 0E 00 05 00 1E 07 E8 00 07 00 0F"), "0A");
    ASSERT_TRUE(clockNt);
    EXPECT_EQ(*clockNt, (std::array<quint16, 6>{14, 5, 30, 2024, 7, 15}));
    const auto sel = SelectPfNT::requests("0A", 0x00012345);
    // The write reply must equal the request's echo, value included.
    EXPECT_TRUE(SelectPfNT::read(reply("0A 06 07 6E 23 45"), sel.first));
    EXPECT_FALSE(SelectPfNT::read(reply("0A 06 07 6E 23 46"), sel.first));  // not the echo
    QByteArray record = hex("0A 03 20");
    for (int i = 0; i < 32; ++i) record.append(static_cast<char>(i));
    // The record is the 32 data bytes after address, function and byte count.
    EXPECT_EQ(ReadPfRecordNT::read(replyText(withCrc(record)), "0A"), record.mid(3));
}

TEST(Operations, AChunkReplyTakesExactlyTheBytesAsked) {
    QByteArray chunk = hex("D2 1F 80");
    for (int i = 0; i < 128; ++i) chunk.append(static_cast<char>(i));
    // Exactly the 128 bytes asked for must follow the three header bytes; more or fewer fail.
    EXPECT_EQ(ReadBlockChunk::read(replyText(withCrc(chunk)), "D2", 128), chunk.mid(3));
    EXPECT_FALSE(ReadBlockChunk::read(replyText(withCrc(chunk + hex("00 00"))), "D2", 128));  // over-long
    EXPECT_FALSE(ReadBlockChunk::read(replyText(withCrc(chunk.left(100))), "D2", 128));
    EXPECT_EQ(ReadBlockChunk::read(reply("D2 1F 0F 46 46 46 31 00 00 00 00 00 00 00 00 00 00 00"), "D2", 15)->size(), 15);
}

}  // namespace
