/*
 * Tests the main menu window that WindowModel::showMainMenu builds. The tests cover which buttons,
 * picture and plant name each config mode shows, where the panels sit on several screen sizes, and
 * what the Graph, Table, Alarms and Download buttons open depending on the files under the app
 * directory. They also cover Exit, the status icons that follow the automatic download, when the
 * download scheduler is started or stopped, and hover highlighting. The ShellTest fixture supplies
 * app, presenter and scope. Messages the menu shows are collected in presenter->shown, and
 * scope->ends records end requests. useConfig rewrites config.ini and reloads the whole context,
 * so it must run before showMenu for the new mode to apply.
 */
#include "shell/ui/mainmenu.h"

#include "platform/clock.h"
#include "shell/context.h"
#include "shell/ui/placeholderwindow.h"
#include "shell/windowapis.h"
#include "support/probefixtures.h"
#include "support/testenv.h"
#include "support/uitest.h"
#include "graphwindow/ui/graphwindow.h"

#include <QDir>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

class MainMenuTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // default.ini names plant 123 and plants.lst lists it as "Cold store 4": these are the
        // plant id and name the menu labels show.
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
        app->writeFile("data/plants.lst",
                       "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nSerial=123\r\nplantname=Cold store 4\r\n");
        useConfig("TS1000", "auto=0\r\n");
    }
    void useConfig(const QString& mode, const QByteArray& extra = {}) {
        // language=44 gives the English captions that ScreenshotShowsTheTranslatedMenu checks,
        // such as "Plant list".
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=" + mode.toUtf8() + "\r\n" + extra);
        // loadContext replaces ctx() wholesale, so the work area must be set after it; any earlier
        // change to ctx() is lost here.
        ctx() = loadContext(app->path());
        // With these values the menu window comes out 1024 × 768, as
        // LoadFillsTheContextAndFillsTheWorkArea checks.
        ctx().gWorkAreaWidth = 1024 * 15;
        ctx().gWorkAreaHeight = 768 * 15;
    }
    MainMenuWindow* showMenu() {
        // dynamic_cast yields null if the model returns another kind of window; the tests assert
        // on that before using the menu.
        return dynamic_cast<MainMenuWindow*>(WindowModel::instance().showMainMenu());
    }
    // Calls the click handler directly rather than clicking a widget. This lets tests press hidden
    // buttons and indexes that have no button at all, such as 14 and 99.
    void click(MainMenuWindow* m, int index) { m->MiBtn_Click(index); }
    QWidget* visible(const QString& name) { return test::visibleWindow(name); }
};

// Per mode: KRVT hides Alarms, and MINARO hides both Download and Alarms and shows "MINARO 600" in
// place of the plant's name. The plant id is 123 in every mode.
TEST_F(MainMenuTest, ButtonsShownPerMode) {
    struct Case {
        const char* mode;
        bool download, alarms;
        ProductPicture picture;
        const char* name;
    } cases[] = {
        {"TS1000", true, true, ProductPicture::Tarsel, "Cold store 4"},
        {"KRVT", true, false, ProductPicture::KRVT, "Cold store 4"},
        {"MINARO", false, false, ProductPicture::Minaro600, "MINARO 600"},
        {"ZHQ", true, true, ProductPicture::Minaro, "Cold store 4"},
        {"WNC", true, true, ProductPicture::Minaro, "Cold store 4"},
    };
    for (const Case& c : cases) {
        useConfig(c.mode);
        MainMenuWindow* m = showMenu();
        ASSERT_NE(m, nullptr);
        auto shown = [m](int i) { return m->buttons().button(i)->isVisible(); };
        for (int i : {menu::kExit, menu::kMinimise, menu::kPanel, menu::kPlants, menu::kGraph, menu::kTable,
                      menu::kControlPanel})
            EXPECT_TRUE(shown(i)) << c.mode << " button " << i;
        // Help and the two hidden buttons stay hidden in every mode.
        for (int i : {menu::kHelp, menu::kHidden7, menu::kHidden12}) EXPECT_FALSE(shown(i)) << c.mode << " " << i;
        EXPECT_EQ(shown(menu::kDownload), c.download) << c.mode;
        // A button's caption must follow the button's own visibility.
        EXPECT_EQ(m->caption(menu::kDownload)->isVisible(), c.download) << c.mode;
        EXPECT_EQ(shown(menu::kAlarms), c.alarms) << c.mode;
        EXPECT_EQ(m->caption(menu::kAlarms)->isVisible(), c.alarms) << c.mode;
        EXPECT_EQ(m->productPicture(), c.picture) << c.mode;
        EXPECT_EQ(m->lblCurrentPlant()->text(), "123");
        EXPECT_EQ(m->lblCurrentName()->text(), c.name) << c.mode;
    }
}

TEST_F(MainMenuTest, LoadFillsTheContextAndFillsTheWorkArea) {
    // Zeroing the mask first proves that showMenu itself fills it with the eight powers of two.
    ctx().gBitMask.fill(0);
    MainMenuWindow* m = showMenu();
    EXPECT_EQ(ctx().gBitMask, (std::array<qint16, 8>{1, 2, 4, 8, 16, 32, 64, 128}));
    EXPECT_EQ(ctx().gUser, "USER");
    EXPECT_EQ(ctx().gPlantId, "123");
    EXPECT_EQ(m->geometry(), QRect(0, 0, 1024, 768));
    // The two panels side by side, centred.
    const QRect f = m->frameTarsel()->geometry();
    const QRect p = m->menu2()->geometry();
    // A gap of px(500) pixels lies between the frame's last column and the second panel.
    EXPECT_EQ(p.left(), f.right() + 1 + px(500));
    // Vertical centring: a frame 500 high would get a top of (768 - 500) / 2 = 134.
    EXPECT_EQ(f.top(), (768 - f.height()) / 2);
}

// On the smallest screen the panels lie right of the orange side bar,
// inside the window and apart; on a large one they keep the designed gap.
TEST_F(MainMenuTest, PanelsStayRightOfTheSideBar) {
    // On the 800-wide screen only the order and fit of the panels is checked; the designed gap is
    // required only on the wider screens.
    for (QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1280, 1024)}) {
        ctx().gWorkAreaWidth = screen.width() * 15;
        ctx().gWorkAreaHeight = screen.height() * 15;
        MainMenuWindow* m = showMenu();
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->size(), screen);
        const QRect side = m->lateral()->geometry();
        const QRect f = m->frameTarsel()->geometry();
        const QRect p = m->menu2()->geometry();
        EXPECT_GT(f.left(), side.right()) << screen.width();
        EXPECT_GT(p.left(), f.right()) << screen.width();
        // The panel's right edge stays strictly left of the window's last column.
        EXPECT_LT(p.right(), screen.width() - 1) << screen.width();
        if (screen.width() > 800) {
            EXPECT_EQ(p.left(), f.right() + 1 + px(500)) << screen.width();
        }
    }
}

// Without a configuration database, Graph shows one message and Table a second one. Neither opens
// frmGrafico, and the menu stays visible.
TEST_F(MainMenuTest, MissingConfigDatabaseKeepsTheMenu) {
    MainMenuWindow* m = showMenu();
    click(m, menu::kGraph);
    ASSERT_EQ(presenter->shown.size(), 1);
    EXPECT_EQ(presenter->shown[0], "65|Tarsel 1000|There are no data for this plant yet.");
    click(m, menu::kTable);
    EXPECT_EQ(presenter->shown.size(), 2);
    // Lets queued window changes take effect before visibility is checked.
    test::pump();
    EXPECT_EQ(visible("frmAcceso"), m);
    EXPECT_EQ(visible("frmGrafico"), nullptr);
}

TEST_F(MainMenuTest, GraphAndTableOpenWhenThePlantHasData) {
    // A configuration database and a probe's data file, as a first download
    // leaves them.
    ASSERT_TRUE(test::makeOneProbePlant(app->path(), "123"));
    MainMenuWindow* m = showMenu();
    click(m, menu::kTable);
    test::pump();
    // Table opens frmGrafico in Table mode, hides the menu and shows no message.
    auto* g = dynamic_cast<viewer::GraphWindow*>(visible("frmGrafico"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->viewMode(), viewer::ViewMode::Table);
    EXPECT_EQ(visible("frmAcceso"), nullptr);
    EXPECT_TRUE(presenter->shown.isEmpty());

    // Back: a menu built afresh, the graph window hidden but kept.
    g->MiBtn_Click(0);
    test::pump();
    auto* again = dynamic_cast<MainMenuWindow*>(visible("frmAcceso"));
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(WindowModel::instance().loaded("frmGrafico"), g);
    click(again, menu::kGraph);
    test::pump();
    EXPECT_EQ(visible("frmGrafico"), g);
    EXPECT_EQ(g->viewMode(), viewer::ViewMode::Graphic);
}

TEST_F(MainMenuTest, SupervisorModesOpenViewsWithoutTestsAndRefuseAlarmsSilently) {
    // Each supervisor lists one probe, whose data file is there (the load
    // selects a single probe).
    const QString zhq = app->path() + "/zhq";
    ASSERT_FALSE(test::makeZhqSetup(zhq, "123", "[1]\r\nN=One\r\nNumPb=1\r\nU=C\r\n").isEmpty());
    ASSERT_TRUE(test::makeRecDb(zhq + "/CLIENT/123/MDB/dev00_01.mdb"));
    ASSERT_FALSE(test::makeWncSetup(zhq, "123", {{1, "Room", 1, "1", "5", 0}}).isEmpty());
    ASSERT_TRUE(test::makeRecDb(zhq + "/123/MDB/dev01_05.mdb"));
    for (const char* mode : {"ZHQ", "WNC", "MINARO"}) {
        // pathZHQ points every mode at the setups just built.
        useConfig(mode, "auto=0\r\npathZHQ=" + zhq.toUtf8() + "\r\n");
        MainMenuWindow* m = showMenu();
        // MINARO is skipped here because its Alarms button is hidden (see ButtonsShownPerMode).
        if (QString(mode) != "MINARO") {
            click(m, menu::kAlarms);
            test::pump();
            // In ZHQ and WNC, Alarms leaves the menu in place, and the check on presenter->shown
            // below proves no message was shown.
            EXPECT_EQ(visible("frmAcceso"), m) << mode;
        }
        click(m, menu::kGraph);
        test::pump();
        EXPECT_NE(visible("frmGrafico"), nullptr) << mode;
        // Unloaded so the next mode builds its graph window afresh.
        WindowModel::instance().unload("frmGrafico");
    }
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
}

TEST_F(MainMenuTest, AlarmsNeedTheAlarmDatabase) {
    MainMenuWindow* m = showMenu();
    click(m, menu::kAlarms);
    // Without alarms.mdb, Alarms shows one message. A one-byte file of that name is enough for the
    // alarms window to open.
    EXPECT_EQ(presenter->shown.size(), 1);
    app->writeFile("data/123/alarms.mdb", "x");
    click(m, menu::kAlarms);
    test::pump();
    auto* w = dynamic_cast<PlaceholderWindow*>(visible("frmAlarmas"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->title(), "View alarms");
    EXPECT_EQ(visible("frmAcceso"), nullptr);
}

TEST_F(MainMenuTest, DownloadOpensTheWindowOfTheMode) {
    struct Case {
        const char* mode;
        const char* window;
        const char* title;
    } cases[] = {{"TS1000", "frmDescargas", "Download data Tarsel NT"},
                 {"KRVT", "frmDownloadKRVT", "Download data KRVT"}};
    // Each mode opens its own download window under its own name and title, and the menu is hidden
    // meanwhile.
    for (const Case& c : cases) {
        useConfig(c.mode);
        click(showMenu(), menu::kDownload);
        test::pump();
        auto* w = dynamic_cast<PlaceholderWindow*>(visible(c.window));
        ASSERT_NE(w, nullptr) << c.mode;
        EXPECT_EQ(w->title(), c.title);
        EXPECT_EQ(visible("frmAcceso"), nullptr);
        // Unloaded so the next case's window is built anew.
        w->unload();
    }
}

TEST_F(MainMenuTest, PanelButtonTogglesTheFunctions) {
    MainMenuWindow* m = showMenu();
    click(m, menu::kPanel);
    // The Panel button hides the second panel and shows it again on the next press.
    EXPECT_FALSE(m->menu2()->isVisible());
    click(m, menu::kPanel);
    EXPECT_TRUE(m->menu2()->isVisible());
    // Corner buttons, hidden buttons and indexes without a button do nothing: the menu stays the
    // visible window.
    for (int i : {menu::kTopLeft, menu::kTopRight, menu::kHidden7, menu::kHidden12, 14, 99}) click(m, i);
    test::pump();
    EXPECT_EQ(visible("frmAcceso"), m);
}

TEST_F(MainMenuTest, ExitEndsTheProgramWhileHiddenWindowsExist) {
    // auto=1 makes showMenu also load a hidden frmDescargas, which the check below relies on.
    useConfig("TS1000", "auto=1\r\n");
    MainMenuWindow* m = showMenu();
    WindowModel& model = WindowModel::instance();
    ASSERT_NE(model.load("frmGrafico"), nullptr);
    ASSERT_NE(model.loaded("frmDescargas"), nullptr);  // the automatic installation's hidden window
    click(m, menu::kExit);
    // Exit asks for one end with code 0 and unloads every window, the hidden ones included.
    EXPECT_EQ(scope->ends, QStringList{"exit|0"});
    EXPECT_TRUE(model.loadedNames().isEmpty());
}

TEST_F(MainMenuTest, ExitLeavesTheEventLoopOfTheProgram) {
    // With the program's own end handler the event loop returns, although a
    // hidden window is still loaded.
    WindowModel::instance().setEndHandler(nullptr);
    MainMenuWindow* m = showMenu();
    QPointer<QWidget> hidden = WindowModel::instance().load("frmGrafico");
    ASSERT_TRUE(hidden);
    // Queued so the click runs inside the exec loop started below.
    QTimer::singleShot(0, m, [m] { m->MiBtn_Click(menu::kExit); });
    QTimer guard;
    guard.setSingleShot(true);
    // If Exit fails to end the loop, the guard ends it with 99 after three seconds, so the test
    // fails instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(3000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(WindowModel::instance().ended());
}

TEST_F(MainMenuTest, StatusIconsFollowTheAutomaticDownload) {
    useConfig("TS1000", "auto=1\r\nAutoDownloadActive=1\r\n");
    MainMenuWindow* m = showMenu();
    EXPECT_TRUE(m->icoGreen()->isVisible());
    EXPECT_FALSE(m->icoRed()->isVisible());
    ctx().gAutoDownloadActive = false;
    // Clearing the flag alone changes nothing; the icons switch only when the timer's handler
    // runs, called here directly.
    EXPECT_EQ(m->timer1().interval(), scaledMs(5000));
    EXPECT_TRUE(m->timer1().isActive());
    m->Timer1_Timer();
    EXPECT_FALSE(m->icoGreen()->isVisible());
    EXPECT_TRUE(m->icoRed()->isVisible());

    // With auto=0 neither icon is shown.
    useConfig("TS1000", "auto=0\r\n");
    m = showMenu();
    EXPECT_FALSE(m->icoGreen()->isVisible());
    EXPECT_FALSE(m->icoRed()->isVisible());
    // MINARO hides the download button: its icons stay hidden.
    useConfig("MINARO", "auto=1\r\n");
    m = showMenu();
    m->Timer1_Timer();
    EXPECT_FALSE(m->icoGreen()->isVisible());
    EXPECT_FALSE(m->icoRed()->isVisible());
}

// A download window with a scheduler, as the menu sees it.
class FakeDownloadWindow : public PlaceholderWindow, public AutoDownloadApi {
public:
    // running_ is the scheduler state that the menu reads through readingsActive.
    explicit FakeDownloadWindow(bool running) : PlaceholderWindow("frmDescargas", {}), running_(running) {}
    bool readingsActive() const override { return running_; }
    // Records every start or stop request and keeps running_ in step with it.
    void ActivarDesactivarLecturas(bool active) override {
        calls << active;
        running_ = active;
    }
    QList<bool> calls;
    bool running_;
};

TEST_F(MainMenuTest, ReturningToTheMenuNeverRestartsARunningScheduler) {
    useConfig("TS1000", "auto=1\r\nAutoDownloadActive=1\r\n");
    QPointer<FakeDownloadWindow> dl;
    // The factory stores the window it builds in dl so the test can inspect it; the QPointer
    // becomes null if the window is deleted.
    WindowModel::instance().registerWindow("frmDescargas", [&dl] { return dl = new FakeDownloadWindow(false); });
    showMenu();
    ASSERT_TRUE(dl);
    // The first show finds the scheduler stopped and starts it once.
    EXPECT_EQ(dl->calls, QList<bool>{true});  // started once
    showMenu();
    showMenu();
    // Later shows find it running and make no call.
    EXPECT_EQ(dl->calls, QList<bool>{true});  // running: left alone
    ctx().gAutoDownloadActive = false;
    showMenu();
    // Once automatic download is off, the next show stops it.
    EXPECT_EQ(dl->calls, (QList<bool>{true, false}));
}

TEST_F(MainMenuTest, HoverSkipsTaggedButtons) {
    MainMenuWindow* m = showMenu();
    auto move = [](QWidget* w) {
        // A synthetic move to (3, 3) inside the widget, with no button held.
        QMouseEvent e(QEvent::MouseMove, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    move(m->buttons().button(menu::kPlants));
    EXPECT_EQ(m->buttons().state().highlighted(), menu::kPlants);
    // The Panel button is tagged "NO": hovering it keeps Plants lit.
    move(m->buttons().button(menu::kPanel));  // Tag "NO"
    EXPECT_EQ(m->buttons().state().highlighted(), menu::kPlants);
    // Moving over the top bar clears the highlight to -1.
    move(m->barraTop());
    EXPECT_EQ(m->buttons().state().highlighted(), -1);
    m->PintaBtn(menu::kHidden7);  // "NOMOSTRAR" never lights
    EXPECT_EQ(m->buttons().state().highlighted(), -1);
}

TEST_F(MainMenuTest, ScreenshotShowsTheTranslatedMenu) {
    ctx().gAutoDownloadActive = true;
    useConfig("TS1000", "auto=1\r\nAutoDownloadActive=1\r\n");
    MainMenuWindow* m = showMenu();
    // Lights Graph so the screenshot shows a highlighted button; pump(50) lets the repaint happen
    // before the grab.
    m->PintaBtn(menu::kGraph);
    test::pump(50);
    EXPECT_EQ(m->caption(menu::kPlants)->text(), "Plant list");
    EXPECT_EQ(m->caption(menu::kControlPanel)->text(), "Control panel");
    const QImage shot = m->grab().toImage();
    ASSERT_EQ(shot.size(), QSize(1024, 768));
    // The picture is saved in a screenshots folder beside the build's app directory.
    const QString dir = test::buildAppDir() + "/../screenshots";
    QDir().mkpath(dir);
    ASSERT_TRUE(shot.save(dir + "/mainmenu.png"));
    // Not a blank picture: the top bar is dark, the panels light.
    EXPECT_LT(qGray(shot.pixel(512, 10)), 120);
    EXPECT_GT(qGray(shot.pixel(m->menu2()->x() + 5, m->menu2()->y() + 40)), 200);
}

}  // namespace
}  // namespace tarsel::ui
