// The graph surface under the mouse, driven by QTest on the Area widget of
// an offscreen graph window: the readout, measuring both ways, the zoom
// band and its 200-twip threshold, drags in either direction, the delete
// confirmation (No and Yes) and the size and header toggle.
#include "graphwindow/ui/areamouse.h"
#include "support/proberowedit.h"

#include "platform/db.h"
#include "shell/context.h"
#include "shell/mainmenu_logic.h"
#include "shell/ui/mainmenu.h"
#include "graphwindow/ui/buttoncommands.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/graphwindow.h"
#include "support/recordingview.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace tarsel::viewer {
namespace {

QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

// Pixel positions on Area; the plot runs from x 100 to x 700 pixels
// (1500 to 10500 twips), its time axis at y 600 (9000 twips).
constexpr int kLeftPx = 100, kWidthPx = 600, kBottomPx = 600;

class AreaMouseTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=Store\r\n");
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\n");
        QDir().mkpath(path("data/123"));
        QFile::copy(path("data/default/defaultConfig.mdb"), path("data/123/config.mdb"));
        ctx() = loadContext(app->path());
        ctx().gWorkAreaWidth = 1280 * 15;
        ctx().gWorkAreaHeight = 1024 * 15;
        auto* m = dynamic_cast<tarsel::ui::MainMenuWindow*>(WindowModel::instance().showMainMenu());
        ASSERT_NE(m, nullptr);
        m->MiBtn_Click(tarsel::menu::kGraph);
        test::pump();
        g = dynamic_cast<GraphWindow*>(test::visibleWindow("frmGrafico"));
        ASSERT_NE(g, nullptr);
        area = g->controls().Area;
        mouse = &g->areaMouse();
        // Repaints are counted, not painted: the mouse never repaints the
        // curves.
        rec = std::make_unique<test::RecordingView>(g->state(), g);
        rec->held = {QStringLiteral("repaintGraph")};
        front = std::make_unique<test::ViewInFront>(g->controller(), *rec, g);
        setFrame(at("2026-03-28 12:00:00"), 6000);
    }
    void TearDown() override {
        front.reset();
        ShellTest::TearDown();
    }
    int repaints() const { return rec->count(QStringLiteral("repaintGraph")); }
    // The frame as a repaint leaves it: `minutes` over the plot's width;
    // three axes ("C" 0..75, "%" -50..25, "bar" with span 0).
    void setFrame(const QDateTime& from, double minutes) {
        GraphState& st = test::stateOf(g->controller());
        st.plot.plotLeft = kLeftPx * 15;
        st.plot.plotRight = (kLeftPx + kWidthPx) * 15;
        st.plot.plotBottom = kBottomPx * 15;
        for (int i = 0; i < kAxisSlots; ++i) st.plot.axisRect[i] = {kLeftPx * 15, kLeftPx * 15, 1500, kBottomPx * 15};
        st.setNumAxes(3);
        st.setAxisUnits(st.numAxes(), {"C", "%", "bar", "", "", ""});
        for (int k = 0; k < kMaxAxes; ++k) st.setAxis(k, k == 1 ? -50.f : 0.f, st.axisMax(k), st.axisInc(k), st.axisTexts(k));
        st.plot.axisSpan = {75, 75, 0, 0, 0, 0};
        { auto drawn = st.period.drawn(); drawn.start = from; st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = from.addSecs(qint64(minutes * 60)); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.spanMinutes = minutes; st.period.setDrawn(drawn); }
        st.period.setFrom(tarsel::period::PeriodBox::of(from));
        st.period.setTo(tarsel::period::PeriodBox::of(st.period.endDate()));
    }
    QString text(const QLabel* l) const { return l->text(); }
    // A move with fractional pixels (exact twips), as a high-resolution pointer gives them.
    void send(QEvent::Type type, double twipsX, double twipsY, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const QPointF local(twipsX / 15.0, twipsY / 15.0);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, local, area->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      mods);
        QApplication::sendEvent(area, &e);
    }
    // The surface as it shows itself (picture and overlays, no child panels).
    QImage shown() const {
        QImage img(area->size(), QImage::Format_RGB32);
        area->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        return img;
    }
    void moveTo(int x, int y) { QTest::mouseMove(area, QPoint(x, y)); }

    GraphWindow* g = nullptr;
    QWidget* area = nullptr;
    ui::AreaMouse* mouse = nullptr;
    std::unique_ptr<test::RecordingView> rec;
    std::unique_ptr<test::ViewInFront> front;
};

TEST_F(AreaMouseTest, ReadoutInsideAndOutsideThePlot) {
    // 10 minutes a pixel: x 244 is 1440 minutes in, y 300 half way up.
    moveTo(244, 300);
    EXPECT_EQ(text(mouse->coord.y[0]), "45.0C");
    EXPECT_EQ(text(mouse->coord.y[1]), "-5.0%");
    EXPECT_EQ(text(mouse->coord.y[2]), "6.0bar");  // span 0 read as 10
    EXPECT_EQ(text(mouse->coord.y[3]), " - ");     // three axes
    EXPECT_EQ(text(mouse->coord.x), "29/MAR 12:00");
    for (QPoint outside : {QPoint(90, 300), QPoint(100, 300), QPoint(300, 600), QPoint(300, 650)}) {
        moveTo(outside.x(), outside.y());
        EXPECT_EQ(text(mouse->coord.y[0]), " - C");
        EXPECT_EQ(text(mouse->coord.y[1]), " - %");
        EXPECT_EQ(text(mouse->coord.y[2]), " - bar");
        EXPECT_EQ(text(mouse->coord.x), " - ");
        EXPECT_EQ(text(mouse->diff.x), " - ");
    }
    EXPECT_EQ(repaints(), 0);
}

TEST_F(AreaMouseTest, MeasuringBothWaysShowsOneText) {
    // 26 hours are 156 pixels.
    const struct {
        int from, to;
        const char* diffValue;
    } cases[] = {{150, 306, "-12.0"}, {306, 150, "-12.0"}, {200, 203, "-12.0"}};
    const char* times[] = {"1 02:00:00", "1 02:00:00", "00:30:00"};
    // The load placed the coordinate legend at its default place, its start
    // frame mostly above the surface.
    ASSERT_LT(mouse->start.frame->y(), 0);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        QTest::mousePress(area, Qt::LeftButton, Qt::ControlModifier, QPoint(cases[k].from, 200));
        // The start frame above the top of the surface comes down, the
        // legend and the difference frame stacked under it.
        EXPECT_GE(mouse->start.frame->y(), 0);
        EXPECT_EQ(g->controls().Leyenda->y(), mouse->start.frame->geometry().bottom() + 1);
        EXPECT_EQ(mouse->diff.frame->y(), g->controls().Leyenda->geometry().bottom() + 1);
        EXPECT_TRUE(mouse->start.frame->isVisible());
        EXPECT_TRUE(mouse->diff.frame->isVisible());
        EXPECT_TRUE(mouse->overlay->lineShown());
        EXPECT_EQ(text(mouse->start.y[0]), "60.0");
        QTest::mouseMove(area, QPoint(cases[k].to, 280));
        EXPECT_EQ(text(mouse->diff.x), times[k]);
        EXPECT_EQ(text(mouse->diff.y[0]), cases[k].diffValue);
        EXPECT_EQ(mouse->overlay->line(), QLineF(cases[k].from * 15, 3000, cases[k].to * 15, 4200));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::ControlModifier, QPoint(cases[k].to, 280));
        EXPECT_FALSE(mouse->start.frame->isVisible());
        EXPECT_FALSE(mouse->diff.frame->isVisible());
        EXPECT_FALSE(mouse->overlay->lineShown());
    }
    // A start outside the plot keeps the earlier start point.
    const QDateTime kept = g->state().mouse.measureStartDate;
    QTest::mousePress(area, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 200));
    EXPECT_EQ(text(mouse->diff.x), " - ");
    EXPECT_EQ(g->state().mouse.measureStartDate, kept);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::ControlModifier, QPoint(50, 200));
    EXPECT_EQ(repaints(), 0);
}

TEST_F(AreaMouseTest, ZoomBandAndItsThreshold) {
    GraphState& st = test::stateOf(g->controller());
    g->commands().Zoom();
    // The band follows the pointer over the plot's full height and goes
    // without a repaint of the curves, leaving the picture as it was.
    const QImage before = shown();
    const int painted = g->painter().repaints();
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    QTest::mouseMove(area, QPoint(300, 320));
    EXPECT_TRUE(mouse->overlay->bandShown());
    EXPECT_EQ(mouse->overlay->band(), QRectF(4500, 1500, 1500, 7500));
    const QImage during = shown();
    int banded = 0;
    for (int y = 0; y < during.height(); ++y) banded += during.pixel(300, y) != before.pixel(300, y) ? 1 : 0;
    EXPECT_GT(banded, 100);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(395, 320));  // 75 twips
    EXPECT_FALSE(mouse->overlay->bandShown());
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(g->painter().repaints(), painted);
    EXPECT_EQ(repaints(), 0);
    EXPECT_TRUE(st.zoomMode);
    EXPECT_EQ(st.period.zoomFromText(), "");

    // 200 twips do nothing, 201 zoom (the pointer's exact twips).
    send(QEvent::MouseButtonPress, 4500, 4500);
    send(QEvent::MouseButtonRelease, 4700, 4500);
    EXPECT_EQ(st.period.zoomFromText(), "");
    EXPECT_EQ(repaints(), 0);
    send(QEvent::MouseButtonPress, 4500, 4500);
    send(QEvent::MouseButtonRelease, 4701, 4500);
    EXPECT_EQ(st.period.zoomFromText(), "2026/03/29 21:20:00");
    EXPECT_EQ(st.period.zoomToText(), "2026/03/29 23:34:00");
    EXPECT_EQ(st.period.from().tag, st.period.zoomFromText());
    EXPECT_EQ(st.period.to().tag, st.period.zoomToText());
    EXPECT_EQ(repaints(), 1);
    EXPECT_TRUE(st.zoomMode);

    // Right to left selects the same period as left to right.
    QStringList spans;
    for (auto [a, b] : {std::pair{200, 400}, std::pair{400, 200}}) {
        setFrame(at("2026-03-28 12:00:00"), 6000);
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(a, 300));
        QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, QPoint(b, 300));
        spans << st.period.zoomFromText() + "-" + st.period.zoomToText();
    }
    EXPECT_EQ(spans[0], "2026/03/29 04:40:00-2026/03/30 14:00:00");
    EXPECT_EQ(spans[1], spans[0]);

    // Zoom off gives back the period tags in their canonical form.
    g->commands().Zoom();
    EXPECT_EQ(st.period.from().tag, "2026/03/28 12:00");
    EXPECT_EQ(st.period.to().tag, "2026/04/01 16:00");
}

class AreaDeleteTest : public AreaMouseTest {
protected:
    void SetUp() override {
        AreaMouseTest::SetUp();
        for (const char* f : {"probe0.mdb", "probe1.mdb", "digit0.mdb"}) {
            const QString file = plantFile(f);
            ASSERT_TRUE(QFile::copy(path(QString("data/default/") +
                                         (f[0] == 'd' ? "defaultDigit.mdb" : "defaultprobe.mdb")),
                                    file));
            db::Database d(file, db::Database::ReadWrite);
            for (const char* date : kAll) ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?,?,?)", {QString(date), 1, 7}));
        }
        // One minute a pixel from 09:00.
        setFrame(at("2026-03-29 09:00:00"), 600);
        g->commands().AskDeleteData();
        ASSERT_TRUE(g->state().deleteMode);
        ASSERT_FALSE(g->controls().txtFrom->isEnabled());
    }
    QString plantFile(const QString& name) const { return ctx().gDataPath + "/data/123/" + name; }
    QStringList dates(const QString& name) const {
        db::Database d(plantFile(name), db::Database::ReadOnly);
        return d.texts("SELECT date FROM data ORDER BY date");
    }
    // Drags from pixel a to b (b may be fractional) and answers the question.
    void dragAndAnswer(int a, double b, int answer) {
        presenter->answer = answer;
        QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, QPoint(a, 300));
        send(QEvent::MouseButtonRelease, b * 15, 4500);
    }
    static constexpr const char* kAll[] = {"2026-03-29 09:59:59", "2026-03-29 10:00:00", "2026-03-29 10:15:00",
                                           "2026-03-29 10:30:00", "2026-03-29 10:30:30", "2026-03-29 11:00:00"};
    QStringList all() const {
        QStringList l;
        for (const char* d : kAll) l << d;
        return l;
    }
    // The minutes in the machine's short date-and-time text.
    const QString question =
        QString::fromUtf8("20|Eliminación de datos|¿Confirma eliminación de datos \n  Desde: %1\n  Hasta: %2?")
            .arg(QLocale::system().toString(at("2026-03-29 10:00:00"), QLocale::ShortFormat),
                 QLocale::system().toString(at("2026-03-29 10:30:00"), QLocale::ShortFormat));
};

TEST_F(AreaDeleteTest, NoDeletesNothingButEndsDeleteModeInEitherDirection) {
    GraphState& st = test::stateOf(g->controller());
    for (auto [a, b] : {std::pair{160, 190.5}, std::pair{190, 160.0}}) {
        SCOPED_TRACE(a);
        presenter->shown.clear();
        if (!st.deleteMode) g->commands().AskDeleteData();
        dragAndAnswer(a, b, kAnswerNo);
        EXPECT_EQ(presenter->shown, QStringList{question});
        EXPECT_FALSE(st.deleteMode);
        EXPECT_TRUE(g->controls().txtFrom->isEnabled());  // the panel unlocked
        EXPECT_EQ(st.period.zoomFromText(), "");
        EXPECT_EQ(st.period.from().tag, "2026/03/29 09:00");
        EXPECT_EQ(st.period.to().tag, "2026/03/29 19:00");
        EXPECT_EQ(dates("probe0.mdb"), all());
        EXPECT_EQ(dates("probe1.mdb"), all());
    }
    // A click without a drag asks nothing and ends delete mode too.
    g->commands().AskDeleteData();
    presenter->shown.clear();
    dragAndAnswer(170, 172, kAnswerYes);
    EXPECT_TRUE(presenter->shown.isEmpty());
    EXPECT_FALSE(st.deleteMode);
    EXPECT_EQ(dates("probe0.mdb"), all());
}

TEST_F(AreaDeleteTest, YesDeletesTheMinutesShownAndKeepsDigitalRows) {
    GraphState& st = test::stateOf(g->controller());
    // Dragged from 10:00 to 10:30:30: the question and the deletion cut it to 10:30.
    dragAndAnswer(160, 190.5, kAnswerYes);
    EXPECT_EQ(presenter->shown, QStringList{question});
    const QStringList kept{"2026-03-29 09:59:59", "2026-03-29 10:30:30", "2026-03-29 11:00:00"};
    EXPECT_EQ(dates("probe0.mdb"), kept);
    EXPECT_EQ(dates("probe1.mdb"), kept);
    EXPECT_EQ(dates("digit0.mdb"), all());
    EXPECT_FALSE(st.deleteMode);
    EXPECT_EQ(st.period.from().tag, "2026/03/29 09:00");
    EXPECT_EQ(st.period.to().tag, "2026/03/29 19:00");
    EXPECT_FALSE(st.period.refreshPending());  // the redraw reloaded
    EXPECT_GE(repaints(), 1);
}

// Delete acts on the plant the window shows, also when the application
// context names another plant by then.
TEST_F(AreaDeleteTest, YesDeletesFromThePlantTheWindowShows) {
    QDir().mkpath(path("data/456"));
    const QString other = ctx().gDataPath + "/data/456/probe0.mdb";
    ASSERT_TRUE(QFile::copy(path("data/default/defaultprobe.mdb"), other));
    {
        db::Database d(other, db::Database::ReadWrite);
        for (const char* date : kAll) ASSERT_TRUE(d.run("INSERT INTO data (date, value, PF) VALUES (?,?,?)", {QString(date), 1, 7}));
    }
    ASSERT_EQ(g->state().plantData.plantId, "123");
    ctx().gPlantId = "456";
    dragAndAnswer(160, 190.5, kAnswerYes);
    ctx().gPlantId = "123";
    EXPECT_EQ(dates("probe0.mdb"), (QStringList{"2026-03-29 09:59:59", "2026-03-29 10:30:30", "2026-03-29 11:00:00"}));
    db::Database d(other, db::Database::ReadOnly);
    EXPECT_EQ(d.texts("SELECT date FROM data ORDER BY date"), all());
}

// Another program reads the plant (its shared lock on the folder held):
// the deletion waits for it with the window's events running and its
// working notice shown, and closing the window ends that wait. Nothing is
// deleted and no box is shown.
TEST_F(AreaDeleteTest, ClosingTheWindowEndsTheDeletionsWaitForAnotherProgramsRead) {
    const QString folder = ctx().gDataPath + "/data/123";
    const int reader = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    // The deletion waits once it holds the plant's turn (a try of it from
    // another descriptor is refused); a few turns of the window's events
    // later the notice shows, and the window is closed.
    const auto deletionWaits = [&] {
        const int fd = ::open(QFile::encodeName(folder + "/flushturn.lock").constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
        ::close(fd);
        return held;
    };
    bool closedInTheWait = false, noticeShown = false;
    int turnsInWait = 0;
    const QPointer<GraphWindow> alive(g);
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, g, [&] {
        if (closedInTheWait || !deletionWaits() || ++turnsInWait < 3) return;
        noticeShown = g->controls().frameRegenerando->isVisible();
        closedInTheWait = true;
        g->close();
    });
    turns.start(10);
    // A deletion that ignores the close waits on: the read ends long after.
    QTimer::singleShot(30000, [&] { ::flock(reader, LOCK_UN); });
    dragAndAnswer(160, 190.5, kAnswerYes);
    turns.stop();
    ::close(reader);
    EXPECT_TRUE(closedInTheWait);
    EXPECT_TRUE(noticeShown);
    if (alive) {
        EXPECT_FALSE(alive->controls().frameRegenerando->isVisible());
    }
    EXPECT_EQ(presenter->shown, QStringList{question});
    EXPECT_EQ(dates("probe0.mdb"), all());
    EXPECT_EQ(dates("probe1.mdb"), all());
}

TEST_F(AreaMouseTest, RightClickTogglesSizeAndHeaderOfAnEmbeddedWindow) {
    GraphState& st = test::stateOf(g->controller());
    // Not embedded: an ordinary press, which starts a selection in zoom mode.
    g->commands().Zoom();
    QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_TRUE(mouse->overlay->bandShown());
    QTest::mouseRelease(area, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    g->commands().Zoom();
    rec->clear();

    AppContext& c = ctx();
    c.gGXLeft = 150, c.gGXTop = 300, c.gGXWidth = 9000, c.gGXHeight = 7500;
    st.window.graphSize = "MAX";
    const QRect full = g->geometry();
    QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, QPoint(300, 300));
    EXPECT_EQ(st.window.graphSize, "MIN");
    EXPECT_TRUE(c.gNoHeader);
    EXPECT_EQ(g->geometry(), QRect(10, 20, 600, 500));
    EXPECT_FALSE(g->barraTop()->isVisible());
    EXPECT_EQ(repaints(), 1);
    QTest::mousePress(area, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(st.window.graphSize, "MAX");
    EXPECT_FALSE(c.gNoHeader);
    EXPECT_EQ(g->geometry(), full);
    // Shift: the header flag only, the size stays.
    QTest::mousePress(area, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 30));
    EXPECT_TRUE(c.gNoHeader);
    EXPECT_EQ(st.window.graphSize, "MAX");
    EXPECT_EQ(g->geometry(), full);
    EXPECT_EQ(repaints(), 3);
    // The table grid answers the same right clicks, rebuilding the table.
    g->MiBtn_Click(2);
    // Each build of the table holds the wait pointer once.
    int builds = 0;
    tables::TableView& table = g->controller().table();
    const auto busy = table.busy;
    table.busy = [&](bool on) {
        if (on) ++builds;
        busy(on);
    };
    QWidget* grid = g->controls().flxData->viewport();
    QTest::mousePress(grid, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 30));
    EXPECT_FALSE(c.gNoHeader);
    QTest::mousePress(grid, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(st.window.graphSize, "MIN");
    EXPECT_EQ(g->geometry(), QRect(10, 20, 600, 500));
    EXPECT_EQ(builds, 2);
    table.busy = busy;
    c.gGXWidth = 0;
}

TEST_F(AreaMouseTest, LaboratoryTooltipNamesTheProbesOfALine) {
    ctx().gType = "LAB";
    GraphState& st = test::stateOf(g->controller());
    auto row = [](const char* name, quint32 colour) {
        ProbeRow r;
        r.caption = name;
        r.colour = colour;
        return r;
    };
    st.probes.setRows(viewer::ProbeList::Rows{row("Cold room", 0xFF), row("Door", 0xFF00), row("Freezer", 0xFF)});
    st.probes.setCount(3);
    // A picture with a red line at y 300 pixels (4500 twips).
    QImage picture(area->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, 300, qRgb(255, 0, 0));
    static_cast<ui::Surface*>(area)->setPicture(picture);
    moveTo(300, 300);
    EXPECT_TRUE(mouse->lblToolTip->isVisible());
    EXPECT_EQ(mouse->lblToolTip->text(), "Cold room / Freezer");
    EXPECT_EQ(mouse->lblToolTip->pos(), QPoint(313, 320));
    moveTo(300, 200);
    EXPECT_FALSE(mouse->lblToolTip->isVisible());
    ctx().gType.clear();
}

}  // namespace
}  // namespace tarsel::viewer
