// The test console, the plant label's key combinations and the port prompt.
#include "devicelink/requesttext.h"
#include "devicelink/services/console.h"
#include "platform/ini.h"
#include "shell/language.h"
#include "sim/faults.h"
#include "svcfixture.h"

namespace tarsel::test {
namespace {

// Each case holds a typed line and the default reply length used when no "-length" suffix follows.
// It also holds either the request and length expected, or whether an error text must be set when
// nothing is sent.
TEST(ConsoleLine, RequestAndLength) {
    struct Case {
        const char* line;
        int defaultLength;
        const char* request;  // nullptr: nothing is sent
        int length;
        bool error;
    } cases[] = {
        {"D2,22", kConsoleLength, "D2,22", 12, false},
        {"D2,11-34", kConsoleLength, "D2,11", 34, false},
        {" D2,22 - 12 ", kConsoleLength, "D2,22", 12, false},
        {"D2,22", kCardConsoleLength, "D2,22", 2, false},
        {"D2,22-20", kCardConsoleLength, "D2,22", 20, false},
        {"", kConsoleLength, nullptr, 0, false},
        {"   ", kConsoleLength, nullptr, 0, false},
        {"D2,22-", kConsoleLength, nullptr, 0, true},
        {"D2,22-abc", kConsoleLength, nullptr, 0, true},
        {"D2,22-0", kConsoleLength, nullptr, 0, true},
        {"D2,22-5000", kConsoleLength, nullptr, 0, true},
        {"-12", kConsoleLength, nullptr, 0, true},
    };
    for (const Case& c : cases) {
        QString error;
        const auto cmd = parseConsoleLine(c.line, c.defaultLength, &error);
        // A nullptr request means parseConsoleLine must return nothing. The error text then tells
        // a refusal apart from a plain empty line.
        if (!c.request) {
            EXPECT_FALSE(cmd) << c.line;
            EXPECT_EQ(!error.isEmpty(), c.error) << c.line;
            continue;
        }
        ASSERT_TRUE(cmd) << c.line;
        EXPECT_EQ(cmd->request, c.request);
        EXPECT_EQ(cmd->expectedLength, c.length) << c.line;
    }
}

// Shift state 3 opens the console whatever the second flag is. State 2 opens calibration only when
// the flag is false, and every other state checked does nothing.
TEST(PlantLabel, ShiftStates) {
    EXPECT_EQ(plantLabelAction(3, false), PlantLabelAction::Console);
    EXPECT_EQ(plantLabelAction(2, false), PlantLabelAction::Calibration);
    EXPECT_EQ(plantLabelAction(3, true), PlantLabelAction::Console);
    EXPECT_EQ(plantLabelAction(2, true), PlantLabelAction::None);
    for (int s : {0, 1, 4, 6, 7}) EXPECT_EQ(plantLabelAction(s, false), PlantLabelAction::None) << s;
}

// The typed request goes out once. The log entry is compared without its last two bytes, the CRC
// the console adds. The answer box uses style 65 and the "Answer" title.
TEST_F(ServicesTest, ConsoleSendsTheTypedRequest) {
    presenter->inputs = {"D2,22"};
    const QString reply = runTestConsole(kConsoleLength);
    EXPECT_TRUE(reply.startsWith("D2,22,")) << qPrintable(reply);
    ASSERT_EQ(sim->log().size(), 1u);
    EXPECT_EQ(replyText(sim->log()[0].request.chopped(2)), "D2,22");
    ASSERT_EQ(presenter->boxes.size(), 2u);
    EXPECT_EQ(presenter->boxes[0].text, "COMMAND TO SEND WITHOUT CRC COMMA SEPARATED HEX");
    EXPECT_EQ(presenter->boxes[0].title, "TS1000 TEST");
    EXPECT_EQ(presenter->boxes[1].text, reply);
    EXPECT_EQ(presenter->boxes[1].style, 65);
    EXPECT_EQ(presenter->boxes[1].title, "Answer");

    // A "-34" suffix makes the console wait for a 34-byte reply, so the answer splits into 34
    // comma-separated fields.
    presenter->inputs = {"D2,11-34"};
    EXPECT_EQ(runTestConsole(kConsoleLength).split(',').size(), 34);
}

// Neither an empty line nor a bad suffix reaches the recorder. Only the bad suffix adds a refusal
// box, after the two prompts.
TEST_F(ServicesTest, ConsoleEmptyOrDeclinedSendsNothing) {
    presenter->inputs = {""};
    EXPECT_EQ(runTestConsole(kConsoleLength), "");
    presenter->inputs = {"D2,22-x"};
    EXPECT_EQ(runTestConsole(kConsoleLength), "");
    EXPECT_TRUE(sim->log().empty());
    ASSERT_EQ(presenter->boxes.size(), 3u);  // two prompts, one refusal
    EXPECT_TRUE(presenter->boxes[2].text.startsWith(Translate("DEVICE", "7")));
}

// The fault splits one reply after 2 bytes and delays the rest. With the card default of 2 the
// console stops reading too early. The second run asks for 12 bytes explicitly, and since the
// fault was used only once it gets the full reply.
TEST_F(ServicesTest, CardConsoleReadsTheLengthSuffix) {
    // With the card's default of 2, a reply still arriving is taken after
    // its first 2 bytes and fails its CRC: "Timeout".
    device->faults = {fault("split bytes=2 delay=100 times=1")};
    presenter->inputs = {"D2,22", "D2,22-12"};
    EXPECT_EQ(runTestConsole(kCardConsoleLength), "Timeout");
    EXPECT_TRUE(runTestConsole(kCardConsoleLength).startsWith("D2,22,"));
}

// Only the numbers 1 to 49 are accepted. Each refused entry leaves gPort unchanged and writes
// nothing to the CONFIG port key. The accepted "3" is stored in both places and confirmed in a box
// titled "Tarsel 1000".
TEST_F(ServicesTest, AskPortAcceptsOneToFortyNine) {
    ctx().gPort = "1";
    for (const char* refused : {"0", "50", "COM3", "", "-3"}) {
        presenter->inputs = {refused};
        EXPECT_FALSE(AskPort()) << refused;
        EXPECT_EQ(ctx().gPort, "1") << refused;
    }
    EXPECT_EQ(ini::read(configIniPath(), "CONFIG", "port"), "");
    presenter->inputs = {"3"};
    EXPECT_TRUE(AskPort());
    EXPECT_EQ(ctx().gPort, "3");
    EXPECT_EQ(ini::read(configIniPath(), "CONFIG", "port"), "3");
    EXPECT_EQ(presenter->boxes.back().title, "Tarsel 1000");
    EXPECT_EQ(presenter->boxes.back().text, Translate("DOWNLOAD", "20"));
}

}  // namespace
}  // namespace tarsel::test
