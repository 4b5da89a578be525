// The viewers' date picker in both its looks: it opens on a box's values
// where it is told, OK hides it and tells once, CANCEL only hides it, and
// the title bar look stands its bar's height above the button.
#include "shell/ui/datepicker.h"
#include "support/guiapp.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

class DatePickerTest : public ::testing::TestWithParam<DatePicker::Look> {
protected:
    void SetUp() override {
        window.resize(800, 600);
        panel.setGeometry(0, 40, 180, 400);
        button.setGeometry(150, 200, 20, 20);
    }
    bool app_ = (test::ensureGuiApp(), true);
    QWidget window;
    QWidget panel{&window};
    QWidget button{&panel};
};

TEST_P(DatePickerTest, OpensOnTheBoxAndOnlyOkTells) {
    DatePicker picker(&window, QStringLiteral("Calendar"), GetParam());
    QSignalSpy accepted(&picker, &DatePicker::accepted);
    const period::PickerValues start{"04", "03", "2024", "10", "30"};
    picker.open(start, true, QPoint(190, 70));
    EXPECT_TRUE(picker.isVisibleTo(&window));
    EXPECT_EQ(picker.pos(), QPoint(190, 70));
    EXPECT_TRUE(picker.editingEnd());
    EXPECT_EQ(picker.property("target").toString(), "txtTo");
    EXPECT_EQ(picker.values().day, "04");
    EXPECT_EQ(picker.values().minute, "30");

    picker.cmbHour->setEditText("14");
    picker.btnOkCalendar->click();
    EXPECT_FALSE(picker.isVisibleTo(&window));
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(picker.values().hour, "14");

    picker.open(start, false, QPoint(190, 70));
    EXPECT_FALSE(picker.editingEnd());
    EXPECT_EQ(picker.property("target").toString(), "txtFrom");
    picker.btnCancelCalendar->click();
    EXPECT_FALSE(picker.isVisibleTo(&window));
    EXPECT_EQ(accepted.count(), 1);
}

TEST_P(DatePickerTest, OpensRightOfThePanelItsTitleBarAboveTheButton) {
    DatePicker picker(&window, QStringLiteral("Calendar"), GetParam());
    const int bar = picker.barCalendar ? picker.barCalendar->height() : 0;
    EXPECT_EQ(bar > 0, GetParam() == DatePicker::Look::TitleBar);
    EXPECT_EQ(picker.lblCalTitle != nullptr, GetParam() == DatePicker::Look::Form);
    EXPECT_EQ(picker.placeFor(&panel, &button), QPoint(183, 240 - bar));
    // Every field lies inside the picker, below its title.
    for (const QWidget* w : {static_cast<QWidget*>(picker.cmbDay), static_cast<QWidget*>(picker.cmbMinute),
                             static_cast<QWidget*>(picker.btnCancelCalendar)}) {
        EXPECT_TRUE(picker.rect().contains(w->geometry())) << w->objectName().toStdString();
        EXPECT_GE(w->y(), bar);
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, DatePickerTest,
                         ::testing::Values(DatePicker::Look::TitleBar, DatePicker::Look::Form));

}  // namespace
}  // namespace tarsel::ui
