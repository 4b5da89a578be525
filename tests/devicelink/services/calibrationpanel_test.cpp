// The calibration panel FrameCal, offscreen, against the simulated recorder.
#include "devicelink/services/numbertext.h"
#include "devicelink/ui/calibrationpanel.h"
#include "shell/language.h"
#include "svcfixture.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

namespace tarsel::test {
namespace {

// With the port closed, every read fails, so all eight boxes show -99999 and a single summary
// message asks for another read. Write stays disabled, which keeps placeholder values from ever
// being sent back to the recorder.
TEST_F(ServicesTest, CalibrationPanelReadWithoutRecorderKeepsWriteOff) {
    sim->close();
    CalibrationPanel panel;
    panel.btnCalRead_Click();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(panel.box(i)->text(), "-99999");
    // (the transport reports the closed port at each request first)
    ASSERT_FALSE(presenter->boxes.empty());
    EXPECT_EQ(presenter->boxes.back().text, "Found problems to read some parameters. Please press READ again");
    EXPECT_FALSE(panel.writeButton()->isEnabled());
}

// Raw values are planted on the simulated recorder before reading. The read then has to show them
// as the panel's formatted numbers, and it has to end with a single "Completed!" box.
TEST_F(ServicesTest, CalibrationPanelReadsAndWrites) {
    device->parameters[{1, 17}].raw = 143;
    device->parameters[{1, 24}].raw = 100;
    CalibrationPanel panel;
    panel.resize(560, 260);
    panel.show();
    // Writing is off until a read has succeeded. Clicking the buttons, rather than calling the
    // slots, also checks that they are connected.
    EXPECT_FALSE(panel.writeButton()->isEnabled());
    panel.readButton()->click();
    EXPECT_EQ(panel.box(0)->text(), singleText(1.5f));
    EXPECT_EQ(panel.box(1)->text(), "0");
    EXPECT_EQ(panel.box(7)->text(), singleText(-2.8f));
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "Completed!");
    EXPECT_TRUE(panel.writeButton()->isEnabled());

    const QString dir = QDir(buildAppDir()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    ASSERT_TRUE(panel.grab().save(dir + "/calibration.png"));

    panel.box(0)->setText(singleText(20.0f));
    // Text that is not a number is refused with a message naming Cal 2. Only 7 WriteParameter
    // requests go out, one for each box that parsed.
    panel.box(1)->setText("abc");
    panel.writeButton()->click();
    // The extra parentheses keep the commas inside the braced key from splitting the macro's
    // arguments.
    EXPECT_EQ((device->parameters[{1, 17}].raw), 328);
    EXPECT_EQ((device->parameters[{1, 18}].raw), 128);
    ASSERT_EQ(presenter->boxes.size(), 2u);
    EXPECT_TRUE(presenter->boxes[1].text.contains(Translate("DEVICE", "2") + " Cal 2")) << qPrintable(presenter->boxes[1].text);
    EXPECT_EQ(countOperation("WriteParameter"), 7);
}

TEST_F(ServicesTest, CalibrationPanelShowsTheDecimalPoint) {
    CalibrationPanel panel;
    // The symbol button only reports the decimal separator held in gSepDec, which is one character
    // long.
    panel.symbolButton()->click();
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "Your decimal point is: " + ctx().gSepDec + " ");
    EXPECT_EQ(ctx().gSepDec.size(), 1);
}

}  // namespace
}  // namespace tarsel::test
