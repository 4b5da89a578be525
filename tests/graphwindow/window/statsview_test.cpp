// The statistics command in the graph window, offscreen, on the demo plant:
// with the eight probes selected, button 11 (through its hook) shows the panel
// with one row per probe carrying the texts `tarselctl stats` prints for
// the same period; it fits the chart area of an 800 x 600 window; the next
// run closes it; a full reload, another part hiding it and going back to
// the menu close it, and the run after opens it again.
#include "graphwindow/ui/graphwindow.h"

#include "shell/context.h"
#include "support/recordingview.h"
#include "support/demowindow.h"
#include "support/tarselctl.h"
#include "support/uitest.h"
#include "tables/ui/statspanelwidget.h"
#include "graphwindow/ui/statsview.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

constexpr const char* kFrom = "2026/03/09 12:00";
constexpr const char* kTo = "2026/03/10 12:00";
enum { kName = 1, kMax, kMin, kAvg, kLast, kMkt, kDif };

class StatsViewTest : public test::DemoWindowTest {};

TEST_F(StatsViewTest, ButtonElevenShowsTheRowsTarselctlPrints) {
    QString printed;
    ASSERT_EQ(test::runTarselctl(plant->app().path(),
                                 {"stats", plant->plant(), "--data", plant->dataRoot(), "--from", kFrom, "--to", kTo,
                                  "--select", "probe0,probe1,probe2,probe3,probe4,probe5,probe6,probe7"},
                                 &printed),
              0)
        << printed.toStdString();
    const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8 + 3) << printed.toStdString();

    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_GE(s.probes.count(), 8);
    for (int i = 0; i < s.probes.count(); ++i) s.probes.setColour(size_t(i), s.probes[size_t(i)].tag.startsWith("probe") ? 0xFF : kWhite);
    s.period.setFrom({s.period.from().text, kFrom});
    s.period.setTo({s.period.to().text, kTo});
    { auto drawn = s.period.drawn(); drawn.start = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC); s.period.setDrawn(drawn); }
    { auto drawn = s.period.drawn(); drawn.end = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC); s.period.setDrawn(drawn); }

    const ui::GraphControls& c = g->controls();
    g->MiBtn_Click(11);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
    ASSERT_TRUE(c.imgEstad->isVisible());
    EXPECT_FALSE(c.frameRegenerando->isVisible());
    auto* panel = g->findChild<ui::StatsView*>()->panel();
    for (int r = 0; r < 8; ++r) {
        SCOPED_TRACE(r);
        const QStringList f = lines[r].split('|');
        ASSERT_EQ(f.size(), 7);
        int row = -1;  // the listed row of the printed name
        for (int i = 0; i < s.probes.count() && row < 0; ++i)
            if (s.probes[size_t(i)].caption == f[0] && s.probes[size_t(i)].tag.startsWith("probe")) row = i;
        ASSERT_GE(row, 0) << f[0].toStdString();
        EXPECT_TRUE(panel->rowLabel(kName, r)->isVisible());
        EXPECT_EQ(panel->rowLabel(kName, r)->text(), s.probes[size_t(row)].caption);
        EXPECT_EQ(panel->rowLabel(kMax, r)->text(), f[1]);
        EXPECT_EQ(panel->rowLabel(kMin, r)->text(), f[2]);
        EXPECT_EQ(panel->rowLabel(kAvg, r)->text(), f[3]);
        EXPECT_EQ(panel->rowLabel(kLast, r)->text(), f[4]);
        EXPECT_EQ(panel->rowLabel(kDif, r)->text(), f[5]);
        EXPECT_EQ(panel->rowLabel(kMkt, r)->text(), f[6]);
        EXPECT_NE(f[3], "--");
    }
    EXPECT_EQ(panel->rowLabel(kName, 8), nullptr);  // one row per selected probe
    EXPECT_EQ(panel->fixedLabel("labelMax")->text(), "Max");  // GRAPHIC/165, short enough for its column
    // The panel lies inside the chart area of the 800 x 600 window.
    EXPECT_EQ(g->size(), QSize(800, 600));
    EXPECT_TRUE(QRect(QPoint(0, 0), c.Area->size()).contains(c.imgEstad->geometry()))
        << c.imgEstad->geometry().x() << "," << c.imgEstad->geometry().y() << " " << c.imgEstad->width() << "x"
        << c.imgEstad->height() << " in " << c.Area->width() << "x" << c.Area->height();
    EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), c.imgEstad->size()));
    // Its top strip drags the frame inside the area.
    QWidget* strip = panel->fixedLabel("lblCabEstad");
    const QPoint before = c.imgEstad->pos();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), strip->mapToGlobal(QPointF(at)), b, held, {});
        QApplication::sendEvent(strip, &e);
    };
    mouse(QEvent::MouseButtonPress, {20, 5}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseMove, {30, 12}, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {30, 12}, Qt::LeftButton, {});
    EXPECT_EQ(c.imgEstad->pos(), before + QPoint(10, 7));

    // The button again closes it; a reload hides it and the next run opens it.
    g->MiBtn_Click(11);
    EXPECT_FALSE(c.imgEstad->isVisible());
    EXPECT_FALSE(s.view.statsShown);
    g->MiBtn_Click(11);
    EXPECT_TRUE(c.imgEstad->isVisible());
    c.btnRefreshAll->click();
    test::pump();
    EXPECT_FALSE(c.imgEstad->isVisible());
    EXPECT_FALSE(s.view.statsShown);
    g->MiBtn_Click(11);
    EXPECT_TRUE(c.imgEstad->isVisible());
    // Another part hiding the frame (a zoom drag) closes it: the state follows
    // (printing leaves out the statistics page) and the next run opens it.
    c.imgEstad->hide();
    EXPECT_FALSE(s.view.statsShown);
    g->MiBtn_Click(11);
    EXPECT_TRUE(c.imgEstad->isVisible());
    // Back to the menu: the next opening starts with the panel closed.
    g->MiBtn_Click(0);
    test::pump();
    EXPECT_FALSE(s.view.statsShown);
    ASSERT_EQ(test::openGraphFromMenu(), g);
    EXPECT_FALSE(c.imgEstad->isVisible());
}

TEST_F(StatsViewTest, WhatCanNotBeReadIsToldInOneMessage) {
    // A probe file gone and an internal probe that names no probe file: the
    // other rows are computed, the ratio line is hidden, one message says both.
    QFile::remove(plant->file("probe1"));
    plant->app().writeFile("dataroot/data/" + plant->plant().toUtf8() + "/info.ini",
                           "[INFO]\r\nsondaintDb=../../config\r\nintNominal=4\r\n");
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    for (int i = 0; i < s.probes.count(); ++i)
        s.probes.setColour(size_t(i), s.probes[size_t(i)].tag == "probe0" || s.probes[size_t(i)].tag == "probe1" ? 0xFF : kWhite);
    { auto drawn = s.period.drawn(); drawn.start = QDateTime(QDate(2026, 3, 9), QTime(12, 0), Qt::UTC); s.period.setDrawn(drawn); }
    { auto drawn = s.period.drawn(); drawn.end = QDateTime(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC); s.period.setDrawn(drawn); }
    presenter->shown.clear();
    g->MiBtn_Click(11);
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("|The data files of these probes could not be read:\nprobe1.mdb: No such file or directory\n")) << presenter->shown[0].toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("(sondaintDb) is not a probe file name"));
    auto* panel = g->findChild<ui::StatsView*>()->panel();
    EXPECT_NE(panel->rowLabel(kMax, 0)->text(), "--");
    EXPECT_EQ(panel->rowLabel(kMax, 1)->text(), "--");
    EXPECT_FALSE(panel->fixedLabel("txtRatio")->isVisible());
    EXPECT_TRUE(g->controls().imgEstad->isVisible());
    EXPECT_FALSE(g->controls().frameRegenerando->isVisible());
}

}  // namespace
}  // namespace tarsel::viewer
