// The graph window's button bar on an offscreen screen: each command as
// the bar runs it (zoom and delete mode with their refusals, the commands of
// export, print and statistics, help mode, the legend toggle, the lab
// signal, the close button's right click and the size toggle, the drag
// handle) and the small inputs of the view settings panel.
#include "graphwindow/ui/buttoncommands.h"
#include "viewer/configperiods.h"
#include "graphwindow/ui/filterfit.h"
#include "graphwindow/ui/graphwindow.h"
#include "graphwindow/ui/settingsinputs.h"

#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/mainmenu_logic.h"
#include "shell/periodtext.h"
#include "shell/ui/mainmenu.h"
#include "support/recordingview.h"
#include "support/uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarsel::viewer {
namespace {

class ButtonBarTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=7\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=7\r\n[7]\r\nplantName=Dairy\r\n");
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\n");
        QDir().mkpath(path("data/7"));
        QFile::copy(path("data/default/defaultConfig.mdb"), path("data/7/config.mdb"));
        ctx() = loadContext(app->path());
        ctx().gWorkAreaWidth = 800 * 15;
        ctx().gWorkAreaHeight = 600 * 15;
    }
    GraphWindow* open() {
        auto* m = dynamic_cast<tarsel::ui::MainMenuWindow*>(WindowModel::instance().showMainMenu());
        if (!m) return nullptr;
        m->MiBtn_Click(tarsel::menu::kGraph);
        test::pump();
        return dynamic_cast<GraphWindow*>(test::visibleWindow("frmGrafico"));
    }
    static void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton b,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF global = w->mapToGlobal(QPointF(at));
        QMouseEvent e(type, QPointF(at), global, b, type == QEvent::MouseButtonRelease ? Qt::NoButton : b, mods);
        QApplication::sendEvent(w, &e);
    }
    static void type(QWidget* w, const QString& keys) {
        for (QChar c : keys) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
};

// Each command that another part carries out reaches the controller's
// view with that command, by the view shown.
TEST_F(ButtonBarTest, EachButtonRunsItsCommand) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    test::RecordingView rec(g->state(), g);
    rec.held = {"Statistics", "ExportTable", "ExportGraphic", "Imprimir"};
    const test::ViewInFront front(g->controller(), rec, g);
    struct Case { int button; bool table; const char* call; };
    const Case cases[] = {{5, false, "ExportGraphic"}, {5, true, "ExportTable"}, {6, false, "Imprimir"},
                          {6, true, "Imprimir"},       {11, false, "Statistics"}, {11, true, "Statistics"}};
    const QSet<QString> commands = rec.held;
    for (const Case& c : cases) {
        if (c.table) g->VerTabla();
        else g->VerGrafico();
        rec.clear();
        g->MiBtn_Click(c.button);
        QStringList ran;
        for (const QString& call : rec.calls)
            if (commands.contains(call)) ran << call;
        EXPECT_EQ(ran, QStringList{c.call}) << c.button << (c.table ? " table" : " graph");
    }
}

// Zoom refused in delete mode and with the table shown; delete refused in
// zoom mode and when deleting is not allowed; both lock the selection
// panel while on.
TEST_F(ButtonBarTest, ZoomAndDeleteModeRefuseEachOther) {
    ctx().gAllowDelete = true;
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    GraphState& st = test::stateOf(g->controller());
    const ui::GraphControls& c = g->controls();
    ui::ButtonCommands& cmd = g->commands();

    g->VerTabla();
    g->MiBtn_Click(7);
    EXPECT_FALSE(st.zoomMode);
    g->VerGrafico();

    g->MiBtn_Click(12);
    ASSERT_TRUE(st.deleteMode);
    EXPECT_TRUE(cmd.lblDeleteOn->isVisible());
    EXPECT_FALSE(c.txtFrom->isEnabled());
    EXPECT_FALSE(c.InnerPict->isEnabled());
    EXPECT_FALSE(c.btnRange[2]->isEnabled());
    EXPECT_EQ(c.InnerPict->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
    g->MiBtn_Click(7);
    EXPECT_FALSE(st.zoomMode);
    g->MiBtn_Click(12);
    EXPECT_FALSE(st.deleteMode);
    EXPECT_FALSE(cmd.lblDeleteOn->isVisible());
    EXPECT_TRUE(c.txtFrom->isEnabled());
    EXPECT_TRUE(c.btnRefreshAll->isEnabled());
    EXPECT_EQ(c.InnerPict->palette().color(QPalette::Window), QColor(Qt::white));

    g->MiBtn_Click(7);
    ASSERT_TRUE(st.zoomMode);
    EXPECT_TRUE(cmd.lblZoomOn->isVisible());
    EXPECT_FALSE(c.cmbQuickSel->isEnabled());
    // The zoom icon beside the marker, clear of the marker and of the
    // coordinate readout.
    g->pintaLeyendaCOOR();
    ASSERT_TRUE(c.Leyenda->isVisible());
    ASSERT_TRUE(cmd.imgZoomMode->isVisible());
    const QRect icon(cmd.imgZoomMode->mapTo(g, QPoint(0, 0)), cmd.imgZoomMode->size());
    EXPECT_FALSE(icon.intersects(QRect(c.Leyenda->mapTo(g, QPoint(0, 0)), c.Leyenda->size())));
    EXPECT_FALSE(icon.intersects(QRect(cmd.lblZoomOn->mapTo(g, QPoint(0, 0)), cmd.lblZoomOn->size())));
    EXPECT_TRUE(QRect(QPoint(0, 0), c.Area->size()).contains(cmd.imgZoomMode->geometry()));
    g->MiBtn_Click(12);
    EXPECT_FALSE(st.deleteMode);
    g->MiBtn_Click(7);
    EXPECT_FALSE(st.zoomMode);

    // The end of a delete drag: the period tags from the saved period, in
    // canonical form, never from the shown texts.
    st.period.setFrom({"01/Mar/26 08:00", "2026/03/01 08:00"});
    g->MiBtn_Click(12);
    ASSERT_TRUE(st.deleteMode);
    st.period.setFrom({st.period.from().text, "01/Mar/26 08:00"});
    cmd.leaveDeleteMode();
    EXPECT_FALSE(st.deleteMode);
    EXPECT_EQ(st.period.from().tag, "2026/03/01 08:00");
    EXPECT_TRUE(c.txtFrom->isEnabled());
    EXPECT_FALSE(cmd.lblDeleteOn->isVisible());

    ctx().gAllowDelete = false;
    g->MiBtn_Click(12);
    EXPECT_FALSE(st.deleteMode);
}

// Leaving zoom mode gives back the period (canonical tags) and the four
// axes of the moment it began, on the boxes too, and repaints once.
TEST_F(ButtonBarTest, ZoomOffRestoresPeriodAndFourAxes) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    GraphState& st = test::stateOf(g->controller());
    const ui::GraphControls& c = g->controls();
    // Repaints are counted, not painted.
    test::RecordingView rec(g->state(), g);
    rec.held = {"repaintGraph"};
    const test::ViewInFront front(g->controller(), rec, g);
    const auto paints = [&rec] { return rec.count("repaintGraph"); };
    st.period.setFrom({"01/Mar/26 08:00", "2026/03/01 08:00"});
    st.period.setTo({"01/Mar/26 20:00", "2026/03/01 20:00"});
    for (int k = 0; k < 4; ++k) {
        c.txtAxisYMin[k]->setText(QString::number(-k));
        c.txtAxisYMax[k]->setText(QString::number(20 + k));
        c.txtAxisYInc[k]->setText("2");
    }
    g->MiBtn_Click(7);
    ASSERT_TRUE(st.zoomMode);
    EXPECT_EQ(paints(), 0);
    // Zooms in between.
    st.period.setFrom({st.period.from().text, "2026/03/01 10:00:00"});
    st.period.setZoomRange("2026/03/01 10:00:00", st.period.zoomToText());
    for (int k = 0; k < 4; ++k) {
        st.setAxis(k, st.axisMin(k), 99, st.axisInc(k), st.axisTexts(k));
        c.txtAxisYMax[k]->setText("99");
    }
    g->MiBtn_Click(7);
    EXPECT_FALSE(st.zoomMode);
    EXPECT_EQ(paints(), 1);
    EXPECT_EQ(st.period.from().tag, "2026/03/01 08:00");
    EXPECT_EQ(st.period.to().tag, "2026/03/01 20:00");
    EXPECT_EQ(c.txtFrom->text(), "01/Mar/26 08:00");
    EXPECT_TRUE(st.period.zoomFromText().isEmpty());
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(st.axisMin(k), float(-k)) << k;
        EXPECT_FLOAT_EQ(st.axisMax(k), float(20 + k)) << k;
        EXPECT_FLOAT_EQ(st.axisInc(k), 2.f) << k;
        EXPECT_EQ(c.txtAxisYMax[k]->text(), QString::number(20 + k)) << k;
    }
    EXPECT_TRUE(c.txtFrom->isEnabled());
    EXPECT_FALSE(g->commands().lblZoomOn->isVisible());
}

// Saving refuses an empty name and the default entry and writes nothing.
TEST_F(ButtonBarTest, SaveRefusesAnEmptyName) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    QComboBox* box = g->controls().txtProfile;
    for (const QString& name : {QString(), QString("   "), QString("Default view")}) {
        presenter->shown.clear();
        box->setEditText(name);
        g->MiBtn_Click(4);
        ASSERT_EQ(presenter->shown.size(), 1) << name.toStdString();
        EXPECT_TRUE(presenter->shown[0].endsWith("|Type a name for the profile first.")) << presenter->shown[0].toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("data/7/profile.ini")));
    EXPECT_FALSE(QFile::exists(path("profiles/7.ini")));
}

// A right click on the close button ends the program, also when the
// window was opened from the menu; a left click goes back to the menu.
TEST_F(ButtonBarTest, RightClickOnCloseEndsTheProgram) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    mouse(g->buttons().button(0), QEvent::MouseButtonPress, QPoint(4, 4), Qt::RightButton);
    ASSERT_TRUE(test::pumpUntil([this] { return !scope->ends.isEmpty(); }, 3000));
    EXPECT_TRUE(scope->ends[0].endsWith("|0")) << scope->ends[0].toStdString();
    EXPECT_EQ(test::visibleWindow("frmGrafico"), nullptr);
}

// The drag handle moves the window while held; hovering it or the help
// button leaves the highlight where it was.
TEST_F(ButtonBarTest, DragHandleMovesTheWindow) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\nmoveform=1\r\n");
    ctx() = loadContext(app->path());
    ctx().gWorkAreaWidth = 800 * 15;
    ctx().gWorkAreaHeight = 600 * 15;
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    QWidget* handle = g->buttons().button(14);
    ASSERT_TRUE(handle->isEnabled());
    g->PintaBtn(3);
    const QPoint start = g->pos();
    mouse(handle, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_TRUE(g->state().mouse.windowDragActive);
    mouse(handle, QEvent::MouseMove, QPoint(25, 15), Qt::LeftButton);
    EXPECT_EQ(g->pos(), start + QPoint(20, 10));
    EXPECT_EQ(g->buttons().state().highlighted(), 3);
    mouse(handle, QEvent::MouseButtonRelease, QPoint(25, 15), Qt::LeftButton);
    EXPECT_FALSE(g->state().mouse.windowDragActive);
    mouse(handle, QEvent::MouseMove, QPoint(40, 40), Qt::NoButton);
    EXPECT_EQ(g->pos(), start + QPoint(20, 10));
}

// Help mode: the box, the pointer and the marked icon; a profile chosen
// meanwhile applies nothing.
TEST_F(ButtonBarTest, HelpModeTogglesAndHoldsProfiles) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    g->MiBtn_Click(10);
    ASSERT_TRUE(g->state().window.helpMode);
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown[0], "65|Ayuda Online|Seleccione el elemento del que desea ayuda");
    EXPECT_EQ(g->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(g->controls().top[10].picture->frameShape(), QFrame::Box);
    test::stateOf(g->controller()).probes.setSelectionString("kept");
    emit g->controls().txtProfile->textActivated("Default view");
    EXPECT_EQ(g->state().probes.selectionString(), "kept");
    g->MiBtn_Click(10);
    EXPECT_FALSE(g->state().window.helpMode);
    EXPECT_EQ(g->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(g->controls().top[10].picture->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(presenter->shown.size(), 1);
}

// The legend toggle: a legend beyond the graph's right edge goes to the
// top-left corner when shown or hidden.
TEST_F(ButtonBarTest, LegendToggleBringsItBackIntoTheArea) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    QFrame* legend = g->controls().Leyenda;
    const bool was = !legend->isHidden();
    legend->move(g->controls().Area->width() - 20, 30);
    g->MiBtn_Click(3);
    EXPECT_EQ(!legend->isHidden(), !was);
    EXPECT_EQ(legend->pos(), QPoint(0, 0));
    legend->move(10, 30);
    g->MiBtn_Click(3);
    EXPECT_EQ(!legend->isHidden(), was);
    EXPECT_EQ(legend->pos(), QPoint(10, 30));
}

// The laboratory signal: written once, the timer on; its tick removes it.
TEST_F(ButtonBarTest, LabSignalLivesUntilTheTimerTicks) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ui::ButtonCommands& cmd = g->commands();
    const QString file = ctx().gDataPath + "/maximiza.txt";
    g->MiBtn_Click(8);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(cmd.Timer_lab->isActive());
    EXPECT_EQ(cmd.Timer_lab->interval(), 5000);
    g->MiBtn_Click(8);  // again while present: untouched, the timer runs
    EXPECT_EQ(app->readFile("maximiza.txt"), QByteArray("hola\r\n"));
    cmd.Timer_lab_Timer();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(cmd.Timer_lab->isActive());
}

// A /GX start: the close button switches between the full work area with
// the header bar and the /GX geometry without it.
TEST_F(ButtonBarTest, CloseTogglesTheSizeOfAGxWindow) {
    setCommandLine("/GX:7:0:0:6000:9000:NOHEADER:0");
    ctx().gNoHeader = true;
    ctx().gGXHeight = 6000;
    ctx().gGXWidth = 9000;
    auto* g = dynamic_cast<GraphWindow*>(WindowModel::instance().show(window::kGraph));
    ASSERT_NE(g, nullptr);
    g->VerGrafico();
    test::pump();
    ASSERT_EQ(g->size(), QSize(600, 400));
    // Repaints are counted, not painted.
    test::RecordingView rec(g->state(), g);
    rec.held = {"repaintGraph"};
    const test::ViewInFront front(g->controller(), rec, g);
    const auto paints = [&rec] { return rec.count("repaintGraph"); };
    g->MiBtn_Click(0);
    EXPECT_EQ(g->size(), QSize(800, 600));
    EXPECT_EQ(g->state().window.graphSize, "MAX");
    EXPECT_FALSE(ctx().gNoHeader);
    EXPECT_TRUE(g->barraTop()->isVisible());
    g->MiBtn_Click(0);
    EXPECT_EQ(g->size(), QSize(600, 400));
    EXPECT_EQ(g->state().window.graphSize, "MIN");
    EXPECT_FALSE(g->barraTop()->isVisible());
    EXPECT_EQ(paints(), 2);
    EXPECT_TRUE(scope->ends.isEmpty());
}

// Back to the menu with default.ini write-protected: the period is not
// kept, and one box over the menu says so, naming default.ini and why.
TEST_F(ButtonBarTest, APeriodDefaultIniCantKeepIsToldAtClose) {
    const QByteArray defaults = QFile::encodeName(path("default.ini"));
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    const QByteArray before = app->readFile("default.ini");  // with the window's HWND
    ASSERT_EQ(::chmod(defaults.constData(), 0444), 0);
    presenter->shown.clear();
    g->MiBtn_Click(0);
    test::pump();
    ::chmod(defaults.constData(), 0644);
    EXPECT_EQ(presenter->shown, QStringList{"48|Tarsel 1000|" + Translate("NOTSTORED", "2") + "\n" +
                                            QDir::toNativeSeparators(path("default.ini")) + ": Permission denied"});
    EXPECT_EQ(app->readFile("default.ini"), before);
    EXPECT_NE(test::visibleWindow("frmAcceso"), nullptr);
}

// The settings frame: centred, laboratory boxes only in the laboratory
// variant, the key filters, the grid switches, the offsets and the X-axis
// origin question.
TEST_F(ButtonBarTest, SettingsFrameAndItsInputs) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    GraphState& st = test::stateOf(g->controller());
    const ui::GraphControls& c = g->controls();
    auto* in = g->findChild<ui::SettingsInputs*>();
    ASSERT_NE(in, nullptr);
    g->MiBtn_Click(9);
    ASSERT_TRUE(c.frameConfig->isVisible());
    EXPECT_EQ(c.frameConfig->x(), (g->width() - c.frameConfig->width()) / 2);
    EXPECT_FALSE(c.frameConfig->findChild<QWidget*>("txtAxisXDif")->isVisible());
    for (QWidget* w : c.frameConfig->findChildren<QWidget*>())
        if (w->isVisibleTo(c.frameConfig) && w->parentWidget() == c.frameConfig) {
            EXPECT_TRUE(c.frameConfig->rect().contains(w->geometry())) << w->objectName().toStdString();
        }

    // A letter is refused but marks the view modified.
    st.view.viewModified = false;
    c.txtAxisYMax[1]->setText("4");
    type(c.txtAxisYMax[1], "a");
    EXPECT_EQ(c.txtAxisYMax[1]->text(), "4");
    EXPECT_TRUE(st.view.viewModified);
    type(c.txtAxisYMax[1], "5");
    EXPECT_EQ(c.txtAxisYMax[1]->text(), "45");

    // Grid switches.
    st.view.xGrid = true;
    in->showState();
    mouse(in->txtAxisXGrid, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    EXPECT_EQ(in->txtAxisXGrid->text(), "");
    EXPECT_FALSE(st.view.xGrid);
    mouse(in->txtAxisXGrid, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton);
    EXPECT_TRUE(st.view.xGrid);

    // Reference values follow the box.
    in->Ref1->setText("7.5");
    EXPECT_FLOAT_EQ(st.view.refValue[0], 7.5f);

    // Not the laboratory variant: no offsets, no origin question.
    st.view.xAxisOrigin = 5;
    mouse(in->Image3, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(st.view.xAxisOrigin, 5);
    in->lblAxisY_Click();
    EXPECT_TRUE(in->txtRestar[0]->isHidden());

    ctx().gType = "LAB";
    g->MiBtn_Click(9);
    g->MiBtn_Click(9);
    EXPECT_TRUE(c.frameConfig->findChild<QWidget*>("txtAxisXDif")->isVisible());
    EXPECT_TRUE(c.frameConfig->findChild<QWidget*>("lblOrderby")->isVisible());
    in->lblAxisY_Click();
    EXPECT_TRUE(in->txtRestar[3]->isVisible());
    EXPECT_TRUE(in->lbldif->isVisible());
    in->txtRestar[2]->clear();
    type(in->txtRestar[2], "5,2");
    EXPECT_EQ(in->txtRestar[2]->text(), "5.2");
    EXPECT_FLOAT_EQ(st.view.axisOffset[2], 5.2f);
    // Ctrl only: the question; an empty answer means no origin.
    mouse(in->Image3, QEvent::MouseButtonPress, QPoint(3, 3), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(st.view.xAxisOrigin, 5);
    mouse(in->Image3, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(st.view.xAxisOrigin, 999);
    EXPECT_TRUE(presenter->shown.last().startsWith("input|Renumeración de ejes|Iniciar ejes en:"))
        << presenter->shown.last().toStdString();
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// At 800 x 600 and 1280 x 1024 the period boxes show every period text of
// the locale whole, the profile list its default entry from its start, and
// the configuration box its period whole.
TEST_F(ButtonBarTest, SidePanelBoxesShowTheirWholeText) {
    for (const QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
        ctx().gWorkAreaWidth = screen.width() * 15;
        ctx().gWorkAreaHeight = screen.height() * 15;
        GraphWindow* g = open();
        ASSERT_NE(g, nullptr);
        const ui::GraphControls& c = g->controls();
        for (QLineEdit* box : {c.txtFrom, c.txtTo}) {
            ASSERT_FALSE(box->text().isEmpty());
            EXPECT_EQ(box->cursorPosition(), 0);
            const QFontMetrics fm(box->font());
            for (int month = 1; month <= 12; ++month) {
                const QString t = period::displayText(QDateTime(QDate(2026, month, 28), QTime(23, 58), Qt::UTC));
                EXPECT_LE(fm.horizontalAdvance(t), ui::FilterFit::textRoom(box)) << t.toStdString();
            }
            EXPECT_GE(box->font().pixelSize(), 8);
        }
        QComboBox* profile = c.txtProfile;
        EXPECT_EQ(profile->currentText(), "Default view");
        EXPECT_EQ(profile->lineEdit()->cursorPosition(), 0);
        EXPECT_LE(QFontMetrics(profile->font()).horizontalAdvance("Default view"), ui::FilterFit::textRoom(profile));
        // The configuration box shows a period's date and time at least to
        // the minute, and its open list the whole period.
        const QString period = entryText(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58), Qt::UTC));
        const QFontMetrics nfm(c.txtNetwork->font());
        EXPECT_LE(nfm.horizontalAdvance(period.left(16)), ui::FilterFit::textRoom(c.txtNetwork)) << period.toStdString();
        EXPECT_GE(c.txtNetwork->view()->minimumWidth(), nfm.horizontalAdvance(period));
        // A long name typed and saved shows its start.
        profile->setEditText("A very long profile name for the night shift");
        g->MiBtn_Click(4);
        EXPECT_EQ(profile->lineEdit()->cursorPosition(), 0);
        g->MiBtn_Click(0);
        test::pump();
    }
}

}  // namespace
}  // namespace tarsel::viewer
