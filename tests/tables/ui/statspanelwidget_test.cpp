// The statistics panel widget: shows the state's panel, clicks on a row's
// average or last-value cell toggle the row, the strip drags the panel
// inside the area, the right button opens the menu whose item exports
// statistics.csv (overwrite question: only No keeps the file).
#include "platform/filedialog.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"
#include "chart/paneldrag.h"
#include "tables/numbertext.h"
#include "tables/statistics.h"
#include "tables/statslayout.h"
#include "tables/ui/statspanelwidget.h"

#include <QFile>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace tarsel;
using tarsel::tables::ui::StatsPanelWidget;

namespace {

enum { kType = 0, kName = 1, kAvg = 4, kLast = 5 };

void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, {});
    QApplication::sendEvent(w, &e);
}
void press(QWidget* w, Qt::MouseButton b, QPoint at = {5, 5}) { mouse(w, QEvent::MouseButtonPress, b, at, b); }
void release(QWidget* w, Qt::MouseButton b, QPoint at = {5, 5}) { mouse(w, QEvent::MouseButtonRelease, b, at, {}); }
void moveTo(QWidget* w, QPoint at) { mouse(w, QEvent::MouseMove, Qt::NoButton, at, Qt::LeftButton); }
void click(QWidget* w, Qt::MouseButton b) {
    press(w, b);
    release(w, b);
}

class StatsPanelWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureApp();
        areaWidget = std::make_unique<QWidget>();
        areaWidget->resize(800, 400);
        state.view.statsShown.set(true);
        state.statsPanel.rows.resize(3);
        for (int r = 0; r < 3; ++r) {
            state.statsPanel.rows[size_t(r)].visible = r < 2;
            state.statsPanel.rows[size_t(r)].name = QStringLiteral("Probe %1").arg(r);
            state.statsPanel.rows[size_t(r)].tooltip = QStringLiteral("Probe <b>%1</b>").arg(r);
            state.statsPanel.rows[size_t(r)].avg = QStringLiteral("%1.0").arg(10 + r);
            state.statsPanel.rows[size_t(r)].top = 585 + r * 251.7;
        }
        state.statsPanel.left = 1500;
        state.statsPanel.top = 1500;
        presenter = std::make_shared<test::LineRecorder>();
        setMessagePresenter(presenter);
    }
    void TearDown() override {
        setMessagePresenter(nullptr);
        setSaveFileHook(nullptr);
        areaWidget.reset();
    }

    // What the window's controller does for the panel, on this state.
    StatsPanelWidget::Commands commands() {
        return {chart::panelDragOn(state),
                [this](int row) { tables::toggleStatsRow(state.statsPanel, row, tables::systemDecimal()); }};
    }

    std::unique_ptr<QWidget> areaWidget;
    viewer::GraphState state;
    std::shared_ptr<test::LineRecorder> presenter;
};

TEST_F(StatsPanelWidgetTest, ShowsTheStateAndHiddenRowsKeepTheirTexts) {
    StatsPanelWidget w(areaWidget.get(), state, commands());
    areaWidget->show();
    w.refresh();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.geometry(), QRect(100, 100, 483, 61));
    EXPECT_EQ(w.rowLabel(kName, 1)->text(), "Probe 1");
    EXPECT_FALSE(w.rowLabel(kName, 2)->isVisible());
    EXPECT_EQ(w.rowLabel(kName, 2)->text(), "Probe 2");
    EXPECT_EQ(w.fixedLabel("labelMKT")->toolTip(), "Mean kinetic temperature");
    // A probe's tooltip shows its text as it stands.
    QTextDocument tip;
    tip.setHtml(w.rowLabel(kName, 1)->toolTip());
    EXPECT_EQ(tip.toPlainText(), "Probe <b>1</b>");
    // Every unit fits its box; a short one keeps the design font.
    state.statsPanel.rows[0].type = "%HR";
    state.statsPanel.rows[1].type = "kWh";
    state.statsPanel.rows[2].type = "C";
    w.refresh();
    for (int r = 0; r < 3; ++r) {
        const QLabel* u = w.rowLabel(kType, r);
        EXPECT_LE(QFontMetrics(u->font()).horizontalAdvance(u->text()), u->contentsRect().width()) << r;
    }
    EXPECT_LT(QFontInfo(w.rowLabel(kType, 0)->font()).pixelSize(), QFontInfo(w.rowLabel(kType, 2)->font()).pixelSize());
    EXPECT_TRUE(w.rowLabel(kType, 2)->font().bold());
    state.view.statsShown.set(false);
    w.refresh();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(StatsPanelWidgetTest, RowsThatDontFitTheAreaScroll) {
    // 30 rows in a panel 4000 twips (266 px) high: the first rows show, a
    // scroll bar brings the last ones up under the captions.
    state.statsPanel.rows.resize(30);
    for (int r = 0; r < 30; ++r) {
        state.statsPanel.rows[size_t(r)].visible = true;
        state.statsPanel.rows[size_t(r)].name = QStringLiteral("Probe %1").arg(r);
        state.statsPanel.rows[size_t(r)].top = 585 + r * 251.7;
    }
    state.statsPanel.top = 0;
    state.statsPanel.height = 4000;
    StatsPanelWidget w(areaWidget.get(), state, commands());
    areaWidget->show();
    w.refresh();
    ASSERT_TRUE(w.rowScrollBar()->isVisible());
    EXPECT_TRUE(w.rowLabel(kName, 0)->isVisible());
    EXPECT_FALSE(w.rowLabel(kName, 29)->isVisible());
    for (int r = 0; r < 30; ++r)
        if (w.rowLabel(kAvg, r)->isVisible()) {
            EXPECT_LE(w.rowLabel(kAvg, r)->geometry().bottom(), w.height()) << r;
        }
    w.rowScrollBar()->setValue(w.rowScrollBar()->maximum());
    EXPECT_FALSE(w.rowLabel(kName, 0)->isVisible());
    EXPECT_TRUE(w.rowLabel(kName, 29)->isVisible());
    EXPECT_LE(w.rowLabel(kAvg, 29)->geometry().bottom(), w.height());
    const int first = w.rowScrollBar()->value();
    EXPECT_EQ(w.rowLabel(kName, first)->y(), 39);  // under the captions, where row 0 was
    // Two rows shown (the others hidden, as a smaller selection leaves
    // them): they fit, no scroll bar.
    for (int r = 2; r < 30; ++r) state.statsPanel.rows[size_t(r)].visible = false;
    w.refresh();
    EXPECT_FALSE(w.rowScrollBar()->isVisible());
    EXPECT_TRUE(w.rowLabel(kName, 0)->isVisible());
    EXPECT_FALSE(w.rowLabel(kName, 29)->isVisible());
}

TEST_F(StatsPanelWidgetTest, CellClicksToggleTheRow) {
    StatsPanelWidget w(areaWidget.get(), state, commands());
    areaWidget->show();
    w.refresh();
    click(w.rowLabel(kLast, 0), Qt::LeftButton);
    EXPECT_EQ(state.statsPanel.rows[0].avgBack, tables::kExcludedBack);
    EXPECT_EQ(state.statsPanel.rows[0].lastBack, tables::kExcludedBack);
    EXPECT_EQ(w.fixedLabel("lblAvgSuper")->text(), "11.50");  // rows 1 and 2 (hidden)
    click(w.rowLabel(kAvg, 0), Qt::LeftButton);
    EXPECT_EQ(state.statsPanel.rows[0].avgBack, tables::kIncludedBack);
}

TEST_F(StatsPanelWidgetTest, TheStripDragsInsideTheArea) {
    StatsPanelWidget w(areaWidget.get(), state, commands());
    areaWidget->show();
    w.refresh();
    QWidget* strip = w.fixedLabel("lblCabEstad");
    press(strip, Qt::LeftButton, QPoint(20, 5));
    moveTo(strip, QPoint(40, 15));
    EXPECT_NEAR(state.statsPanel.left, 1500 + 20 * 15, 1e-6);
    EXPECT_NEAR(state.statsPanel.top, 1500 + 10 * 15, 1e-6);
    // A move that would leave the area is not made.
    moveTo(strip, QPoint(-200, 15));
    EXPECT_NEAR(state.statsPanel.left, 1800, 1e-6);
    release(strip, Qt::LeftButton, QPoint(40, 15));
    EXPECT_FALSE(state.mouse.statsDragging);
}

TEST_F(StatsPanelWidgetTest, RightButtonMenuExportsStatistics) {
    test::TempAppDir app;
    ctx().gLanguage = 44;
    // The separators a loaded context always holds (an export refuses empty ones).
    ctx().gSepList = ";";
    ctx().gSepDec = ",";
    StatsPanelWidget w(areaWidget.get(), state, commands());
    areaWidget->show();
    w.refresh();
    QTemporaryDir dir;
    const QString target = dir.filePath("stats.csv");
    QString offered;
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return target;
    });
    press(w.rowLabel(kName, 0), Qt::RightButton);
    EXPECT_TRUE(w.menu()->isVisible());
    w.menu()->hide();
    w.mnuExportStat_Click();
    EXPECT_TRUE(offered.endsWith("/statistics.csv")) << offered.toStdString();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(presenter->texts().last(), "The file has been exported.");
    // Existing file: No keeps it untouched and says nothing.
    QFile(target).open(QIODevice::WriteOnly);
    presenter->questionAnswer = kAnswerNo;
    const int shown = int(presenter->boxes.size());
    w.mnuExportStat_Click();
    EXPECT_EQ(QFile(target).size(), 0);
    EXPECT_EQ(presenter->boxes.size(), shown + 1);  // only the question
    // A box closed without an answer (0) keeps the name: replaced.
    presenter->questionAnswer = kAnswerClosed;
    w.mnuExportStat_Click();
    EXPECT_GT(QFile(target).size(), 0);
    // Cancel: nothing written, nothing said.
    setSaveFileHook([](const QString&, const QString&, const QString&) { return QString(); });
    const int before = int(presenter->boxes.size());
    w.mnuExportStat_Click();
    EXPECT_EQ(presenter->boxes.size(), before);
}

}  // namespace
