// The graph window on an offscreen screen: opened from the menu, laid out
// for its size (also 800 x 600), its texts, its two views, the /GX host
// check, and a screenshot for the eye.
#include "graphwindow/ui/graphwindow.h"

#include "shell/context.h"
#include "platform/embedding.h"
#include "shell/commandline.h"
#include "shell/mainmenu_logic.h"
#include "shell/ui/mainmenu.h"
#include "graphwindow/ui/probeselectorview.h"
#include "graphwindow/ui/controlarrays.h"
#include "viewer/axissettings.h"
#include "viewer/windowtexts.h"
#include "platform/clock.h"
#include "shell/general.h"
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include "support/msgrecorder.h"
#include "support/probefixtures.h"
#include "support/testenv.h"
#include <QLineEdit>
#include <QKeyEvent>
#include <QToolButton>
#include "support/recordingview.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QAbstractButton>
#include <QComboBox>
#include <QScreen>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class GraphWindowTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=Cold <b>store</b> 4\r\n");
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\n");
        // One probe with its data file: the load selects a single probe.
        ASSERT_TRUE(test::makeOneProbePlant(app->path(), "123"));
        ctx() = loadContext(app->path());
        workArea(1280, 1024);
    }
    void workArea(int w, int h) {
        ctx().gWorkAreaWidth = w * 15;
        ctx().gWorkAreaHeight = h * 15;
    }
    GraphWindow* openFromMenu(bool table = false) {
        auto* m = dynamic_cast<tarsel::ui::MainMenuWindow*>(WindowModel::instance().showMainMenu());
        EXPECT_NE(m, nullptr);
        if (!m) return nullptr;
        m->MiBtn_Click(table ? tarsel::menu::kTable : tarsel::menu::kGraph);
        test::pump();
        return dynamic_cast<GraphWindow*>(test::visibleWindow("frmGrafico"));
    }
    // Every visible control lies inside the window.
    void expectInside(GraphWindow* g) {
        const QRect all(QPoint(0, 0), g->size());
        for (QWidget* w : g->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(g) || w->parentWidget() != g) continue;
            EXPECT_TRUE(all.contains(w->geometry())) << w->objectName().toStdString() << " "
                                                      << w->geometry().x() << "," << w->geometry().y() << " "
                                                      << w->geometry().width() << "x" << w->geometry().height();
        }
    }
    QString text(GraphWindow* g, const char* name) {
        auto* l = g->findChild<QLabel*>(name);
        return l ? l->text() : QString("(none)");
    }
};

TEST_F(GraphWindowTest, OpensFromTheMenuLaidOutWithItsTexts) {
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(g->formLoaded());
    EXPECT_EQ(g->geometry(), QRect(0, 0, 1280, 1024));
    EXPECT_TRUE(g->state().plantData.hasConfig);
    const ui::GraphControls& c = g->controls();
    // The layout numbers, in pixels.
    // Area: left 2815, top 1340, width 19200 - 2965, height 15360 - 3195 twips.
    EXPECT_EQ(c.Area->geometry(), QRect(188, 89, 1082, 811));
    EXPECT_EQ(c.Area2->x(), c.Area->x());
    EXPECT_EQ(c.Area2->width(), c.Area->width());
    EXPECT_EQ(c.info->geometry().topLeft(), QPoint(0, 67));
    EXPECT_EQ(c.barraTop->height(), 64);
    EXPECT_TRUE(c.barraTop->isVisible());
    expectInside(g);
    // Texts, plant caption as plain text.
    EXPECT_EQ(text(g, "lblTopBack"), "Back");
    EXPECT_EQ(text(g, "lblTopTable"), "View table");
    EXPECT_EQ(text(g, "lblAxisY(2)"), "Axis 3");
    EXPECT_EQ(text(g, "labelMKT"), "MKT");
    EXPECT_EQ(c.lblPlantInfo->text(), "123:Cold <b>store</b> 4");
    EXPECT_EQ(c.lblPlantInfo->textFormat(), Qt::PlainText);
    EXPECT_EQ(c.cmbQuickSel->count(), 5);
    EXPECT_EQ(c.cmbQuickSel->currentText(), "") << "no default.ini: no quick selection applied";
    // The command line's untranslated text shows the entry of its digit.
    test::stateOf(g->controller()).period.setQuickSel("2-Ultimo dia");
    EXPECT_TRUE(c.cmbQuickSel->currentText().startsWith('2')) << c.cmbQuickSel->currentText().toStdString();
    test::stateOf(g->controller()).period.setQuickSel({});
    EXPECT_EQ(c.cmbQuickSel->currentText(), "");
    EXPECT_EQ(c.txtAxisYMin[3]->text(), "-50");
    // Graph view.
    EXPECT_TRUE(c.Area->isVisible());
    EXPECT_TRUE(c.Area2->isVisible());
    EXPECT_FALSE(c.flxData->isVisible());
    // The view switch button.
    g->MiBtn_Click(2);
    EXPECT_EQ(g->viewMode(), viewer::ViewMode::Table);
    EXPECT_TRUE(c.flxData->isVisible());
    EXPECT_FALSE(c.Area->isVisible());
    EXPECT_EQ(text(g, "lblTopTable"), "View graph");
    // The export command exports the table: its icon and caption stay.
    EXPECT_TRUE(c.imgSaveGraphic->isVisible());
    EXPECT_TRUE(c.top[5].caption->isVisible());
    g->MiBtn_Click(2);
    EXPECT_EQ(g->viewMode(), viewer::ViewMode::Graphic);
    EXPECT_TRUE(c.Area->isVisible());
}

// The settings panel's axis boxes show what the axes tell: a value the
// state changes is shown at once, while a repaint that assigns the units
// again leaves what the user is typing in the boxes.
TEST_F(GraphWindowTest, TheAxisBoxesShowWhatTheAxesTellAndKeepWhatIsTyped) {
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    const ui::GraphControls& c = g->controls();
    GraphState& s = test::stateOf(g->controller());
    g->MiBtn_Click(9);
    ASSERT_TRUE(c.frameConfig->isVisible());
    c.txtAxisYMax[1]->setText("77");
    s.setAxisUnits(3, {"C", "%", "bar", "", "", ""});  // as a repaint assigns them
    s.setAxis(0, s.axisMin(0), 44, s.axisInc(0), s.axisTexts(0));  // a drawn value, its texts unchanged
    EXPECT_EQ(c.txtAxisYMax[1]->text(), "77");
    s.setAxis(2, 0, 40, 5, {"0", "40", "5"});
    EXPECT_EQ(c.txtAxisYMax[2]->text(), "40");
    EXPECT_EQ(c.txtAxisYMin[2]->text(), "0");
    EXPECT_EQ(c.txtAxisYMax[1]->text(), "77");
}

TEST_F(GraphWindowTest, BackAndOpenAgainLoadsAgain) {
    GraphWindow* g = openFromMenu(true);
    ASSERT_NE(g, nullptr);
    test::stateOf(g->controller()).probes.setSelectionString("x");
    test::stateOf(g->controller()).period.setPf(5, test::stateOf(g->controller()).period.pfTo());
    g->MiBtn_Click(0);
    test::pump();
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(g->state().probes.selectionString(), "");
    GraphWindow* again = openFromMenu();
    ASSERT_EQ(again, g);
    EXPECT_EQ(g->state().period.pfFrom(), 0);
    EXPECT_EQ(g->viewMode(), viewer::ViewMode::Graphic);
}

// Minimised with its own button, then Back: the menu's View graph and
// View table bring the kept window back in its normal state each time.
TEST_F(GraphWindowTest, AWindowMinimisedBeforeBackOpensInItsNormalState) {
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    for (bool table : {false, true, false}) {
        SCOPED_TRACE(table);
        g->MiBtn_Click(1);
        test::pump();
        ASSERT_TRUE(g->isMinimized());
        g->MiBtn_Click(0);
        test::pump();
        GraphWindow* again = openFromMenu(table);
        ASSERT_EQ(again, g);
        EXPECT_FALSE(g->isMinimized());
        EXPECT_EQ(g->viewMode(), table ? viewer::ViewMode::Table : viewer::ViewMode::Graphic);
    }
}

TEST_F(GraphWindowTest, FitsAnEightHundredBySixHundredScreen) {
    workArea(800, 600);
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->size(), QSize(800, 600));
    expectInside(g);
    const ui::GraphControls& c = g->controls();
    EXPECT_GT(c.Area->height(), 200);
    EXPECT_GT(c.OuterPict->height(), 100);
    // Every button of the header bar is inside the window and apart.
    QList<QRect> hot;
    for (int i = 0; i < ui::kGraphButtons; ++i) {
        QWidget* b = g->buttons().button(i);
        if (!b->isVisible()) continue;
        EXPECT_TRUE(QRect(0, 0, 800, 64).contains(b->geometry())) << i;
        for (const QRect& r : hot) EXPECT_FALSE(r.intersects(b->geometry())) << i;
        hot << b->geometry();
    }
    EXPECT_GE(hot.size(), 10);
}

TEST_F(GraphWindowTest, NoHeaderGxStartIsATopLevelWindowAndSaysWhy) {
    app->writeFile("data/123/x", "");
    setCommandLine("/GX:123:0:0:6000:9000:NOHEADER:123456");
    ctx().gNoHeader = true;
    ctx().gGXHeight = 6000;
    ctx().gGXWidth = 9000;
    auto* g = dynamic_cast<GraphWindow*>(WindowModel::instance().load(window::kGraph));
    ASSERT_NE(g, nullptr);
    WindowModel::instance().show(window::kGraph);
    g->VerGrafico();
    g->embedInto(123456);
    test::pump();
    EXPECT_TRUE(g->isWindow());
    EXPECT_EQ(g->geometry(), QRect(0, 0, 600, 400));
    EXPECT_FALSE(g->barraTop()->isVisible());
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("placed into the calling program")) << presenter->shown[0].toStdString();
}

TEST_F(GraphWindowTest, HostWindowNumbersAreChecked) {
    WId h = 0;
    EXPECT_EQ(embed::checkHostWindow("", &h), embed::HostCheck::NotANumber);
    EXPECT_EQ(embed::checkHostWindow("12a", &h), embed::HostCheck::NotANumber);
    EXPECT_EQ(embed::checkHostWindow("-5", &h), embed::HostCheck::NotANumber);
    EXPECT_EQ(embed::checkHostWindow("0", &h), embed::HostCheck::OutOfRange);
    EXPECT_EQ(embed::checkHostWindow("99999999999", &h), embed::HostCheck::OutOfRange);
    // Offscreen: no platform that can hold the window elsewhere.
    EXPECT_EQ(embed::checkHostWindow("123456", &h), embed::HostCheck::NotSupported);
    EXPECT_EQ(h, WId(0));
}

TEST_F(GraphWindowTest, ScreenshotFromTheMenu) {
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
    QDir().mkpath(dir);
    const QString file = dir + "/graph-window-1280x1024.png";
    ASSERT_TRUE(g->grab().save(file));
    EXPECT_TRUE(QFile::exists(file));
    workArea(800, 600);
    g->MiBtn_Click(0);
    test::pump();
    g = openFromMenu();
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->grab().save(dir + "/graph-window-800x600.png"));
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// Text after the plant that is no switch of the program is no part of the
// plant key: /GRAPHIC:123/dev:x opens plant 123, nothing preselected.
TEST_F(GraphWindowTest, ACommandLinePlantKeyEndsAtTheNextSlash) {
    setCommandLine("/GRAPHIC:123/dev:x");
    auto* g = dynamic_cast<GraphWindow*>(WindowModel::instance().show(window::kGraph));
    ASSERT_NE(g, nullptr);
    g->VerGrafico();
    test::pump();
    EXPECT_TRUE(g->formLoaded());
    EXPECT_EQ(g->state().plantData.plantId, "123");
    EXPECT_TRUE(g->state().plantData.hasConfig);
    EXPECT_EQ(ctx().gCmdDevice, "");
    EXPECT_EQ(g->controls().lblPlantInfo->text(), "123:Cold <b>store</b> 4");
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
}

TEST_F(GraphWindowTest, ClosingACommandLineStartEndsTheProgramWithZero) {
    setCommandLine("/GRAPHIC:123");
    auto* g = dynamic_cast<GraphWindow*>(WindowModel::instance().show(window::kGraph));
    ASSERT_NE(g, nullptr);
    g->VerGrafico();
    test::pump();
    EXPECT_TRUE(g->formLoaded());
    g->MiBtn_Click(0);
    ASSERT_TRUE(test::pumpUntil([this] { return !scope->ends.isEmpty(); }, 3000));
    EXPECT_TRUE(scope->ends[0].endsWith("|0")) << scope->ends[0].toStdString();
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

TEST_F(GraphWindowTest, EveryTextFindsItsControl) {
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    for (const WindowText& t : windowTexts()) {
        QWidget* w = ui::findControl(g, t.control, t.index);
        ASSERT_NE(w, nullptr) << t.control.toStdString() << " " << t.index;
        if (t.property == TextProperty::ToolTip) {
            EXPECT_EQ(w->toolTip(), t.text) << t.control.toStdString();
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text(), t.text) << t.control.toStdString();
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << t.control.toStdString();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(b->text(), t.text) << t.control.toStdString();
        }
    }
}

TEST_F(GraphWindowTest, MinaroShowsTheSearchBoxInsideTheSmallWindow) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=MINARO\r\nauto=0\r\n");
    ctx() = loadContext(app->path());
    workArea(800, 600);
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    const ui::GraphControls& c = g->controls();
    EXPECT_TRUE(c.txtSearch->isVisible());
    EXPECT_EQ(c.info->width(), 220);  // 3300 twips
    EXPECT_TRUE(QRect(QPoint(0, 0), c.info->size()).contains(c.txtSearch->geometry()));
    EXPECT_FALSE(c.txtSearch->geometry().intersects(c.btnSeleccion->geometry()));
    EXPECT_FALSE(c.txtSearch->geometry().intersects(c.btnLeyenda->geometry()));
    EXPECT_FALSE(g->state().plantData.hasConfig);
    expectInside(g);
}

// A Minaro list is rebuilt under the "regenerating" notice, for a period
// and for a search, and the notice goes when the list is shown. The notice
// stands centred over the graph, where the repaint shows it.
TEST_F(GraphWindowTest, MinaroListRebuildsShowTheRegeneratingNotice) {
    const struct {
        int language;
        QSize screen;
    } looks[] = {{44, {800, 600}}, {34, {800, 600}}, {44, {1280, 1024}}, {34, {1280, 1024}}};
    bool dbMade = false;
    for (const auto& [language, screen] : looks) {
        SCOPED_TRACE(std::to_string(language) + " " + std::to_string(screen.width()));
        app->writeFile("config.ini",
                       QStringLiteral("[CONFIG]\r\nlanguage=%1\r\nmode=MINARO\r\nauto=0\r\n").arg(language).toUtf8());
        ctx() = loadContext(app->path());
        workArea(screen.width(), screen.height());
        const QString f = "2024-01-01 00:00:00";
        if (!dbMade) {
            ASSERT_FALSE(test::makeMinaroDb(ctx().gDataPath, "123",
                                            {{f, "1", "Tank 1", "Temperature", "r01", "analog", "C"},
                                             {f, "1", "Tank 2", "Temperature", "r02", "analog", "C"}})
                             .isEmpty());
        }
        dbMade = true;
        GraphWindow* g = openFromMenu();
        ASSERT_NE(g, nullptr);
        GraphState& s = test::stateOf(g->controller());
        QWidget* notice = g->controls().frameRegenerando;
        QList<bool> shownDuringBuild;
        QWidget* area = g->controls().Area;
        const QPoint centre = area->geometry().center();
        QList<QPoint> offCentre;  // of the notice, at each build
        const auto where = [&] { offCentre << notice->geometry().center() - centre; };
        // The selection is taken back inside each build.
        test::RecordingView rec(s, g);
        rec.onCall = [&](const QString& call) {
            if (call != "showSelection") return;
            shownDuringBuild << notice->isVisible();
            where();
            if (shownDuringBuild.size() == 1) {
                const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
                QDir().mkpath(dir);
                g->grab().save(dir + QStringLiteral("/minaro-regenerating-%1-%2.png").arg(language).arg(screen.width()));
            }
        };
        {
            const test::ViewInFront front(g->controller(), rec, g);
            s.period.setFrom({s.period.from().text, "2024/01/05 00:00"});
            s.period.setTo({s.period.to().text, "2024/01/06 00:00"});
            g->controller().listMinaroNetworks();
            EXPECT_EQ(shownDuringBuild, QList<bool>{true});
            EXPECT_FALSE(notice->isVisible());
            EXPECT_EQ(s.probes.count(), 2);
            auto search = g->selector().search;
            g->selector().search = [&](const QString& text) {
                shownDuringBuild << notice->isVisible();
                where();
                search(text);
            };
            g->controls().txtSearch->setText("Tank 2");
            emit g->controls().txtSearch->returnPressed();
            g->selector().search = search;
            // The search's rebuild takes the selection back too, under the notice.
            EXPECT_EQ(shownDuringBuild, (QList<bool>{true, true, true}));
            EXPECT_FALSE(notice->isVisible());
            ASSERT_EQ(offCentre.size(), 3);
            for (const QPoint& d : offCentre) EXPECT_LE(d.manhattanLength(), 2) << d.x() << "," << d.y();
        }
        g->controls().txtSearch->clear();
        g->MiBtn_Click(0);
        test::pump();
    }
}

// Enter in the Minaro search box rebuilds the list as a period change
// does: the selection is taken back (shown rows in their colours, a hidden
// row too), the digital lanes numbered, the list sized for the scroll bar.
TEST_F(GraphWindowTest, AMinaroSearchKeepsTheSelection) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=MINARO\r\nauto=0\r\n");
    ctx() = loadContext(app->path());
    workArea(800, 600);
    const QString f = "2024-01-01 00:00:00";
    ASSERT_FALSE(test::makeMinaroDb(ctx().gDataPath, "123",
                                    {{f, "1", "Tank 1", "Temperature", "r01", "analog", "C"},
                                     {f, "1", "Tank 2", "Temperature", "r02", "analog", "C"},
                                     {f, "1", "Tank 2", "Door", "r03", "digital", ""},
                                     {f, "1", "Tank 3", "Temperature", "r04", "analog", "C"}})
                     .isEmpty());
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    s.period.setFrom({s.period.from().text, "2024/01/05 00:00"});
    s.period.setTo({s.period.to().text, "2024/01/06 00:00"});
    g->controller().listMinaroNetworks();
    ASSERT_EQ(s.probes.count(), 4);
    for (int row : {0, 1, 2}) g->controller().swatchClick(row);
    const std::vector<int> selected{0, 1, 2};
    ASSERT_EQ(s.selectedRows(), selected);
    std::vector<quint32> colours;
    for (int row : selected) colours.push_back(s.probes[row].colour);
    const QString lane = s.probes[2].laneTag;
    ASSERT_FALSE(lane.isEmpty());
    g->controls().txtSearch->setText("Tank 2");
    emit g->controls().txtSearch->returnPressed();
    ASSERT_EQ(s.probes.count(), 4);
    EXPECT_FALSE(s.probes[0].visible);
    EXPECT_TRUE(s.probes[1].visible);
    EXPECT_EQ(s.selectedRows(), selected);
    for (std::size_t i = 0; i < selected.size(); ++i) EXPECT_EQ(s.probes[selected[i]].colour, colours[i]) << i;
    EXPECT_EQ(s.probes[2].laneTag, lane);
    // The swatches show it.
    for (int row : {1, 2}) {
        QLabel* swatch = g->selector().lblColor(row);
        ASSERT_NE(swatch, nullptr);
        EXPECT_TRUE(swatch->isVisible());
        EXPECT_EQ(swatch->palette().color(QPalette::Window), ui::colourOf(s.probes[row].colour)) << row;
    }
    EXPECT_FALSE(g->selector().lblColor(3)->isVisible());
    EXPECT_GE(g->controls().InnerPict->height(), g->selector().lblColor(2)->geometry().bottom());
}

// The box naming the probes left out of a Minaro list (no table of their
// name) comes once per opening of the plant: not for each list the load
// builds (a /DEV start builds it twice), not at a period change or a search
// that leaves out the same probes; again when a configuration period leaves
// out others, and at the next opening.
TEST_F(GraphWindowTest, TheLeftOutProbesAreToldOncePerOpening) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=MINARO\r\nauto=0\r\n");
    app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\nQuickSel=2\r\n");
    ctx() = loadContext(app->path());
    ctx().gCmdDevice = "Tank 1";
    workArea(800, 600);
    const QString first = "2024-01-01 00:00:00", second = "2024-01-03 00:00:00";
    ASSERT_FALSE(test::makeMinaroDb(ctx().gDataPath, "123",
                                    {{first, "1", "Tank 1", "Temperature", "r01", "analog", "C"},
                                     {first, "1", "Evil", "Drop", "r06", "analog", "C"},
                                     {second, "2", "Tank 1", "Temperature", "r01", "analog", "C"},
                                     {second, "2", "Gone", "Level", "r07", "analog", "C"}},
                                    {"r06", "r07"})
                     .isEmpty());
    // The boxes naming left-out probes, each as the probes it names, " / "
    // between two boxes.
    const auto told = [this] {
        QStringList out;
        for (const QString& box : presenter->shown)
            if (box.contains("Probes left out of the list")) out << box.section('\n', 1);
        return out.join(" / ").toStdString();
    };
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_EQ(s.configPeriods.chosen(), "2024/01/03 00:00:00");
    EXPECT_EQ(told(), "Gone :Level (r07)") << "at the opening";
    // A period change, a search: the same list, nothing told.
    g->periodPanel().cmbQuickSel_Click(s.setup.quickSelList.value(2));
    g->controller().search("Tank");
    EXPECT_EQ(told(), "Gone :Level (r07)") << "after a period change and a search";
    // A configuration period that leaves out another probe tells it, and
    // back again the first.
    g->controller().chooseNetwork("2024/01/01 00:00:00");
    g->controller().chooseNetwork("2024/01/03 00:00:00");
    EXPECT_EQ(told(), "Gone :Level (r07) / Evil :Drop (r06) / Gone :Level (r07)");
    // The next opening tells it once again.
    g->MiBtn_Click(0);
    test::pump();
    presenter->shown.clear();
    ASSERT_NE(openFromMenu(), nullptr);
    EXPECT_EQ(told(), "Gone :Level (r07)") << "at the next opening";
}

// A Minaro window before a period is chosen: no empty swatch, no bar.
TEST_F(GraphWindowTest, AMinaroWindowBeforeAPeriodShowsNoEmptyRow) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=MINARO\r\nauto=0\r\n");
    ctx() = loadContext(app->path());
    for (auto [w, h] : {std::pair{800, 600}, std::pair{1280, 1024}}) {
        SCOPED_TRACE(w);
        workArea(w, h);
        GraphWindow* g = openFromMenu();
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(g->state().probes.empty());
        const ui::GraphControls& c = g->controls();
        EXPECT_FALSE(c.lblColor0->isVisible());
        EXPECT_FALSE(c.lblSonda0->isVisible());
        EXPECT_FALSE(c.vbar->isVisible());
        g->MiBtn_Click(0);
        test::pump();
    }
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// The settings panel opened shows the view settings the state holds (its
// boxes are told by the controller, not pulled by the window): the
// reference values and grids, the title, the check boxes.
TEST_F(GraphWindowTest, TheSettingsPanelOpenedShowsTheStatesSettings) {
    setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
    workArea(800, 600);
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    const ui::GraphControls& c = g->controls();
    ui::PeriodPanel& p = g->periodPanel();
    auto* ref1 = c.frameConfig->findChild<QLineEdit*>(QStringLiteral("Ref1"));
    auto* gridX = c.frameConfig->findChild<QLabel*>(QStringLiteral("txtAxisXGrid"));
    auto* gridY = c.frameConfig->findChild<QLabel*>(QStringLiteral("txtAxisYgrid"));
    ASSERT_TRUE(ref1 && gridX && gridY);
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "set" : "cleared");
        ViewSettings& v = test::stateOf(g->controller()).view;
        v.refValue[0] = on ? 7.5f : 0.f;
        v.xGrid = !on;
        v.yGrid = on;
        v.refOn[0] = on;
        v.graphTitle = on ? QStringLiteral("Cold room") : QString();
        v.viewModified = true;
        g->MiBtn_Click(9);
        ASSERT_TRUE(c.frameConfig->isVisible());
        EXPECT_EQ(ref1->text(), on ? localeText(7.5) : QString());
        EXPECT_EQ(gridX->text(), on ? QString() : QStringLiteral("X"));
        EXPECT_EQ(gridY->text(), on ? QStringLiteral("X") : QString());
        EXPECT_EQ(p.chkRef1->isChecked(), on);
        if (p.txtTitulo) {
            EXPECT_EQ(p.txtTitulo->text(), v.graphTitle);
        }
        // Nothing in the panel is edited yet.
        EXPECT_FALSE(g->state().view.viewModified);
        g->MiBtn_Click(9);
        ASSERT_FALSE(c.frameConfig->isVisible());
    }
}

TEST_F(GraphWindowTest, PeriodControlsAndSettingsPanel) {
    setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
    workArea(800, 600);
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    ui::PeriodPanel& p = g->periodPanel();
    const ui::GraphControls& c = g->controls();
    // The default period (no stored one): the last 24 hours, shown.
    EXPECT_EQ(g->state().period.to().tag, "2024/03/05 10:30");
    EXPECT_EQ(c.txtFrom->text(), g->state().period.from().text);

    // The picker on the end box; OK marks the reload as pending.
    p.btnTo->click();
    ASSERT_TRUE(c.frameCalendar->isVisible());
    // It opens one title-bar height above its button, beside the side panel.
    ASSERT_GT(p.calendar->barCalendar->height(), 0);
    EXPECT_EQ(p.calendar->barCalendar->y(), 0);
    EXPECT_EQ(c.frameCalendar->y(), p.btnTo->mapTo(c.frameCalendar->parentWidget(), QPoint(0, 0)).y() -
                                        p.calendar->barCalendar->height());
    EXPECT_GT(c.frameCalendar->x(), c.info->mapTo(c.frameCalendar->parentWidget(), QPoint(c.info->width(), 0)).x());
    EXPECT_EQ(p.calendar->cmbHour->currentText(), "10");
    p.calendar->cmbDay->setEditText("04");
    p.calendar->btnOkCalendar->click();
    EXPECT_FALSE(c.frameCalendar->isVisible());
    EXPECT_EQ(g->state().period.to().tag, "2024/03/04 10:30");
    EXPECT_TRUE(g->state().period.refreshPending());
    EXPECT_FALSE(c.btnRefresh->isEnabled());
    c.btnRefreshAll->click();
    test::pump();  // the press's reload runs at the next turn
    EXPECT_FALSE(g->state().period.refreshPending());
    EXPECT_TRUE(c.btnRefresh->isEnabled());

    // Ctrl + right button: the automatic reload runs, without fitting.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::RightButton, Qt::RightButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(c.btnRefresh, &press);
    EXPECT_TRUE(p.timer_refresh->isActive());
    EXPECT_EQ(p.timer_refresh->interval(), 10000);
    EXPECT_FALSE(g->state().view.autoScale);
    EXPECT_EQ(c.btnRefresh->text(), "refresh");
    QApplication::sendEvent(c.btnRefresh, &press);
    EXPECT_FALSE(p.timer_refresh->isActive());

    // The settings panel fits the 800 x 600 window and checks its axes.
    g->MiBtn_Click(9);
    ASSERT_TRUE(c.frameConfig->isVisible());
    EXPECT_TRUE(QRect(QPoint(0, 0), g->size()).contains(c.frameConfig->geometry()));
    for (QWidget* w : c.frameConfig->findChildren<QWidget*>())
        if (w->isVisibleTo(c.frameConfig) && w->parentWidget() == c.frameConfig) {
            EXPECT_TRUE(c.frameConfig->rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    c.txtAxisYMin[0]->setText("0");
    c.txtAxisYMax[0]->setText("10");
    c.txtAxisYInc[0]->setText("3");
    p.chkRef1->click();  // a change of the settings
    p.txtAxisXDif->setText("15");
    c.frameConfig->findChild<QPushButton*>("btnCerrar")->click();
    EXPECT_FALSE(c.frameConfig->isVisible());
    EXPECT_EQ(c.txtAxisYMax[0]->text(), "12");
    EXPECT_FLOAT_EQ(g->state().axisMax(0), 12);
    EXPECT_EQ(g->state().view.xStepMinutes, 15);
    EXPECT_TRUE(g->state().view.refOn[0]);
    // For the eye: the settings panel and the picker open at 800 x 600.
    g->MiBtn_Click(9);
    p.btnFrom->click();
    const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
    QDir().mkpath(dir);
    g->grab().save(dir + "/graph-window-settings-800x600.png");
    p.calendar->btnCancelCalendar->click();
    g->MiBtn_Click(9);

    // Back to the menu stores the period.
    g->MiBtn_Click(0);
    test::pump();
    EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableTo"), "2024/03/04 10:30");
    setFixedNow(QDateTime());
}

// The profile controls: the list with the default entry, save refused
// without a name, "[" refused while typing, a saved view listed and
// deleted after a Yes.
TEST_F(GraphWindowTest, ProfilesSaveListAndDelete) {
    auto rec = std::make_shared<test::LineRecorder>();
    setMessagePresenter(rec);
    GraphWindow* g = openFromMenu();
    ASSERT_NE(g, nullptr);
    QComboBox* box = g->controls().txtProfile;
    EXPECT_EQ(box->currentText(), "Default view");
    g->MiBtn_Click(4);
    ASSERT_EQ(rec->texts(), QStringList{"Type a name for the profile first."});
    box->setEditText(QString());
    for (QChar c : QString("Ni[g]ht")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &press);
    }
    EXPECT_EQ(box->currentText(), "Night");
    g->MiBtn_Click(4);
    EXPECT_EQ(rec->texts().value(1), "The profile has been saved.");
    EXPECT_EQ(box->findText("Night"), 0);
    EXPECT_EQ(box->currentText(), "Night");
    rec->questionAnswer = 6;
    g->controls().btnCancelProfile->click();
    EXPECT_EQ(box->findText("Night"), -1);
    EXPECT_EQ(box->currentText(), "Default view");
    setMessagePresenter(nullptr);
}

}  // namespace
}  // namespace tarsel::viewer
