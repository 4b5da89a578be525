// The graph window's legend list, coordinate legend, note tags, palette
// and components panel as widgets, on a window of 800 x 600: the rows a
// paint result shows, the drags that stay inside the graph area, a palette
// pick that recolours the row and the selection, and the limits (every
// tag and row of a longer list removed, outside text shown as plain text).
#include "tables/tableview.h"
#include "chart/frame.h"
#include "chart/palettelayout.h"
#include "chart/units.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/general.h"
#include "shell/context.h"
#include "support/appenv.h"
#include "support/msgrecorder.h"
#include "support/recordingview.h"
#include "support/testenv.h"
#include "viewer/proberows.h"
#include "graphwindow/ui/controlarrays.h"
#include "graphwindow/ui/graphpanels.h"
#include "graphwindow/ui/settingsinputs.h"
#include "graphwindow/ui/statsview.h"
#include "tables/ui/statspanelwidget.h"
#include "shell/language.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTextDocument>
#include <memory>
#include <type_traits>
#include <gtest/gtest.h>

namespace tarsel::viewer::ui {
namespace {

[[maybe_unused]] const bool env = test::addAppEnvironment("graphwindow_panelsui_tests", test::AppKind::Gui);

void press(QWidget* w, QPoint at, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers k = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), b, b, k);
    QApplication::sendEvent(w, &e);
}
void move(QWidget* w, QPoint at, Qt::MouseButtons held = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void release(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// Drags `w` by steps of (dx, dy) pixels, `steps` times, pressing at `at`.
void drag(QWidget* w, QPoint at, int dx, int dy, int steps) {
    press(w, at);
    for (int i = 0; i < steps; ++i) move(w, at + QPoint(dx, dy));
    release(w, at);
}
QColor background(const QWidget* w) { return w->palette().color(QPalette::Window); }

// Each panel reads the group of the window's state it shows, read-only,
// and writes through the controller's commands (its drags included); none
// of them can be handed the whole state, and the controller hands out no
// writable one.
TEST(PanelGroups, EachPanelTakesOnlyItsGroup) {
    using tables::ui::StatsPanelWidget;
    struct Case {
        const char* panel;
        bool takesGroup, takesWholeState;
    } cases[] = {
        {"SettingsInputs", std::is_constructible_v<SettingsInputs, GraphControls&, GraphController&, QObject*>,
         std::is_constructible_v<SettingsInputs, GraphControls&, GraphState&, QObject*>},
        {"CoordLegend",
         std::is_constructible_v<CoordLegend, const ViewSettings&, chart::PanelDrag, std::function<void()>,
                                 const GraphControls&, QObject*>,
         std::is_constructible_v<CoordLegend, GraphState&, const GraphControls&, QObject*>},
        {"ComponentsView", std::is_constructible_v<ComponentsView, chart::PanelDrag, QFrame*, QWidget*, QObject*>,
         std::is_constructible_v<ComponentsView, GraphState&, QFrame*, QWidget*, QObject*>},
        {"StatsView", std::is_constructible_v<StatsView, QWidget*, GraphControls&, GraphController&, StatsPanelWidget*>,
         std::is_constructible_v<StatsView, QWidget*, GraphControls&, GraphState&>},
        {"StatsPanelWidget",
         std::is_constructible_v<StatsPanelWidget, QWidget*, const GraphState&, StatsPanelWidget::Commands>,
         std::is_constructible_v<StatsPanelWidget, QWidget*, GraphState&>},
        {"ProbeSelectorView",
         std::is_constructible_v<ProbeSelectorView, const SelectorState&, const SelectorControls&, QObject*>,
         std::is_constructible_v<ProbeSelectorView, GraphState&, const SelectorControls&, QObject*>},
        {"GraphPanels",
         std::is_constructible_v<GraphPanels, QWidget*, GraphControls&, ProbeSelectorView&, GraphController&>,
         std::is_constructible_v<GraphPanels, QWidget*, GraphControls&, ProbeSelectorView&, GraphState&>},
        {"GraphController::state()", true,
         !std::is_const_v<std::remove_reference_t<decltype(std::declval<GraphController&>().state())>>},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.takesGroup) << c.panel;
        EXPECT_FALSE(c.takesWholeState) << c.panel;
    }
}

// The window's controls laid out for 800 x 600, the selector and the panels.
class Panels : public ::testing::Test {
protected:
    void SetUp() override {
        saved = ctx();
        ctx().gDataPath = app.path();
        ctx().gPlantId = QStringLiteral("P1");
        ctx().gMode = QStringLiteral("TS1000");
        ctx().gType.clear();
        setMessagePresenter(boxes);
        app.writeFile("data/P1/config.mdb", "");
        test::stateOf(controller).plantData.plantId = QStringLiteral("P1");  // as the load sets it
        window.resize(800, 600);
        c = buildGraphControls(&window, table);
        placeGraphControls(c, ScreenAdjust({800 * 15, 600 * 15, QString(), dataSourceOf(ctx().gMode), false}), &window, {});
        selector = new ProbeSelectorView(SelectorState::of(controller.state()), {c.OuterPict, c.InnerPict, c.vbar, c.lblSonda0, c.lblTipo0,
                                                        c.lblColor0, c.txtSearch, nullptr},
                                         &window);
        panels = new GraphPanels(&window, c, *selector, controller);
        // A swatch click runs the controller's, which shows its outcome on
        // the panels as the window does.
        QObject::connect(panels, &GraphPanels::swatchClicked, &window, [this](int row) { controller.swatchClick(row); });
        QObject::connect(panels, &GraphPanels::colourPicked, &window,
                         [this](int row, int swatch) { controller.pickColour(row, swatch); });
        QObject::connect(panels, &GraphPanels::recolourAsked, &window, [this] { controller.recolourAll(); });
        QObject::connect(panels, &GraphPanels::visibilityFlagAsked, &window,
                         [this](int row) { controller.switchVisibilityFlag(row); });
        view = std::make_unique<test::RecordingView>(controller.state());
        view->onSelectionChanged = [this](bool energy) { panels->showSelectionChange(energy); };
        // The probe list's listener shows the selector's rows, as the window's does.
        view->onCall = [this](const QString& call) {
            if (call == QLatin1String("showSelection")) selector->showRows();
        };
        view->paletteState = [this] { return panels->paletteOpen(); };
        controller.attach(view.get());
        window.show();
    }
    void TearDown() override {
        controller.detach(view.get());
        setMessagePresenter(nullptr);
        ctx() = saved;
    }
    int add(const QString& name, const QString& tag, const QString& unit = "C") {
        GraphState& s = test::stateOf(controller);
        ProbeDraft d = s.probes.draft();
        ProbeRow& r = placeRow(d, int(d.rows.size()));
        r.caption = name;
        r.tag = tag;
        r.unit = unit;
        d.count = int(d.rows.size());
        s.probes.setList(std::move(d));
        app.writeFile("data/P1/" + tag + ".mdb", "x");
        return s.probes.count() - 1;
    }
    QRect areaRect() const { return QRect(QPoint(0, 0), c.Area->size()); }

    test::TempAppDir app;
    std::shared_ptr<test::LineRecorder> boxes = std::make_shared<test::LineRecorder>();
    AppContext saved;
    QWidget window;
    GraphControls c;
    GraphController controller;
    tables::TableView& table = controller.table();
    std::unique_ptr<test::RecordingView> view;
    ProbeSelectorView* selector = nullptr;
    GraphPanels* panels = nullptr;
};

TEST_F(Panels, LegendRowsFromThePaintResult) {
    chart::GraphPaintResult r;
    r.legend = {{5, "C", 0x0000FF, "Cold <b>room</b>", 0x00FF00}};
    panels->showPaintResult(r);
    LegendList& l = panels->legendList();
    EXPECT_EQ(l.lblSondaLeyenda(0)->text(), "Cold <b>room</b>");
    EXPECT_EQ(l.lblSondaLeyenda(0)->textFormat(), Qt::PlainText);
    EXPECT_EQ(l.lblSondaLeyenda(0)->font(), c.lblSonda0->font());
    EXPECT_EQ(background(l.lblColorLeyenda(0)), QColor(0, 255, 0));
    EXPECT_EQ(l.lblTipoLeyenda(0)->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // One row: the list is 657 twips high.
    EXPECT_NEAR(c.leyendaSondas->height(), 657 / 15.0, 1.0);

    // Three rows hang below row 0 one pitch apart; then one row again:
    // the others hide and keep what they showed.
    r.legend = {{1, "C", 0, "A", 255}, {3, "D", 0, "B", 0}, {7, "%", 0, "C", 0xFF0000}};
    panels->showPaintResult(r);
    ASSERT_EQ(l.loadedRows(), 3);
    const int pitch = l.lblSondaLeyenda(1)->y() - l.lblSondaLeyenda(0)->y();
    EXPECT_NEAR(pitch, (195 + 56.7) / 15, 1);
    EXPECT_NEAR(l.lblColorLeyenda(2)->y() - l.lblColorLeyenda(1)->y(), pitch, 1);
    EXPECT_EQ(l.lblColorLeyenda(2)->property("tag").toString(), "7");
    // Every unit fits its box ("%HR" and "kWh" too); "C" keeps the design font.
    r.legend = {{1, "C", 0, "A", 255}, {3, "%HR", 0, "B", 0}, {7, "kWh", 0, "C", 0xFF0000}};
    panels->showPaintResult(r);
    for (int n = 0; n < 3; ++n) {
        const QLabel* u = l.lblTipoLeyenda(n);
        EXPECT_LE(QFontMetrics(u->font()).horizontalAdvance(u->text()), u->contentsRect().width()) << n;
    }
    EXPECT_LT(QFontInfo(l.lblTipoLeyenda(1)->font()).pixelSize(), QFontInfo(l.lblTipoLeyenda(0)->font()).pixelSize());
    EXPECT_TRUE(l.lblTipoLeyenda(0)->font().bold());
    r.legend.resize(1);
    panels->showPaintResult(r);
    EXPECT_EQ(l.loadedRows(), 3);
    EXPECT_TRUE(l.lblSondaLeyenda(1)->isHidden());
    EXPECT_EQ(l.lblSondaLeyenda(2)->text(), "C");
    EXPECT_FALSE(l.lblSondaLeyenda(0)->isHidden());
    // Many rows never reach past the side panel.
    r.legend.assign(200, chart::LegendRow{0, "C", 0, "x", 255});
    panels->showPaintResult(r);
    EXPECT_LE(c.leyendaSondas->geometry().bottom(), c.info->height());
}

TEST_F(Panels, LegendButtonsAndLegendSwatchClick) {
    const int a = add("Cold", "probe1");
    const int b = add("Door", "digit1", "D");
    selector->showRows();
    // A click on the name selects like the swatch does.
    press(selector->lblSonda(b), {2, 2});
    EXPECT_TRUE(controller.state().probes[b].selected());
    LegendList& l = panels->legendList();
    EXPECT_FALSE(l.lblSondaLeyenda(0)->isHidden());
    EXPECT_EQ(l.lblSondaLeyenda(0)->text(), "Door");
    EXPECT_TRUE(controller.state().period.refreshPending());

    c.btnLeyenda->click();
    EXPECT_TRUE(c.OuterPict->isHidden());
    EXPECT_FALSE(c.leyendaSondas->isHidden());
    EXPECT_EQ(c.leyendaSondas->geometry(), c.OuterPict->geometry());
    // The legend swatch deselects its probe (its Tag names the row).
    press(l.lblColorLeyenda(0), {2, 2});
    EXPECT_FALSE(controller.state().probes[b].selected());
    EXPECT_TRUE(l.lblSondaLeyenda(0)->isHidden());
    EXPECT_EQ(controller.state().probes.selectionString(), "");
    c.btnSeleccion->click();
    EXPECT_FALSE(c.OuterPict->isHidden());
    EXPECT_TRUE(c.leyendaSondas->isHidden());
    // The legend button of the load shows the list.
    panels->legendList().btnLeyenda_Click();
    EXPECT_FALSE(c.leyendaSondas->isHidden());
    (void)a;
}

TEST_F(Panels, CoordinateLegendPlacedDraggedInsideAndReset) {
    chart::GraphPaintResult r;
    panels->showPaintResult(r);
    QWidget* ley = c.Leyenda;
    const CoordLegend& coord = panels->coordLegend();
    ASSERT_FALSE(ley->isHidden());
    // The default place: 60 twips in from the area's top right corner.
    EXPECT_EQ(ley->y(), 4);
    EXPECT_EQ(ley->geometry().right() + 1, c.Area->width() - 4);
    EXPECT_EQ(ley->width(), 2310 / 15);
    EXPECT_EQ(coord.frameMeter().frame->y(), ley->geometry().bottom() + 1);
    EXPECT_EQ(coord.frameIniPoint().frame->geometry().bottom() + 1, ley->y());

    // Dragged far to the left and down: it stops inside the area.
    coord.Leyenda().x->setText("12:00");
    drag(ley, {20, 20}, -50, 40, 30);
    EXPECT_TRUE(areaRect().contains(ley->geometry()));
    EXPECT_GE(ley->x(), 1);
    EXPECT_EQ(coord.Leyenda().x->text(), "");  // a move blanks the readout
    EXPECT_EQ(coord.frameMeter().frame->x(), ley->x());
    EXPECT_EQ(controller.state().view.legendX, ley->x() * 15);
    EXPECT_EQ(controller.state().view.legendY, ley->y() * 15);
    drag(ley, {20, 20}, 80, 80, 30);
    EXPECT_TRUE(areaRect().contains(ley->geometry()));
    // The repaint keeps the dragged place; a double-click goes back.
    const QPoint dragged = ley->pos();
    panels->showPaintResult(r);
    EXPECT_EQ(ley->pos(), dragged);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), ley->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ley, &dbl);
    EXPECT_EQ(ley->y(), 4);
    // A place from a larger screen still shows inside the area; four axes
    // widen the panel; the legend off hides it.
    test::stateOf(controller).view.legendX = 90000;
    test::stateOf(controller).view.legendY = 90000;
    r.valuePanel.width = 3030;
    r.valuePanel.fourthColumn = true;
    panels->showPaintResult(r);
    EXPECT_EQ(ley->width(), 3030 / 15);
    EXPECT_FALSE(coord.Leyenda().y[3]->isHidden());
    EXPECT_TRUE(areaRect().contains(ley->geometry()));
    test::stateOf(controller).view.coordLegendOn = 0;
    panels->showPaintResult(r);
    EXPECT_TRUE(ley->isHidden());
}

// The view settings panel's Unit column shows what the frame drew on each
// axis ("-" for an axis not drawn), every unit readable in its box.
TEST_F(Panels, SettingsPanelUnitColumnFromThePaintResult) {
    chart::GraphPaintResult r;
    r.frame.unitBox = {"C", "%HR", "kWh", "-"};
    panels->showPaintResult(r);
    for (int k = 0; k < 4; ++k) {
        const auto* unit = c.frameConfig->findChild<QLabel*>(element("lblAxisUnit", k));
        ASSERT_NE(unit, nullptr) << k;
        EXPECT_EQ(unit->text(), r.frame.unitBox[k]) << k;
        EXPECT_LE(QFontMetrics(unit->font()).horizontalAdvance(unit->text()), unit->contentsRect().width()) << k;
    }
    r.frame.unitBox = {"C", "-", "-", "-"};
    panels->showPaintResult(r);
    EXPECT_EQ(c.frameConfig->findChild<QLabel*>(element("lblAxisUnit", 1))->text(), "-");
}

// Captions of one row of the view settings panel share one size: in
// Spanish "Rejilla X" is not smaller than "Rejilla Y" beside it, and both
// are read whole.
TEST_F(Panels, SettingsCaptionsOfOneRowShareOneSize) {
    ctx().gLanguage = 34;
    SettingsInputs inputs(c, controller, &window);
    auto* gridX = c.frameConfig->findChild<QLabel*>(QStringLiteral("lblAxisXGrid"));
    auto* gridY = c.frameConfig->findChild<QLabel*>(QStringLiteral("lblAxisYGrid"));
    ASSERT_NE(gridX, nullptr);
    ASSERT_NE(gridY, nullptr);
    gridX->setText(Translate(QStringLiteral("GRAPHIC"), QStringLiteral("153")));
    gridY->setText(Translate(QStringLiteral("GRAPHIC"), QStringLiteral("154")));
    ASSERT_EQ(gridX->text(), "Rejilla X");
    inputs.fitCaptions();
    EXPECT_EQ(gridX->font().pixelSize(), gridY->font().pixelSize());
    for (QLabel* l : {gridX, gridY})
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width() - 2)
            << l->text().toStdString();
}

// With right-hand axes the default place keeps left of them (their units
// and top values stay readable); a dragged place is kept as it is. The
// readout fits its columns whatever the units.
TEST_F(Panels, CoordinateLegendLeavesTheRightAxesReadable) {
    GraphState& st = test::stateOf(controller);
    const int areaTwips = c.Area->width() * 15;
    for (int axes : {2, 3, 4}) {
        st.setNumAxes(axes);
        st.plot.plotRight = long(areaTwips - 500 - chart::rightMargin(axes));
        chart::GraphPaintResult r;
        r.valuePanel = chart::AjustaVentanaValores(axes, false);
        panels->showPaintResult(r);
        EXPECT_LT(c.Leyenda->geometry().right(), st.plot.plotRight / 15) << axes;
        EXPECT_EQ(c.Leyenda->y(), 4) << axes;
        EXPECT_TRUE(areaRect().contains(c.Leyenda->geometry())) << axes;
    }
    st.setNumAxes(1);
    st.plot.plotRight = long(areaTwips - 600);
    panels->showPaintResult({});
    EXPECT_EQ(c.Leyenda->geometry().right() + 1, c.Area->width() - 4);
    st.setNumAxes(2);
    st.view.legendX = 1500;
    st.view.legendY = 1500;
    panels->showPaintResult({});
    EXPECT_EQ(c.Leyenda->pos(), QPoint(100, 100));

    const Readout& ro = panels->coordLegend().Leyenda();
    ro.x->setText("10/03/26 11:59:00");
    for (QLabel* l : ro.y) l->setText("49.0%HR");
    ro.y[1]->setText("1862.6kWh");
    panels->coordLegend().fitReadout();
    for (const QLabel* l : {ro.x, ro.y[0], ro.y[1], ro.y[2]})
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
}

TEST_F(Panels, NoteTagsAtTheirMarksAllRemovedBeforeTheNext) {
    chart::GraphPaintResult r;
    r.notes = {{0, 1000, 902.5, 3000, "1", "01/03/2024 06:00:00:<b>hot</b> & cold"},
               {2, 4000, 3902.5, 3000, "3", "01/03/2024 18:00:00:x"}};
    panels->showPaintResult(r);
    NoteLabels& n = panels->notes();
    ASSERT_NE(n.lblNota(0), nullptr);
    ASSERT_NE(n.lblNota(2), nullptr);
    EXPECT_EQ(n.lblNota(1), nullptr);
    EXPECT_EQ(n.lblNota(2)->text(), "3");
    EXPECT_EQ(n.lblNota(2)->pos(), QPoint(260, 200));
    EXPECT_EQ(n.lblNota(0)->size(), QSize(13, 16));
    EXPECT_EQ(n.lblNota(0)->parentWidget(), c.Area);
    // The tooltip shows the text as it stands, markup included.
    QTextDocument doc;
    doc.setHtml(n.lblNota(0)->toolTip());
    EXPECT_EQ(doc.toPlainText(), "01/03/2024 06:00:00:<b>hot</b> & cold");

    // Tags above 1000 are removed like the others.
    r.notes.clear();
    for (int i = 0; i < 1100; ++i) r.notes.push_back({i, 100, 100, 100, QString::number(i + 1), QString()});
    panels->showPaintResult(r);
    EXPECT_EQ(n.loaded(), 1100);
    r.notes = {{4, 100, 100, 100, "5", QString()}};
    panels->showPaintResult(r);
    EXPECT_EQ(n.loaded(), 2);
    EXPECT_TRUE(n.lblNota(0)->isHidden());
    EXPECT_EQ(c.Area->findChildren<QLabel*>(QRegularExpression("^lblNota")).size(), 2);
}

TEST_F(Panels, PalettePickRecoloursTheRowAndTheSelection) {
    const int a = add("Cold", "probe1");
    const int b = add("Warm", "probe2");
    selector->showRows();
    // Right press on a swatch: the palette opens for that row beside it.
    press(selector->lblColor(b), {2, 2}, Qt::RightButton);
    PaletteWindow& p = panels->palette();
    ASSERT_TRUE(p.isOpen());
    EXPECT_EQ(p.row(), b);
    EXPECT_FALSE(controller.state().probes[b].selected());  // a right press selects nothing
    EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(c.LaPaleta->geometry()));
    EXPECT_EQ(p.frame()->height(), pxOfTwips(1360));
    EXPECT_FALSE(p.paleta(23)->isHidden());
    EXPECT_TRUE(p.paleta(24)->isHidden());
    EXPECT_EQ(p.paleta(18)->x(), (135 + 5 * 270) / 15);  // the fourth row runs right to left
    // While it is open a row click only marks the view stale.
    press(selector->lblColor(a), {2, 2});
    EXPECT_FALSE(controller.state().probes[a].selected());
    press(p.paleta(3), {2, 2});
    EXPECT_FALSE(p.isOpen());
    EXPECT_EQ(controller.state().probes[b].colour, 0x00FF00u);
    EXPECT_EQ(background(selector->lblColor(b)), QColor(0, 255, 0));
    EXPECT_EQ(controller.state().probes.selectionString(), "Warm#@65280#@#@");

    // Ctrl + click: every probe recoloured, then the clicked one deselected.
    press(selector->lblColor(a), {2, 2}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_FALSE(controller.state().probes[a].selected());
    EXPECT_EQ(controller.state().probes[b].colour, 0xC00001u);
    EXPECT_EQ(background(selector->lblColor(b)), QColor(1, 0, 0xC0));
}

TEST_F(Panels, PaletteNearTheBottomAndTheLaboratoryVariant) {
    ctx().gType = QStringLiteral("LAB");
    for (int i = 0; i < 30; ++i) add(QStringLiteral("Tem%1").arg(i), QStringLiteral("probe%1").arg(i));
    selector->showRows();
    PaletteWindow& p = panels->palette();
    p.setLaboratory(true);
    EXPECT_EQ(p.frame()->height(), pxOfTwips(4125));
    EXPECT_FALSE(p.paleta(83)->isHidden());
    EXPECT_LE(p.paleta(83)->geometry().bottom(), p.frame()->height());
    // The last rows lie near the window's bottom: the palette moves up.
    c.vbar->setValue(0);
    press(selector->lblColor(29), {2, 2}, Qt::RightButton);
    ASSERT_TRUE(p.isOpen());
    EXPECT_LE(c.LaPaleta->geometry().bottom() + 1, window.height());
    press(p.paleta(40), {2, 2});
    EXPECT_EQ(ReadINI(app.path() + "/data/colors.ini", "COLORS", "Tem"), QString::number(chart::kPalette[40]));
    // The next probe of that prefix takes the stored colour.
    press(selector->lblColor(5), {2, 2});
    EXPECT_EQ(controller.state().probes[5].colour, chart::kPalette[40]);
}

TEST_F(Panels, VisibilityFlagOnARightPressOnTheName) {
    const int a = add("Cold", "probe1");
    selector->showRows();
    const QString file = chart::profileFile(chart::SelectionEnv::fromState(controller.state()));
    press(selector->lblSonda(a), {2, 2}, Qt::RightButton);
    EXPECT_EQ(ReadINI(file, "VISIBILITY_PROBES", "Cold"), "");  // resources control off
    ctx().gResourcesControl = true;
    press(selector->lblSonda(a), {2, 2}, Qt::RightButton);
    EXPECT_EQ(ReadINI(file, "VISIBILITY_PROBES", "Cold"), "1");
    EXPECT_TRUE(selector->lblSonda(a)->font().bold());
    press(selector->lblSonda(a), {2, 2}, Qt::RightButton);
    EXPECT_EQ(ReadINI(file, "VISIBILITY_PROBES", "Cold"), "0");
    EXPECT_FALSE(selector->lblSonda(a)->font().bold());
    EXPECT_FALSE(controller.state().probes[a].selected());
    // The bold name lasts until the list is built again.
    press(selector->lblSonda(a), {2, 2}, Qt::RightButton);
    selector->showRows();
    EXPECT_TRUE(selector->lblSonda(a)->font().bold());
    ProbeDraft rebuilt = controller.state().probes.draft();
    placeRow(rebuilt, a);
    test::stateOf(controller).probes.setRebuilt(std::move(rebuilt));
    EXPECT_FALSE(selector->lblSonda(a)->font().bold());
}

TEST_F(Panels, ComponentsRowsDragAndLimits) {
    // Before any profile is chosen the panel shows the design's empty row.
    ComponentsView& v = panels->components();
    c.picComponentes->show();
    EXPECT_FALSE(v.txtComponente(0)->visibleRegion().isEmpty());
    EXPECT_EQ(c.picComponentes->height(), 855 / 15);
    const QString list = app.path() + "/data/components.ini";
    ini::write(list, "COMPONENTS", "num", "3");
    ini::write(list, "COMPONENTS", "1", "Compressor <i>A</i>");
    ini::write(list, "COMPONENTS", "3", "Fan");
    ini::write(app.path() + "/data/P1/components.ini", "Default", "Fan", "2 kW>>new");
    c.txtProfile->addItem("Default");
    test::stateOf(controller).plantData.plantId = "P1";
    panels->PintaComponentes();
    ASSERT_EQ(v.loadedRows(), 3);
    EXPECT_EQ(v.txtComponente(0)->text(), "Compressor <i>A</i>");
    EXPECT_FALSE(v.txtComponente(0)->isEnabled());
    EXPECT_EQ(v.txtComponenteValor(2)->text(), "2 kW");
    EXPECT_EQ(v.txtComponenteObs(2)->text(), "new");
    EXPECT_EQ(v.txtComponente(1)->y() - v.txtComponente(0)->y(), 19);  // 286 twips
    EXPECT_EQ(c.picComponentes->height(), 1905 / 15);
    // Centred on the area, inside it.
    QFrame* panel = c.picComponentes;
    EXPECT_TRUE(areaRect().contains(panel->geometry()));
    EXPECT_NEAR(panel->x(), (c.Area->width() - panel->width()) / 2, 1);

    // The header drags it; it stays inside the area.
    panel->show();
    drag(v.lblCabComponentes(), {30, 5}, 60, 60, 20);
    EXPECT_TRUE(areaRect().contains(panel->geometry()));
    EXPECT_GE(panel->y(), 1);
    EXPECT_EQ(controller.state().mouse.componentsPanelY, panel->y() * 15);
    drag(v.lblCabComponentes(), {30, 5}, -60, -60, 20);
    EXPECT_TRUE(areaRect().contains(panel->geometry()));

    // A long list fits the area (the rows scroll); a shorter one removes
    // every row of the longer, those above 100 too.
    ini::write(list, "COMPONENTS", "num", "150");
    panels->PintaComponentes();
    EXPECT_EQ(v.loadedRows(), 150);
    EXPECT_TRUE(areaRect().contains(panel->geometry()));
    ini::write(list, "COMPONENTS", "num", "2");
    panels->PintaComponentes();
    QApplication::processEvents();
    EXPECT_EQ(v.loadedRows(), 2);
    EXPECT_EQ(panel->findChildren<QLineEdit*>(QRegularExpression("^txtComponente\\(")).size(), 2);
    EXPECT_EQ(panel->height(), (285 * 4 + 480) / 15);

    // The save button stores the rows for the profile.
    v.txtComponenteValor(0)->setText("5 kW");
    v.txtComponenteObs(0)->setText("ok");
    // Typing into the profile box turns the save button red; a save clears it.
    c.txtProfile->lineEdit()->setText("Default");
    emit c.txtProfile->lineEdit()->textEdited("Default");
    EXPECT_TRUE(v.btnSalvaComp()->styleSheet().contains("#ff0000"));
    v.btnSalvaComp()->click();
    EXPECT_EQ(v.btnSalvaComp()->styleSheet(), "");
    EXPECT_EQ(ReadINI(app.path() + "/data/P1/components.ini", "Default", "Compressor <i>A</i>"), "5 kW>>ok");
    EXPECT_EQ(boxes->texts(), QStringList{"Datos salvados correctamente"});
}

}  // namespace
}  // namespace tarsel::viewer::ui
