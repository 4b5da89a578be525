// The block builder and its script format against byte sequences written
// out by hand, so that builder and decoder cannot share a mistake.
#include "support/blockbuilder.h"
#include "support/blockscript.h"

#include <functional>
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

QByteArray bytes(std::initializer_list<int> list) {
    QByteArray out;
    for (int b : list) out.append(char(b));
    return out;
}

// Space-separated upper-case hex, so a mismatch prints byte by byte.
std::string hex(const QByteArray& b) { return b.toHex(' ').toUpper().toStdString(); }

// Time words count 2-second steps: 12750 × 2 s = 25500 s.
constexpr int kT = 12750;  // 7:05:00, 0x31CE
constexpr BlockDate kMay7{2001, 5, 7};

// after lists the offsets just past each field of the record, the values RecordMark::field reads.
struct AnchorCase {
    const char* name;
    std::function<RecordMark(BlockBuilder&)> emitter;
    QByteArray expected;
    std::vector<int> after;
};

// Each emitter runs on an empty builder, so the record starts at 0 and its end equals the expected
// length.
TEST(DecoderBlockBuilderAnchor, EveryEmitterWritesTheHandWrittenBytes) {
    const std::vector<AnchorCase> cases = {
        {"header", [](BlockBuilder& b) { return b.header(kT, kMay7); },
         bytes({0xFF, 0xF1, 0x31, 0xCE, 0x07, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
         {4, 7, 9, 11, 12}},
        {"status change", [](BlockBuilder& b) { return b.statusChange(kT, kMay7, 0x0010, 0x0000); },
         bytes({0xFF, 0xF3, 0x31, 0xCE, 0x07, 0x05, 0x01, 0x00, 0x10, 0x00, 0x00, 0x00}),
         {4, 7, 9, 11, 12}},
        {"power", [](BlockBuilder& b) { return b.power(kT, kMay7); },
         bytes({0xFF, 0xF8, 0x31, 0xCE, 0x07, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}),
         {4, 7, 9, 11, 12}},
        {"sample with escaped words", [](BlockBuilder& b) { return b.sample(kT, {33018, 65535}); },
         bytes({0xFF, 0xFA, 0x31, 0xCE, 0x00, 0x80, 0xFA, 0xFF, 0x01, 0xFF, 0x01}), {4, 5, 7, 11}},
        {"alarm event",
         [](BlockBuilder& b) { return b.alarmEvent(kT, 0x01, 0x05, {0, 0, 0, 7, 0, 0, 0, 0}); },
         bytes({0xFF, 0xFB, 0x31, 0xCE, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}),
         {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"clock change",
         [](BlockBuilder& b) {
             // Old and new values sit side by side per field after the two leading zeros: year
             // 0x17 0x17, month, day 07 08, hour 0E 0F, minute, second 09 0A.
             return b.clockChange({2023, 5, 7, 14, 3, 9}, {2023, 5, 8, 15, 3, 10});
         },
         bytes({0xFF, 0xE6, 0x00, 0x00, 0x17, 0x17, 0x05, 0x05, 0x07, 0x08, 0x0E, 0x0F, 0x03, 0x03, 0x09, 0x0A}),
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"parameter change",
         [](BlockBuilder& b) { return b.parameterChange(kT, {{1, 17, 140, 130}, {1, 65, 255, 65279}}); },
         bytes({0xFF, 0xE7, 0x31, 0xCE, 0x00, 0x01, 0x00, 0x11, 0x00, 0x8C, 0x00, 0x82,
                0x00, 0x01, 0x00, 0x41, 0x01, 0x00, 0xFF, 0x01, 0xFE}),
         {4, 12, 21}},
        {"configuration end", [](BlockBuilder& b) { return b.configEnd(kT); },
         bytes({0xFF, 0xE9, 0x31, 0xCE, 0x00}), {4, 5}},
        {"Network1 alarms", [](BlockBuilder& b) { return b.net1Alarms(kT, {0x01, 0xFF}); },
         bytes({0xFF, 0xED, 0x31, 0xCE, 0x00, 0x01, 0x01, 0xFF, 0x01}), {4, 6, 7, 9}},
        {"Network1 samples", [](BlockBuilder& b) { return b.net1Samples(kT, {0, 65535}); },
         bytes({0xFF, 0xEF, 0x31, 0xCE, 0x00, 0x02, 0x00, 0x00, 0xFF, 0x01, 0xFF, 0x01}), {4, 6, 8, 12}},
        {"Network2 configuration", [](BlockBuilder& b) { return b.net2Config(kT, kMay7, {0x1234}); },
         bytes({0xFF, 0xEC, 0x31, 0xCE, 0x07, 0x05, 0x01, 0x00, 0x00, 0x01, 0x12, 0x34}),
         {4, 7, 8, 10, 12}},
        {"three words", [](BlockBuilder& b) { return b.threeWords(1, 2, 3); },
         bytes({0xFF, 0xFC, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}), {4, 6, 8}},
        {"time mark", [](BlockBuilder& b) { return b.timeMark(kT); }, bytes({0xFF, 0xFE, 0x31, 0xCE, 0x00}),
         {4, 5}},
        {"filler", [](BlockBuilder& b) { return b.filler(); }, bytes({0xFF, 0xDC, 0x00, 0x00}), {3, 4}},
        {"not used", [](BlockBuilder& b) { return b.notUsed(); }, bytes({0xFF, 0xFD}), {}},
        {"end of data", [](BlockBuilder& b) { return b.endOfData(); }, bytes({0xFF, 0x00}), {}},
        {"unknown code", [](BlockBuilder& b) { return b.code(0xE8); }, bytes({0xFF, 0xE8}), {}},
    };
    // A fresh builder per case keeps records from running into one another, so start stays 0.
    for (const AnchorCase& c : cases) {
        BlockBuilder b;
        const RecordMark m = c.emitter(b);
        EXPECT_EQ(hex(b.bytes()), hex(c.expected)) << c.name;
        EXPECT_EQ(m.after, c.after) << c.name;
        EXPECT_EQ(m.start, 0) << c.name;
        EXPECT_EQ(m.end, c.expected.size()) << c.name;
    }
}

// Everything after the 12-byte header is 0xFF, up to kImageSize.
TEST(DecoderBlockBuilderAnchor, ImageIsPaddedWithErasedBytes) {
    BlockBuilder b;
    b.header(kT, kMay7);
    const QByteArray image = b.image();
    ASSERT_EQ(image.size(), kImageSize);
    EXPECT_EQ(image.mid(12), QByteArray(kImageSize - 12, char(0xFF)));
}

// Four words hold ten 6-bit codes, 60 bits in all. The first word uses only its low 12 bits, as
// the all-"_" case shows with 0x0FFF.
TEST(DecoderBlockBuilderAnchor, PackedNameWords) {
    EXPECT_EQ(packName("RE/1!"), (std::array<int, 4>{0x0CA5, 0x3D10, 0x4000, 0x0000}));
    EXPECT_EQ(packName("T1"), (std::array<int, 4>{0x0D11, 0, 0, 0}));
    EXPECT_EQ(packName("DOOR"), (std::array<int, 4>{0x092F, 0xBF20, 0, 0}));
    // Ten characters of code 63 ("_") fill all 60 bits.
    EXPECT_EQ(packName("__________"), (std::array<int, 4>{0x0FFF, 0xFFFF, 0xFFFF, 0xFFFF}));
}

// The packed probe name "T1" lands at word 12 and the input name "DOOR" at words 17 and 18. The
// words match packName's output.
TEST(DecoderBlockBuilderAnchor, ProbeConfigurationWords) {
    const std::vector<int> expected = {0,      0x0110, 0, 0, 0x8401, 0, 0, 0, 0, 0, 0,
                                       0,      0x0D11, 0, 0, 0,      0, 0x092F, 0xBF20, 0, 0};
    EXPECT_EQ(probeConfigWords({{1, 1, true, "T1"}}, {"DOOR"}), expected);
}

TEST(DecoderBlockBuilderAnchor, Network1ConfigurationWords) {
    // 33 words for one device with two probes. Unset words stay zero.
    std::vector<int> expected(33, 0);
    expected[1] = 1;
    expected[11] = 12;          // start word of device 0
    expected[13] = 0x0200;      // two probes
    expected[14] = 0x0A07;      // 10 alarm bits, address 7
    expected[18] = 0x0C00;      // model 12
    expected[19] = 0x0925;      // "DE"
    expected[20] = 0xD800;      // "V"
    expected[24] = 0x8840;      // probe 0: enabled, "A", unit 0
    expected[28] = 0x0800;      // probe 1: unit 1
    expected[29] = 0x0880;      // "B", disabled
    EXPECT_EQ(net1ConfigWords({{7, 12, 10, "DEV", {{0, true, "A"}, {1, false, "B"}}}}), expected);
}

TEST(DecoderBlockScript, CompilesToTheHandWrittenBytes) {
    const ScriptResult r = compileBlockScript(
        "# a comment line\n"
        "header 7:5:0 2001/5/7\n"
        "sample #12750 33018 65535   # trailing comment\n"
        "alarm 7:5:0 1 5 0 0 0 7 0 0 0 0\n"
        "param 7:5:0 1:17=140/130\n"
        "clock 2023/5/7 14:3:9 2023/5/8 15:3:10\n"
        "raw 0x12 0xFF\n"
        "code 0xE8\n"
        "end\n");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const QByteArray expected = bytes({
        0xFF, 0xF1, 0x31, 0xCE, 0x07, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0xFA, 0x31, 0xCE, 0x00, 0x80, 0xFA, 0xFF, 0x01, 0xFF, 0x01,
        0xFF, 0xFB, 0x31, 0xCE, 0x00, 0x01, 0x05, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
        0xFF, 0xE7, 0x31, 0xCE, 0x00, 0x01, 0x00, 0x11, 0x00, 0x8C, 0x00, 0x82,
        0xFF, 0xE6, 0x00, 0x00, 0x17, 0x17, 0x05, 0x05, 0x07, 0x08, 0x0E, 0x0F, 0x03, 0x03, 0x09, 0x0A,
        0x12, 0xFF,
        0xFF, 0xE8,
        0xFF, 0x00,
    });
    EXPECT_EQ(hex(r.image.left(expected.size())), hex(expected));
    EXPECT_EQ(r.image.size(), kImageSize);
    ASSERT_EQ(r.records.size(), 8);
    EXPECT_EQ(r.records[1].line, 3);
    EXPECT_EQ(r.records[1].mark.start, 12);
    EXPECT_EQ(r.records[1].mark.after, (std::vector<int>{16, 17, 19, 23}));
}

// probecfg and net1cfg take colon-separated probe, input and device fields. Their image must equal
// the builder calls with the same specs.
TEST(DecoderBlockScript, ConfigurationLines) {
    const ScriptResult r = compileBlockScript(
        "probecfg 10:0:0 2001/5/7 probe=1:1:on:T1 input=DOOR\n"
        "net1cfg 10:0:0 2001/5/7 device=7:12:10:DEV probe=0:on:A probe=1:off:B\n");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    BlockBuilder b;
    b.probeConfig(timeWord(10, 0, 0), kMay7, probeConfigWords({{1, 1, true, "T1"}}, {"DOOR"}));
    b.net1Config(timeWord(10, 0, 0), kMay7,
                 net1ConfigWords({{7, 12, 10, "DEV", {{0, true, "A"}, {1, false, "B"}}}}));
    EXPECT_EQ(hex(r.image), hex(b.image()));
}

// Each error names the first failing line, counted from 1, with blank lines counted. Odd seconds
// are refused because time words count 2-second steps. In the probe case "AIR" passes and only the
// second name fails.
TEST(DecoderBlockScript, ErrorsNameTheLine) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"header 7:5:0\n", "line 1: header needs 2 arguments"},
        {"\nsample 7:5:1 1\n", "line 2: the recorder keeps even seconds: \"7:5:1\""},
        {"sample 7:5:0 70000\n", "line 1: 70000 is outside 0..65535"},
        {"bogus\n", "line 1: unknown record \"bogus\""},
        {"net1alarms 7:5:0 1\n", "line 1: net1alarms needs an even number of bytes"},
        {"probecfg 7:5:0 2001/5/7 probe=1:1:maybe:X\n", "line 1: expected on or off: \"maybe\""},
        {"header 7:5:0 \"2001/5/7\n", "line 1: unclosed quote"},
        {"\nprobecfg 7:5:0 2001/5/7 probe=0:1:on:AIR probe=0:1:on:Product\n",
         "line 2: name \"Product\": the recorder's name code has no \"r\" (blank, digits, upper-case letters and "
         "signs only)"},
        {"probecfg 7:5:0 2001/5/7 input=door\n",
         "line 1: name \"door\": the recorder's name code has no \"d\" (blank, digits, upper-case letters and "
         "signs only)"},
        {"net1cfg 7:5:0 2001/5/7 device=7:12:10:Dev\n",
         "line 1: name \"Dev\": the recorder's name code has no \"e\" (blank, digits, upper-case letters and "
         "signs only)"},
        {"net1cfg 7:5:0 2001/5/7 device=7:12:10:DEV probe=0:on:{A}\n",
         "line 1: name \"{A}\": the recorder's name code has no \"{\" (blank, digits, upper-case letters and "
         "signs only)"},
    };
    for (const auto& c : cases) {
        const ScriptResult r = compileBlockScript(c.script);
        EXPECT_FALSE(r.ok) << c.script;
        EXPECT_EQ(r.error.toStdString(), c.error) << c.script;
    }
}

}  // namespace
}  // namespace tarsel::test
