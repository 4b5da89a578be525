// Unit texts, packed names with the font table, Network1 alarm codes.
#include "acquisition/decoder/lookups.h"
#include "support/testenv.h"

#include <gtest/gtest.h>

namespace tarsel::decoder {
namespace {

class DecoderLookups : public ::testing::Test {
protected:
    test::TempAppDir app{false};  // no shipped data: each test writes its files
};

TEST_F(DecoderLookups, UnitNamesFromUmCfg) {
    app.writeFile("drivers/um.cfg", "[UM]\r\n1=C\r\n2=F\r\n");
    EXPECT_EQ(GetUnitName(0), "C");
    EXPECT_EQ(GetUnitName(1), "F");
    EXPECT_EQ(GetUnitName(5), "C");  // no key "6"
}

TEST_F(DecoderLookups, UnitNameWithoutTheFileIsC) { EXPECT_EQ(GetUnitName(2), "C"); }

TEST_F(DecoderLookups, PackedNameWithoutFontFile) {
    EXPECT_EQ(GetProbeName(0x0CA5, 0x3D10, 0x4000, 0x0000, {}), "RE/1!     ");
    EXPECT_EQ(GetProbeName(0, 0, 0, 0, {}), QString(10, QLatin1Char(' ')));
    EXPECT_EQ(GetProbeName(0x0FFF, 0xFFFF, 0xFFFF, 0xFFFF, {}), QString(10, QLatin1Char('_')));
    // Bits above the low 12 of the first word are not part of the name.
    EXPECT_EQ(GetProbeName(0xFCA5, 0x3D10, 0x4000, 0x0000, {}), "RE/1!     ");
}

TEST_F(DecoderLookups, FontTableMapsCharacters) {
    app.writeFile("language/font3.lan", "[2]\r\n82=209\r\n69=x\r\n[0]\r\n82=65\r\n");
    EXPECT_EQ(MapFontChar(82, {3, 2}), 209);
    EXPECT_EQ(MapFontChar(69, {3, 2}), 69);   // not a number: the code itself
    EXPECT_EQ(MapFontChar(47, {3, 2}), 47);   // no key
    EXPECT_EQ(MapFontChar(82, {3, 0}), 65);   // another section
    EXPECT_EQ(MapFontChar(82, {4, 2}), 82);   // no such file
    EXPECT_EQ(GetProbeName(0x0CA5, 0x3D10, 0x4000, 0x0000, {3, 2}), QString::fromUtf8("ÑE/1!     "));
}

TEST_F(DecoderLookups, Network1AlarmCodes) {
    app.writeFile("drivers/driver12.drm", "[BYTE1]\r\n3=45\r\n4=abc\r\n5=-2\r\n6=\r\n");
    EXPECT_EQ(GetNetAlarmCode(12, 1, 3), 45);
    EXPECT_EQ(GetNetAlarmCode(12, 1, 2), 0);   // missing key
    EXPECT_EQ(GetNetAlarmCode(12, 0, 3), 0);   // missing section
    EXPECT_EQ(GetNetAlarmCode(13, 1, 3), 0);   // missing file
    EXPECT_EQ(GetNetAlarmCode(12, 1, 6), 0);   // empty value
    EXPECT_EQ(GetNetAlarmCode(12, 1, 4), std::nullopt);  // not a number
    EXPECT_EQ(GetNetAlarmCode(12, 1, 5), std::nullopt);  // "0-2" is no number
}

TEST(DecoderShippedDataFiles, HoldWhatTheDecoderReads) {
    test::TempAppDir app;  // the build's shipped files
    EXPECT_EQ(GetUnitName(0), "C");
    EXPECT_EQ(GetUnitName(1), "F");
    EXPECT_EQ(GetNetAlarmCode(12, 1, 3), 45);
    EXPECT_EQ(MapFontChar(91, {1, 0}), 209);
    EXPECT_EQ(MapFontChar(91, {0, 0}), 91);  // no font table 0 is shipped
}

}  // namespace
}  // namespace tarsel::decoder
