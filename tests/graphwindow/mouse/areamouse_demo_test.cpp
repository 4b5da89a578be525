// The mouse on the painted demo graph: the buttons switch zoom and delete
// mode, both ends of a drag are read by the frame the repaint drew (the
// energy meter widens it to whole days while the end box shows 23:59), a
// zoom repaints the selected period and a confirmed delete drag removes
// the analog rows of its minutes.
#include "graphwindow/ui/areamouse.h"

#include "platform/db.h"
#include "shell/context.h"
#include "support/recordingview.h"
#include "support/demowindow.h"
#include "viewer/datadeletion.h"
#include "viewer/mousemaths.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/profilepanel.h"

#include <QTest>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class AreaMouseDemoTest : public test::DemoWindowTest {
protected:
    AreaMouseDemoTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
    void SetUp() override {
        DemoWindowTest::SetUp();
        g = test::openGraphFromMenu();
        ASSERT_NE(g, nullptr);
        g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
        test::pump();
        area = g->controls().Area;
        ASSERT_FALSE(g->painter().areaImage().isNull());
    }
    // The pixel of the plot `share` of the way from its left to its right, half way up.
    QPoint plotPoint(double share) const {
        const PlotGeometry& p = g->state().plot;
        const double x = p.plotLeft + share * (p.plotRight - p.plotLeft);
        return QPoint(int(std::lround(x / 15)), int(std::lround((p.plotBottom + p.plotY2) / 2.0 / 15)));
    }
    // What the drawn frame reads at a pixel's X.
    QDateTime timeAt(const QPoint& px) const { return selectionTime(g->state(), px.x() * 15.0); }
    int rows(const QString& tag, const QDateTime& from, const QDateTime& to) const {
        db::Database d(plant->file(tag), db::Database::ReadOnly);
        return d.texts("SELECT date FROM data WHERE date >= ? AND date <= ?", {db::formatDate(from), db::formatDate(to)})
            .size();
    }
    GraphWindow* g = nullptr;
    QWidget* area = nullptr;
};

TEST_F(AreaMouseDemoTest, AZoomDragRepaintsTheSelectedPeriodAndZoomOffGivesTheTagsBack) {
    GraphState& s = test::stateOf(g->controller());
    // The full reload widens the period to whole days for the energy meter:
    // the end box shows 23:59, the frame runs to midnight.
    g->periodPanel().btnRefreshAll_Click();
    test::pump();
    ASSERT_EQ(zoomText(s.period.startDate()), "2026/03/09 00:00:00");
    ASSERT_EQ(zoomText(s.period.endDate()), "2026/03/11 00:00:00");
    ASSERT_TRUE(s.period.to().text.endsWith("23:59")) << s.period.to().text.toStdString();
    const QString fromTag = s.period.from().tag, toTag = s.period.to().tag;
    g->MiBtn_Click(7);
    ASSERT_TRUE(s.zoomMode);
    const QPoint a = plotPoint(0.25), b = plotPoint(0.75);
    const QDateTime from = timeAt(a), to = timeAt(b);
    const int painted = g->painter().repaints();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, b);  // right to left
    QTest::mouseMove(area, a);
    EXPECT_EQ(g->painter().repaints(), painted);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, a);
    EXPECT_EQ(s.period.zoomFromText(), zoomText(from));
    EXPECT_EQ(s.period.zoomToText(), zoomText(to));
    // The repaint drew the selection.
    EXPECT_GT(g->painter().repaints(), painted);
    EXPECT_EQ(zoomText(s.period.startDate()), zoomText(from));
    EXPECT_EQ(zoomText(s.period.endDate()), zoomText(to));
    EXPECT_TRUE(s.zoomMode);

    g->MiBtn_Click(7);
    EXPECT_FALSE(s.zoomMode);
    EXPECT_EQ(s.period.from().tag, fromTag);
    EXPECT_EQ(s.period.to().tag, toTag);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
}

TEST_F(AreaMouseDemoTest, AConfirmedDeleteDragRemovesTheAnalogRowsOfItsMinutes) {
    GraphState& s = test::stateOf(g->controller());
    ctx().gAllowDelete = true;
    g->MiBtn_Click(12);
    ASSERT_TRUE(s.deleteMode);
    const QPoint a = plotPoint(0.6), b = plotPoint(0.65);
    const QDateTime from = wholeMinute(timeAt(a)), to = wholeMinute(timeAt(b));
    ASSERT_GT(rows("probe0", from, to), 10);
    const int doorRows = rows("digit0", from.addSecs(-3600), to.addSecs(3600));
    const int before = rows("probe0", from.addSecs(-3600), to.addSecs(3600));
    presenter->answer = kAnswerYes;
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, b);
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown[0], QStringLiteral("20|%1|%2").arg(kDeleteTitle, deleteQuestion({from, to})));
    for (int n = 0; n < 8; ++n) EXPECT_EQ(rows(QStringLiteral("probe%1").arg(n), from, to), 0) << n;
    EXPECT_EQ(rows("probe0", from.addSecs(-3600), to.addSecs(3600)), before - (from.secsTo(to) / 60 + 1));
    EXPECT_EQ(rows("digit0", from.addSecs(-3600), to.addSecs(3600)), doorRows);
    EXPECT_FALSE(s.deleteMode);
    EXPECT_TRUE(g->controls().txtFrom->isEnabled());
}

}  // namespace
}  // namespace tarsel::viewer
