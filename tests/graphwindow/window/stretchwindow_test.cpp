// The graph window at 800 x 600 on a plant whose recording was broken
// twice, the air probe and the door selected: the reload finds the two
// breaks of the day shown, and the range buttons 2 and 3 draw the door's
// lane of their stretch (it stayed blank while the door's rows, stored
// without record keys, were filtered by PF). Screenshots for the eye, in
// English and in Spanish.
#include "graphwindow/ui/graphwindow.h"

#include "graphwindow/ui/graphcontrols.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/periodpanel.h"
#include "platform/clock.h"
#include "shell/context.h"
#include "support/recordingview.h"
#include "support/graphwindowtest.h"
#include "support/stretchplant.h"
#include "support/uitest.h"
#include "shell/ui/datepicker.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class StretchWindowTest : public test::ShellTest {
protected:
    void open(int language) {
        setFixedNow(QDateTime(QDate(2024, 3, 4), QTime(16, 0), Qt::UTC));
        setWaitScale(0.01);
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=Store\r\n");
        app->writeFile("config.ini", QString("[CONFIG]\r\nlanguage=%1\r\nmode=TS1000\r\nauto=0\r\nperiods=1\r\n")
                                         .arg(language)
                                         .toLatin1());
        ASSERT_TRUE(test::makeStretchPlant(app->path(), app->path(), "123"));
        ctx() = loadContext(app->path());
        ctx().gWorkAreaWidth = 800 * 15;
        ctx().gWorkAreaHeight = 600 * 15;
        g = test::openGraphFromMenu();
        ASSERT_NE(g, nullptr);
        // The day shown: from 07:00 (the picker), to now.
        ui::PeriodPanel& p = g->periodPanel();
        p.btnFrom->click();
        p.calendar->cmbDay->setEditText("04");
        p.calendar->cmbHour->setEditText("07");
        p.calendar->cmbMinute->setEditText("00");
        p.calendar->btnOkCalendar->click();
        ASSERT_EQ(g->state().period.from().tag, test::kStretchFrom);
        ASSERT_EQ(g->state().period.to().tag, test::kStretchTo);
        // AIR and DOOR selected, as their swatches' clicks select them.
        GraphState& s = test::stateOf(g->controller());
        for (int i = 0; i < s.probes.count(); ++i) {
            const QString name = s.probes[size_t(i)].caption.trimmed();
            if ((name == "AIR" || name == "DOOR") && !s.probes[size_t(i)].selected())
                g->controller().swatchClick(i);
            if (name == "DOOR") door = i;
        }
        ASSERT_GE(door, 0);
        ASSERT_TRUE(s.probes[size_t(door)].selected());
        g->controls().btnRefreshAll->click();
        test::pump();
    }
    void TearDown() override {
        setWaitScale(1.0);
        setFixedNow(QDateTime());
        test::ShellTest::TearDown();
    }
    // Pixels of the door's colour in its lanes.
    int doorPixels() {
        const QImage lanes = g->controls().Area2->grab().toImage();
        const quint32 bgr = g->state().probes[size_t(door)].colour;
        const QRgb want = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)) & 0xFFFFFF;
        int n = 0;
        for (int y = 0; y < lanes.height(); ++y)
            for (int x = 0; x < lanes.width(); ++x) n += (lanes.pixel(x, y) & 0xFFFFFF) == want;
        return n;
    }
    void chooseStretch(int button, const char* shot) {
        const ui::GraphControls& c = g->controls();
        ASSERT_TRUE(c.btnRange[size_t(button)]->isVisible());
        c.btnRange[size_t(button)]->click();
        test::pump();
        EXPECT_EQ(g->state().period.pfFrom(), g->state().period.rangeBreaks()[size_t(button - 1)]);
        EXPECT_GT(doorPixels(), 20) << "the door's lane of stretch " << button;
        const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
        QDir().mkpath(dir);
        EXPECT_TRUE(g->grab().save(dir + "/" + shot));
    }
    void expectBreaksFound() {
        EXPECT_EQ(g->state().period.rangeBreaks(), (std::array<qint64, 5>{0, test::kStretchBreak1, test::kStretchBreak2, 0, 0}));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(g->controls().btnRange[size_t(i)]->isVisible()) << i;
        EXPECT_GT(doorPixels(), 20) << "the whole day";
    }
    GraphWindow* g = nullptr;
    int door = -1;
};

TEST_F(StretchWindowTest, RangeButtonsTwoAndThreeDrawTheDoorLane) {
    open(44);
    ASSERT_NE(g, nullptr);
    expectBreaksFound();
    chooseStretch(3, "graph-stretch3-800x600-en.png");
    EXPECT_EQ(g->state().period.pfTo(), kPfOpenTo);
    chooseStretch(2, "graph-stretch2-800x600-en.png");
    EXPECT_EQ(g->state().period.pfTo(), test::kStretchBreak2);
}

// A reload asked for while a repaint runs (a click or a tick during one of
// its message boxes) waits for that repaint; its continuity check then
// reads the PF range of the reload's own drawing, not of the one running.
TEST_F(StretchWindowTest, AReloadAskedForDuringARepaintChecksItsOwnDrawing) {
    open(44);
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    int air = -1;
    for (int i = 0; i < s.probes.count(); ++i) {
        if (s.probes[size_t(i)].caption.trimmed() == "AIR") air = i;
        if (s.probes[size_t(i)].selected()) g->controller().swatchClick(i);
    }
    ASSERT_GE(air, 0);
    ASSERT_TRUE(s.selectedRows().empty());
    s.period.setContinuityPending(true);
    // The running repaint draws no row; the reload asked for meanwhile
    // draws AIR over the whole day, across both breaks.
    bool asked = false;
    QObject::connect(&g->painter(), &ui::GraphPainter::painted, g, [&] {
        if (asked) return;
        asked = true;
        g->controller().swatchClick(air);
        EXPECT_TRUE(g->controller().reloadAll());
    });
    g->controller().repaint();
    test::pump();
    ASSERT_TRUE(asked);
    EXPECT_FALSE(s.reloading);
    EXPECT_FALSE(s.period.continuityPending());
    EXPECT_EQ(s.period.drawnPf(), (PfRange{102, 305}));
    EXPECT_EQ(s.period.rangeBreaks(), (std::array<qint64, 5>{0, test::kStretchBreak1, test::kStretchBreak2, 0, 0}));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(g->controls().btnRange[size_t(i)]->isVisible()) << i;
}

TEST_F(StretchWindowTest, TheSameInSpanish) {
    open(34);
    ASSERT_NE(g, nullptr);
    expectBreaksFound();
    chooseStretch(2, "graph-stretch2-800x600-es.png");
}

}  // namespace
}  // namespace tarsel::viewer
