// The message box under a real window manager: an X server (Xvfb) of
// 800 x 600 with Openbox, where a full-size window without frame counts as
// full-screen and, once clicked, would go above a plain "stays on top"
// window. The test starts the server and the window manager, then runs its
// own scenario in a child process of this test program on that display
// (the rest of the suite runs offscreen). Skipped when Xvfb, openbox, xprop
// or xdotool is not installed (scripts/packages.sh installs them).
#include "shell/ui/msgbox.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/language.h"
#include "support/childreport.h"
#include "support/windowmanager.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/uitest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QLabel>
#include <QScrollArea>

namespace tarsel::ui {
namespace {

using test::kChildVariable;
using test::run;
using test::runUnderWindowManager;

// The window manager's stacking order of the client windows, bottom first.
QList<WId> stacking() {
    const QString out = run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out.section(QLatin1Char('#'), 1)); it.hasNext();)
        ids << it.next().captured().toULongLong(nullptr, 16);
    return ids;
}

bool above(QWidget* top, QWidget* below) {
    const QList<WId> order = stacking();
    const qsizetype t = order.indexOf(top->winId()), b = order.indexOf(below->winId());
    return t >= 0 && b >= 0 && t > b;
}

// Waits until `w` is the active window, asking the window manager again
// every second: on a loaded machine it may take the first request before it
// manages the window, and then never grants it.
bool becomesActive(QWidget* w, int ms) {
    QElapsedTimer waited;
    waited.start();
    qint64 asked = 0;
    return test::pumpUntil(
        [&] {
            if (!w || QApplication::activeWindow() == w) return bool(w);
            if (waited.elapsed() - asked >= 1000) {
                asked = waited.elapsed();
                w->raise();
                w->activateWindow();
            }
            return false;
        },
        ms);
}

// What a failed check saw: the stacking order, both windows, the active one.
std::string seen(QWidget* top, QWidget* below) {
    QStringList order;
    for (WId id : stacking()) order << QString::number(id, 16);
    auto one = [](QWidget* w) {
        if (!w) return QStringLiteral("none");
        const QRect g = w->geometry();
        return QStringLiteral("%1 %2 %3,%4 %5x%6%7")
            .arg(w->objectName())
            .arg(w->winId(), 0, 16)
            .arg(g.x())
            .arg(g.y())
            .arg(g.width())
            .arg(g.height())
            .arg(w->isVisible() ? QString() : QStringLiteral(" hidden"));
    };
    return QStringLiteral("stacking (bottom first) [%1]; top: %2 (parent %3); below: %4; active: %5")
        .arg(order.join(' '), one(top), one(top->parentWidget()), one(below), one(QApplication::activeWindow()))
        .toStdString();
}

// A click with the real mouse, as the user makes it: the window manager
// focuses and raises the window under the pointer.
void clickAt(QPoint global) {
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// Waits until the window manager has placed and framed `box` whole on
// `screen` with its `button` (it does so in its own time: a loaded machine
// may take seconds after the box is shown).
bool settlesOnScreen(QWidget* box, QAbstractButton* button, const QRect& screen) {
    return test::pumpUntil(
        [&] {
            return box->isVisible() && screen.contains(box->frameGeometry()) &&
                   (!button || screen.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
        },
        20000);
}

// Answers `box` with the real mouse on `ok`; a click the window manager
// did not deliver (it was still moving the box) is made again.
void answerWithTheMouse(QWidget* box, QAbstractButton* ok) {
    QPointer<QWidget> open(box);
    for (int i = 0; i < 5 && open && open->isVisible(); ++i) {
        clickAt(ok->mapToGlobal(ok->rect().center()));
        test::pumpUntil([&] { return !open || !open->isVisible(); }, 4000);
    }
}

// The child: runs on the X display with the window manager.
void childScenario() {
    test::guiApp();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto makeFull = [&screen] {
        auto* w = new TarselWindow(QStringLiteral("frmFull"));
        w->setGeometry(screen);
        w->show();
        w->activateWindow();
        return QPointer<TarselWindow>(w);
    };
    QPointer<TarselWindow> owner = makeFull();
    ASSERT_TRUE(becomesActive(owner, 15000));
    test::pump(300);

    bool checked = false;
    MsgBoxWindow::setShownHook([&](MsgBoxWindow* box) {
        QTimer::singleShot(0, box, [&, box] {
            checked = true;
            EXPECT_TRUE(test::pumpUntil([&] { return above(box, owner); }, 10000))
                << "box not shown on top: " << seen(box, owner);
            // A click on the window behind the box (the window manager
            // focuses and raises it) leaves the box on top.
            clickAt(screen.topLeft() + QPoint(20, 20));
            owner->activateWindow();
            owner->raise();
            EXPECT_TRUE(becomesActive(owner, 10000));
            test::pump(300);
            EXPECT_TRUE(above(box, owner)) << "a click on the window behind covered the box: " << seen(box, owner);

            // Another full window of the program takes the focus: the box
            // comes back on top (within its 2 s timer; the wait is longer to
            // spare a busy machine).
            QPointer<TarselWindow> second = makeFull();
            clickAt(screen.topLeft() + QPoint(20, 20));
            second->raise();
            EXPECT_TRUE(becomesActive(second, 10000));
            EXPECT_TRUE(test::pumpUntil([&] { return above(box, second); }, 6000))
                << "the box did not come back on top: " << seen(box, second);
            box->okButton()->click();
            delete second.data();
        });
    });
    BoxPresenter presenter;
    EXPECT_EQ(presenter.message(QStringLiteral("The download has finished."), 65, QStringLiteral("Tarsel 1000")),
              kAnswerOk);
    MsgBoxWindow::setShownHook({});
    EXPECT_TRUE(checked);
    delete owner.data();
}

// Runs `check` once, on the platform's box, when it is shown (the box's
// own event loop runs while `poll` turns).
void whenPlatformBoxShows(QTimer& poll, std::function<void(QMessageBox*)> check) {
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&poll, check = std::move(check)] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !poll.isActive()) return;
        poll.stop();
        check(box);
    });
    poll.start();
}

// Runs the scenario in the child, or the test in a child under a real
// window manager at 800 x 600 and at 1280 x 1024.
void atBothSizes(const char* name, const std::function<void()>& scenario) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        scenario();
        return;
    }
    for (const QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
        SCOPED_TRACE(screen.width());
        runUnderWindowManager(name, screen);
    }
}

// The graph window a box belongs to, shown and active, 40 pixels inside the
// screen's edges.
TarselWindow* activeOwner(const QRect& screen) {
    auto* owner = new TarselWindow(QStringLiteral("frmGrafico"));
    owner->setWindowTitle(QStringLiteral("Tarsel 1000"));
    owner->setGeometry(screen.adjusted(40, 40, -40, -40));
    owner->show();
    owner->activateWindow();
    EXPECT_TRUE(becomesActive(owner, 25000));
    return owner;
}

TEST(MsgBoxUnderWindowManager, StaysOnTopAndComesBack) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        childScenario();
        return;
    }
    runUnderWindowManager("MsgBoxUnderWindowManager.StaysOnTopAndComesBack", QSize(800, 600));
}

// The platform's box holds its window under a real window manager: a real
// click on the window's Print button does nothing while it is open, a
// click on the window leaves the box above it. The screen is kept in
// screenshots/platformbox-<width>x<height>.png.
void platformBoxScenario() {
    test::guiApp();
    setMessagePresenter(std::make_shared<BoxPresenter>());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto* owner = new TarselWindow(QStringLiteral("frmGrafico"));
    owner->setWindowTitle(QStringLiteral("Tarsel 1000"));
    owner->setGeometry(screen.adjusted(40, 40, -40, -40));
    auto* print = new QPushButton(QStringLiteral("Print"), owner);
    print->setGeometry(20, 20, 120, 40);
    int prints = 0;
    QObject::connect(print, &QPushButton::clicked, [&prints] { ++prints; });
    owner->show();
    owner->activateWindow();
    ASSERT_TRUE(becomesActive(owner, 15000));
    test::pump(300);
    // Read where the button is at each click: the window manager may still
    // move the window it has just framed.
    auto printAt = [print] { return print->mapToGlobal(print->rect().center()); };

    bool checked = false;
    QTimer poll;
    whenPlatformBoxShows(poll, [&](QMessageBox* box) {
        checked = true;
        EXPECT_EQ(box->parentWidget(), owner) << "the box belongs to no window: " << seen(box, owner);
        EXPECT_TRUE(test::pumpUntil([&] { return box->isVisible() && above(box, owner); }, 10000))
            << "box not shown above its window: " << seen(box, owner);
        // A real click on Print and on the window's body: nothing runs, the
        // box stays above.
        clickAt(printAt());
        clickAt(owner->mapToGlobal(QPoint(owner->width() / 2, owner->height() - 20)));
        test::pump(500);
        EXPECT_EQ(prints, 0) << "the window under the box took a click";
        // The window manager restacks in its own time on a busy machine.
        EXPECT_TRUE(test::pumpUntil([&] { return above(box, owner); }, 5000))
            << "a click on the window covered the box: " << seen(box, owner);
        const QString dir = test::buildAppDir() + "/../screenshots";
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            dir + QStringLiteral("/platformbox-%1x%2.png").arg(screen.width()).arg(screen.height()));
        // Answered with the real mouse on its OK button.
        answerWithTheMouse(box, box->button(QMessageBox::Ok));
    });
    EXPECT_EQ(platformMessage(QStringLiteral("3051 The data files of these probes could not be read:\n"
                                             "probe2.mdb: file is not a database"),
                              QStringLiteral("Tarsel 1000"), 48),
              kAnswerOk);
    EXPECT_TRUE(checked);
    // Answered, the window takes clicks again (once the window manager has
    // taken the box away: a busy machine may need a second click).
    for (int i = 0; i < 5 && prints == 0; ++i) {
        test::pump(200);
        clickAt(printAt());
        test::pumpUntil([&] { return prints > 0; }, 2000);
    }
    EXPECT_GE(prints, 1) << "the window takes no click after the box";
    setMessagePresenter(nullptr);
    delete owner;
}

TEST(PlatformBoxUnderWindowManager, HoldsItsWindow) { atBothSizes("PlatformBoxUnderWindowManager.HoldsItsWindow", platformBoxScenario); }

// The statistics' box of unreadable probe files, in Spanish, under a real
// window manager: the sentence, each file with its reason, the OK button,
// all on the screen. The screen is kept in
// screenshots/statsbox-<width>x<height>.png.
void statisticsBoxScenario() {
    test::guiApp();
    test::TempAppDir app;  // the shipped language files
    ini::clearCache();
    setMessagePresenter(std::make_shared<BoxPresenter>());
    const int savedLanguage = ctx().gLanguage;
    ctx().gLanguage = 34;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    auto* owner = activeOwner(screen);
    // The box the statistics give: the sentence, then each file and why.
    QStringList lines{Translate("GRAPHIC", "921")};
    lines << filefault::named("probe2.mdb", filefault::databaseText(SQLITE_NOTADB, "file is not a database"))
          << filefault::named("probe3.mdb", filefault::databaseText(SQLITE_CORRUPT, "database disk image is malformed"))
          << filefault::named("probe4.mdb", filefault::databaseText(SQLITE_BUSY, "database is locked"))
          << filefault::named("probe5.mdb", filefault::Reason::NotFound)
          << filefault::named("probe6.mdb", filefault::Reason::Pipe);
    bool checked = false;
    QTimer poll;
    whenPlatformBoxShows(poll, [&](QMessageBox* box) {
        checked = true;
        // Each look at the stacking starts a program: a loaded machine takes
        // seconds for it.
        EXPECT_TRUE(test::pumpUntil([&] { return box->isVisible() && above(box, owner); }, 30000))
            << "box not shown above its window: " << seen(box, owner);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(box->text().startsWith(QString::fromUtf8("No se han podido leer los ficheros de datos de estas sondas:\n")))
            << box->text().toStdString();
        // The box and its OK button whole on the screen once the window
        // manager has placed it.
        EXPECT_TRUE(settlesOnScreen(box, ok, screen)) << "the box runs off the screen: " << seen(box, owner);
        const QString dir = test::buildAppDir() + "/../screenshots";
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            dir + QStringLiteral("/statsbox-%1x%2.png").arg(screen.width()).arg(screen.height()));
        answerWithTheMouse(box, ok);
    });
    EXPECT_EQ(platformMessage(lines.join('\n'), QStringLiteral("Tarsel 1000")), kAnswerOk);
    EXPECT_TRUE(checked);
    ctx().gLanguage = savedLanguage;
    setMessagePresenter(nullptr);
    delete owner;
}

TEST(StatisticsBoxUnderWindowManager, FitsTheScreenInSpanish) { atBothSizes("StatisticsBoxUnderWindowManager.FitsTheScreenInSpanish", statisticsBoxScenario); }

// What the box scenarios below share: the program's own boxes, the
// active window they belong to, and pictures of the screen.
class BoxScene {
public:
    BoxScene() : screen(guiScreen()), owner(activeOwner(screen)) {
        setMessagePresenter(std::make_shared<BoxPresenter>());
        test::pump(300);
    }
    ~BoxScene() {
        setMessagePresenter(nullptr);
        delete owner;
    }
    // The box shown above its window, whole on the screen.
    void expectShown(QWidget* box) const {
        EXPECT_TRUE(test::pumpUntil([&] { return box->isVisible() && above(box, owner); }, 30000)) << seen(box, owner);
        EXPECT_TRUE(settlesOnScreen(box, nullptr, screen)) << seen(box, owner);
    }
    bool onScreen(QWidget* w) const { return w->isVisible() && screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size())); }
    // The screen, kept in screenshots/<name>-<width>x<height>.png.
    void shot(const QString& name) const {
        const QString dir = test::buildAppDir() + "/../screenshots";
        QDir().mkpath(dir);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            dir + QStringLiteral("/%1-%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
    }
    // A click with the real mouse on the box's button (again when the
    // window manager was still moving the box).
    static void click(QAbstractButton* b) { answerWithTheMouse(b->window(), b); }

    const QRect screen;
    TarselWindow* const owner;

private:
    static QRect guiScreen() {
        test::guiApp();
        return QGuiApplication::primaryScreen()->geometry();
    }
};

// A box of a long list under a real window manager at 800 x 600 and
// 1280 x 1024: the program's own box of 40 and 3000 left-out Minaro names
// and the platform's box of 3000 lines stay on the screen with their
// title and OK button, and are answered with the real mouse on OK. The
// screens are kept in screenshots/longbox-<kind>-<lines>-<width>x<height>.png.
void longBoxScenario() {
    const BoxScene scene;
    const auto list = [](int n) {
        QStringList lines{QStringLiteral("Probes left out of the list (no valid data file name):")};
        for (int i = 0; i < n; ++i) lines << QStringLiteral("Device %1 :Resource %1 (r%1)").arg(i);
        return lines.join('\n');
    };

    for (const int lines : {40, 3000}) {
        SCOPED_TRACE(lines);
        bool checked = false;
        MsgBoxWindow::setShownHook([&](MsgBoxWindow* box) {
            QTimer::singleShot(0, box, [&, box] {
                checked = true;
                scene.expectShown(box);
                EXPECT_TRUE(scene.onScreen(box->titleLabel()));
                EXPECT_TRUE(scene.onScreen(box->icon()));
                // The sentence stays in view above the names.
                EXPECT_TRUE(scene.onScreen(box->textLabel())) << seen(box, scene.owner);
                EXPECT_TRUE(box->textLabel()->text().startsWith("Probes left out"));
                EXPECT_TRUE(scene.onScreen(box->okButton())) << seen(box, scene.owner);
                scene.shot(QStringLiteral("longbox-own-%1").arg(lines));
                scene.click(box->okButton());
            });
        });
        EXPECT_EQ(myMsg(list(lines), 64, QString()), kAnswerOk);
        MsgBoxWindow::setShownHook({});
        EXPECT_TRUE(checked);
    }

    bool checked = false;
    QTimer poll;
    whenPlatformBoxShows(poll, [&](QMessageBox* box) {
        checked = true;
        scene.expectShown(box);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        EXPECT_TRUE(scene.onScreen(ok)) << seen(box, scene.owner);
        scene.shot(QStringLiteral("longbox-platform-3000"));
        scene.click(ok);
    });
    EXPECT_EQ(platformMessage(list(3000), QStringLiteral("Tarsel 1000"), 48), kAnswerOk);
    EXPECT_TRUE(checked);
}

TEST(LongBoxUnderWindowManager, StaysOnTheScreen) { atBothSizes("LongBoxUnderWindowManager.StaysOnTheScreen", longBoxScenario); }

// Whether the label's text, wrapped as the label wraps it, fits the label.
bool linesFit(const QLabel* label) {
    const QRect room = label->contentsRect();
    QTextLayout layout(QString(label->text()).replace(QLatin1Char('\n'), QChar::LineSeparator), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool fits = true;
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        fits = fits && line.naturalTextWidth() <= room.width();
        height += line.height();
    }
    layout.endLayout();
    return fits && height <= room.height();
}

// A box naming a file at a long path under a real window manager at
// 800 x 600 and 1280 x 1024: the program's own box and the platform's box
// show the whole path (wider than the box's usual text, and wider than
// the screen) on the screen, with their OK button. The screens are kept
// in screenshots/pathbox-<kind>-<n>-<width>x<height>.png.
void longPathScenario() {
    const BoxScene scene;
    const QString folder = QStringLiteral("/home/tarsel/cold_store_north_building_settings");
    const QStringList texts{QStringLiteral("The settings could not be saved:\n") + folder + "/config.ini: Permission denied",
                            QStringLiteral("The settings could not be saved:\n") + folder + folder + folder + folder +
                                "/config.ini: Permission denied"};
    for (int n = 0; n < int(texts.size()); ++n) {
        SCOPED_TRACE(n);
        bool checked = false;
        MsgBoxWindow::setShownHook([&](MsgBoxWindow* box) {
            QTimer::singleShot(0, box, [&, box] {
                checked = true;
                scene.expectShown(box);
                EXPECT_TRUE(scene.onScreen(box->textLabel())) << seen(box, scene.owner);
                EXPECT_TRUE(scene.onScreen(box->okButton())) << seen(box, scene.owner);
                EXPECT_EQ(test::textsCut(box).join('\n').toStdString(), "");
                scene.shot(QStringLiteral("pathbox-own-%1").arg(n));
                scene.click(box->okButton());
            });
        });
        EXPECT_EQ(myMsg(texts[n], 16, QString()), kAnswerOk);
        MsgBoxWindow::setShownHook({});
        EXPECT_TRUE(checked);

        checked = false;
        QTimer poll;
        whenPlatformBoxShows(poll, [&](QMessageBox* box) {
            checked = true;
            scene.expectShown(box);
            // The text's label whole in the box, each of its lines (the
            // platform wraps a path after a slash) inside the label.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            EXPECT_TRUE(scene.onScreen(label)) << seen(box, scene.owner);
            EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint(0, 0)), label->size())));
            EXPECT_EQ(label->text(), texts[n]);
            EXPECT_TRUE(linesFit(label)) << seen(box, scene.owner);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            EXPECT_TRUE(scene.onScreen(ok)) << seen(box, scene.owner);
            scene.shot(QStringLiteral("pathbox-platform-%1").arg(n));
            scene.click(ok);
        });
        EXPECT_EQ(platformMessage(texts[n], QStringLiteral("Tarsel 1000"), 16), kAnswerOk);
        EXPECT_TRUE(checked);
    }
}

TEST(LongPathBoxUnderWindowManager, ShowsThePathOnTheScreen) {
    atBothSizes("LongPathBoxUnderWindowManager.ShowsThePathOnTheScreen", longPathScenario);
}

}  // namespace
}  // namespace tarsel::ui
