// Probe selection in the graph window on an offscreen screen: a swatch
// click selects and colours a probe through the selection rules, a digital
// input gets its lane, an energy counter is counted, a probe without a data
// file is refused with its message, and after the reload Area and Area2
// hold the probes' colours. A new period rebuilds the list and the
// selector shows the rebuilt rows.
#include "graphwindow/ui/energybuttons.h"
#include "support/recordingview.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/probeselectorview.h"

#include "paintfixture.h"
#include "shell/context.h"
#include "viewer/period.h"

#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace tarsel::viewer {
namespace {

using test::countColour;
using test::rgbOf;

class SelectionWindow : public test::GraphWindowPlant {
protected:
    void SetUp() override {
        GraphWindowPlant::SetUp();
        using R = test::ConfigRow;
        ASSERT_FALSE(test::makeConfigDb(app->path(), "123",
                                        {{R::Analog, "2024-01-01 00:00:00", "AIR", "0", "C"},
                                         {R::Digital, "2024-01-01 00:00:00", "DOOR", "0", "D"},
                                         {R::Analog, "2024-03-01 00:00:00", "AIR", "0", "C"},
                                         {R::Analog, "2024-03-01 00:00:00", "PRODUCT", "1", "C"},
                                         {R::Analog, "2024-03-01 00:00:00", "METER", "2", "kWh"},
                                         {R::Digital, "2024-03-01 00:00:00", "DOOR", "0", "D"}})
                         .isEmpty());
        // A day of rows for AIR, the meter and the door; PRODUCT has no
        // data file.
        probeRows("probe0", 140, [](int i) { return 4.0 + (i % 12); });
        probeRows("probe2", 140, [](int i) { return 100.0 + i; });
        probeRows("digit0", 140, [](int i) { return double((i / 6) % 2); });
    }
    QLabel* label(GraphWindow* g, const char* name, int i) {
        return g->findChild<QLabel*>(QString("%1(%2)").arg(name).arg(i));
    }
    void clickSwatch(GraphWindow* g, int row) {
        QLabel* swatch = label(g, "lblColor", row);
        ASSERT_NE(swatch, nullptr) << row;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), swatch->mapToGlobal(QPointF(3, 3)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(swatch, &press);
    }
    // The selector's shown rows as "caption|unit", visible rows only.
    QString shownRows(GraphWindow* g) {
        QStringList out;
        for (int i = 0;; ++i) {
            QLabel* name = label(g, "lblSonda", i);
            if (!name) break;
            if (name->isVisibleTo(g)) out << name->text() + "|" + label(g, "lblTipo", i)->text();
        }
        return out.join(", ");
    }
    QString stateRows(GraphWindow* g) {
        QStringList out;
        for (const ProbeRow& r : g->state().probes)
            if (r.visible) out << r.caption + "|" + r.unit;
        return out.join(", ");
    }
};

TEST_F(SelectionWindow, SwatchClicksSelectColourAndLaneAndTheReloadPaintsThem) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shownRows(g), stateRows(g));
    const int air = rowOf(g, "AIR"), door = rowOf(g, "DOOR"), product = rowOf(g, "PRODUCT"),
              meter = rowOf(g, "METER");
    ASSERT_TRUE(air >= 0 && door >= 0 && product >= 0 && meter >= 0);
    GraphState& st = test::stateOf(g->controller());

    clickSwatch(g, air);
    ASSERT_TRUE(st.probes[air].selected());
    const quint32 airColour = st.probes[air].colour;
    EXPECT_EQ(label(g, "lblColor", air)->palette().color(QPalette::Window).rgb() & 0xFFFFFF,
              rgbOf(airColour) & 0xFFFFFF);
    EXPECT_TRUE(st.period.refreshPending());

    clickSwatch(g, door);
    ASSERT_TRUE(st.probes[door].selected());
    EXPECT_EQ(st.probes[door].laneTag, "0");
    EXPECT_NE(st.probes[door].colour, airColour);

    // No data file: refused with the rule's message.
    presenter->shown.clear();
    clickSwatch(g, product);
    EXPECT_FALSE(st.probes[product].selected());
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_TRUE(presenter->shown[0].contains("does not exist")) << presenter->shown[0].toStdString();

    // The reload paints the curve on Area and the door's bars on Area2.
    ui::GraphPainter& p = g->painter();
    const int before = p.repaints();
    g->controls().btnRefreshAll->click();
    test::pump();  // the press's reload runs at the next turn
    EXPECT_EQ(p.repaints(), before + 1);
    EXPECT_FALSE(st.period.refreshPending());
    EXPECT_GT(countColour(g->controls().Area->picture(), airColour), 100);
    EXPECT_GT(countColour(g->controls().Area2->picture(), st.probes[door].colour), 50);
    EXPECT_EQ(countColour(g->controls().Area->picture(), st.probes[door].colour), 0);
    EXPECT_EQ(p.lastResult().legend.size(), 2u);

    // An energy counter is counted: the reload widens the period to whole
    // days.
    clickSwatch(g, meter);
    ASSERT_TRUE(st.probes[meter].selected());
    EXPECT_EQ(g->controller().countEnergy(), ctx().gEnergyEnabled ? 1 : 0);
    if (ctx().gEnergyEnabled) {
        g->controls().btnRefreshAll->click();
        test::pump();
        EXPECT_EQ(st.period.to().tag, "2024/03/06 00:00");
        EXPECT_EQ(st.period.from().tag, "2024/03/04 00:00");
    }

    // A second click deselects, and the list shows it.
    clickSwatch(g, air);
    EXPECT_FALSE(st.probes[air].selected());
    EXPECT_EQ(label(g, "lblColor", air)->palette().color(QPalette::Window).rgb() & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(SelectionWindow, EnergyButtonsShowWithAnEnergyProbeAndChooseItsPeriodAndMode) {
    if (!ctx().gEnergyEnabled) GTEST_SKIP() << "energy switched off";
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    GraphState& st = test::stateOf(g->controller());
    QToolButton* inc = g->energyButtons().incButton();
    QToolButton* mode = g->energyButtons().modeButton();
    EXPECT_FALSE(inc->isVisibleTo(g));
    EXPECT_FALSE(mode->isVisibleTo(g));

    clickSwatch(g, rowOf(g, "AIR"));
    EXPECT_FALSE(inc->isVisibleTo(g));
    const int meter = rowOf(g, "METER");
    clickSwatch(g, meter);
    ASSERT_TRUE(st.probes[meter].selected());
    EXPECT_TRUE(inc->isVisibleTo(g));
    EXPECT_TRUE(mode->isVisibleTo(g));
    // Right-aligned between the plot surface and the digital strip, clear
    // of both.
    const QRect area = g->controls().Area->geometry(), area2 = g->controls().Area2->geometry();
    EXPECT_GT(inc->x(), area.center().x());
    EXPECT_LE(mode->geometry().right(), area.right());
    EXPECT_GT(inc->y(), area.bottom());
    EXPECT_LT(inc->geometry().bottom(), area2.top());

    // The period cycles 0 -> 1 -> 24 -> 0 without a repaint.
    ui::GraphPainter& p = g->painter();
    const int before = p.repaints();
    QStringList captions{inc->text()};
    for (int i = 0; i < 3; ++i) {
        inc->click();
        captions << inc->text();
    }
    EXPECT_EQ(captions, (QStringList{"0", "1", "24", "0"}));
    EXPECT_EQ(st.energyPeriod, 0);
    EXPECT_EQ(p.repaints(), before);

    // The mode switches to bars and reloads.
    mode->click();
    EXPECT_TRUE(st.energyBarMode);
    EXPECT_EQ(p.repaints(), before + 1);
    mode->click();
    EXPECT_FALSE(st.energyBarMode);

    // The table view's grid takes the graph's place: the buttons don't
    // float over it, and come back with the graph.
    g->VerTabla();
    EXPECT_FALSE(inc->isVisibleTo(g));
    EXPECT_FALSE(mode->isVisibleTo(g));
    g->VerGrafico();
    EXPECT_TRUE(inc->isVisibleTo(g));
    EXPECT_TRUE(mode->isVisibleTo(g));

    // Deselecting the meter hides them again.
    clickSwatch(g, meter);
    EXPECT_FALSE(inc->isVisibleTo(g));
}

TEST_F(SelectionWindow, ANewPeriodRebuildsTheListAndTheSelectorShowsIt) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(shownRows(g), "AIR|C, PRODUCT|C, METER|kWh, DOOR|D");
    // A download meanwhile stored a newer configuration without the meter.
    using R = test::ConfigRow;
    ASSERT_FALSE(test::makeConfigDb(app->path(), "123",
                                    {{R::Analog, "2024-03-01 00:00:00", "AIR", "0", "C"},
                                     {R::Analog, "2024-03-01 00:00:00", "PRODUCT", "1", "C"},
                                     {R::Analog, "2024-03-01 00:00:00", "METER", "2", "kWh"},
                                     {R::Digital, "2024-03-01 00:00:00", "DOOR", "0", "D"},
                                     {R::Analog, "2024-03-05 08:00:00", "AIR", "0", "C"},
                                     {R::Digital, "2024-03-05 08:00:00", "DOOR", "0", "D"}})
                     .isEmpty());
    g->controller().pickDate(true, {"05", "03", "2024", "09", "30"});
    EXPECT_EQ(stateRows(g), "AIR|C, DOOR|D");
    EXPECT_EQ(shownRows(g), stateRows(g));
}

}  // namespace
}  // namespace tarsel::viewer
