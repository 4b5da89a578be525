#include "shell/commandline.h"

#include <gtest/gtest.h>

namespace tarsel {
namespace {

TEST(CommandLine, ArgumentsAreJoinedByBlanks) {
    EXPECT_EQ(joinCommandLine({"/GRAPHIC:123", "/DEV:Probe", "1"}), "/GRAPHIC:123 /DEV:Probe 1");
    EXPECT_EQ(joinCommandLine({}), "");
}

TEST(CommandLine, OnlyTheSwitchNamesStartASwitch) {
    // A "/" inside a value (a /PATH: folder) starts no switch.
    EXPECT_EQ(splitSwitches("/GRAPHIC:123 /PATH:/srv/tarsel/data /DEV:T1"),
              (QStringList{"/GRAPHIC:123", "/PATH:/srv/tarsel/data", "/DEV:T1"}));
    EXPECT_EQ(splitSwitches("plain words"), QStringList{});
    EXPECT_EQ(splitSwitches("plain /words/x"), QStringList{});
    // The text before the first switch plays no part.
    EXPECT_EQ(splitSwitches("x/TABLE:1"), QStringList{"/TABLE:1"});
    EXPECT_EQ(splitSwitches("  /TABLE:1   "), QStringList{"/TABLE:1"});
    // Switches written without blanks between them.
    EXPECT_EQ(splitSwitches("/GRAPHIC:P1/DEV:Probe 1/PATH:/srv/d"),
              (QStringList{"/GRAPHIC:P1", "/DEV:Probe 1", "/PATH:/srv/d"}));
    // A name must end at ":", a blank or the end of the line.
    EXPECT_EQ(splitSwitches("/GRAPHIC /DEVICE:x"), QStringList{"/GRAPHIC /DEVICE:x"});
}

TEST(CommandLine, SwitchNamesKeepTheirCase) {
    EXPECT_TRUE(hasSwitch("/GRAPHIC:123", kSwitchGraphic));
    EXPECT_FALSE(hasSwitch("/graphic:123", kSwitchGraphic));
    EXPECT_FALSE(hasSwitch("/graphic:123", kSwitchTable));
    EXPECT_FALSE(hasSwitch("/GRAPHIC:123", kSwitchGx));
    EXPECT_EQ(*switchText("/DEV:a /GX:1:2:3", kSwitchGx), "/GX:1:2:3");
}

TEST(CommandLine, ToLongConvertsLikeTheProgramsFieldConversion) {
    struct Case {
        const char* text;
        std::optional<qint32> value;
        int error;
    } cases[] = {
        {"100", 100, 0},        {" -25 ", -25, 0},   {"2.5", 2, 0},     {"3.5", 4, 0},
        {"", std::nullopt, 13}, {"abc", std::nullopt, 13}, {"12abc", std::nullopt, 13},
        {"2147483647", 2147483647, 0}, {"2147483648", std::nullopt, 6},
    };
    for (const Case& c : cases) {
        CommandLineError e;
        EXPECT_EQ(toLong(c.text, &e), c.value) << c.text;
        EXPECT_EQ(e.number, c.error) << c.text;
    }
}

TEST(CommandLine, GxFieldsGiveTheSmallGeometryAndHost) {
    CommandLineError e;
    auto gx = parseGx("/GX:123:100:200:3000:4000:NOHEADER:4242", &e);
    ASSERT_TRUE(gx);
    EXPECT_EQ(gx->top, 100);
    EXPECT_EQ(gx->left, 200);
    EXPECT_EQ(gx->height, 3000);
    EXPECT_EQ(gx->width, 4000);
    EXPECT_TRUE(gx->noHeader);
    EXPECT_EQ(gx->parentHwnd, 4242);

    // Field 7 empty keeps the header; field 8 "0" embeds nothing.
    gx = parseGx("/GX:123:100:200:3000:4000::0", &e);
    ASSERT_TRUE(gx);
    EXPECT_FALSE(gx->noHeader);
    EXPECT_EQ(gx->parentHwnd, 0);
    // A missing host field reads as 0 ("0" is put before it).
    gx = parseGx("/GX:123:1:2:3:4", &e);
    ASSERT_TRUE(gx);
    EXPECT_EQ(gx->parentHwnd, 0);
}

// The viewer switch's fields end at the next "/", a /PATH: value's do not.
TEST(CommandLine, TheViewerSwitchsFieldsEndAtTheNextSlash) {
    const struct {
        const char* line;
        const char* plant;
        const char* path;
    } cases[] = {
        {"/GRAPHIC:P1/dev:x", "P1", nullptr},
        {"/GRAPHIC:P1/dev:x /PATH:/srv/tarsel/data", "P1", "/srv/tarsel/data"},
        {"/TABLE:P1/x/y", "P1", nullptr},
        {"/GX:P1/dev:x:1:2:3:4", "P1", nullptr},
        {"/PATH:/srv/data", "", "/srv/data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ViewerCommand v = parseViewerCommand(QString::fromLatin1(c.line));
        EXPECT_EQ(v.plant, QString::fromLatin1(c.plant));
        EXPECT_FALSE(v.device);
        EXPECT_EQ(v.dataPath.value_or(QString()), QString::fromLatin1(c.path ? c.path : ""));
    }
    EXPECT_EQ(ownFields("/GRAPHIC:P1/dev:x"), "/GRAPHIC:P1");
    EXPECT_EQ(ownFields("/GRAPHIC:P1"), "/GRAPHIC:P1");
    // /GX geometry and host before a stray "/": read whole.
    CommandLineError e;
    const auto gx = parseGx("/GX:P1:100:200:3000:4000:NOHEADER:4242/dev:x", &e);
    ASSERT_TRUE(gx);
    EXPECT_EQ(gx->width, 4000);
    EXPECT_TRUE(gx->noHeader);
    EXPECT_EQ(gx->parentHwnd, 4242);
}

TEST(CommandLine, GxWithoutItsGeometryFailsAtTheFirstMissingField) {
    CommandLineError e;
    EXPECT_FALSE(parseGx("/GX:123:100:200", &e));
    EXPECT_EQ(e.number, 13);
    EXPECT_EQ(e.description, "Type mismatch");
    EXPECT_FALSE(parseGx("/GX:123:1:2:3:4::-5", &e));  // "0-5" is no number
}

TEST(CommandLine, ViewerTakesPlantDeviceAndDataRoot) {
    ViewerCommand c = parseViewerCommand("/GRAPHIC: 123  /DEV:Room 1 /PATH:/srv/data/x");
    EXPECT_EQ(c.plant, "123");
    ASSERT_TRUE(c.device);
    EXPECT_EQ(*c.device, "Room 1");
    ASSERT_TRUE(c.dataPath);
    EXPECT_EQ(*c.dataPath, "/srv/data/x");

    // The plant comes from the viewer switch even when another comes first.
    c = parseViewerCommand("/PATH:/srv/data /TABLE:77");
    EXPECT_EQ(c.plant, "77");
    c = parseViewerCommand("/GX:55:1:2:3:4");
    EXPECT_EQ(c.plant, "55");
    // An empty /PATH: changes nothing.
    c = parseViewerCommand("/TABLE:1 /PATH:");
    EXPECT_FALSE(c.dataPath);
    EXPECT_FALSE(c.device);
}

}  // namespace
}  // namespace tarsel
