// The graph window as a new user meets it on the demo plant: opened from the
// menu, the view profile "Demo" selects its ten probes and the curves are
// painted; the selection then survives every rebuild of the probe list (a
// new quick selection, another configuration period).
#include "graphwindow/ui/graphwindow.h"
#include "support/recordingview.h"
#include "support/proberowedit.h"

#include "chart/bitmapexport.h"
#include "chart/graphprint.h"
#include "chart/seriessource.h"
#include "chart/surface_recording.h"
#include "support/demowindow.h"
#include "support/otheruser.h"
#include "support/tarselctl.h"
#include "graphwindow/ui/graphpainter.h"
#include "graphwindow/ui/coordlegend.h"
#include "graphwindow/ui/graphpanels.h"
#include "graphwindow/ui/componentsview.h"
#include "graphwindow/ui/profilepanel.h"
#include "graphwindow/ui/probeselectorview.h"
#include "viewer/windowlayout.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "viewer/profiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QImage>
#include <QTemporaryDir>
#include <QMap>
#include <tuple>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class DemoPlantWindowTest : public test::DemoWindowTest {
protected:
    // "Now" is the demo plant's last sample, so the profile's quick
    // selection (the last day) covers its data.
    DemoPlantWindowTest() : DemoWindowTest(QDateTime(QDate(2026, 3, 10), QTime(12, 0))) {}
    // Pixels of the curve colour `bgr` (the program's colour number) in the
    // painted Area.
    static int pixelsOf(const QImage& image, quint32 bgr) {
        const QRgb want = qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
        return n;
    }
    static QStringList selected(const GraphState& s) {
        QStringList names;
        for (int i = 0; i < s.probes.count(); ++i)
            if (s.probes[size_t(i)].selected()) names << s.probes[size_t(i)].caption.trimmed();
        return names;
    }
    // The graph window opened from the menu with the profile "Demo" chosen
    // (its ten probes selected); nullptr when it did not open.
    static GraphWindow* openWithDemoProfile();
};

const QStringList kAllTen = {"COLD ROOM1", "COLD ROOM2", "FREEZER", "DISPATCH", "PRODUCT",
                             "HUMIDITY",   "OUTSIDE",    "MACHINE RM", "DOOR", "ENERGY"};

GraphWindow* DemoPlantWindowTest::openWithDemoProfile() {
    GraphWindow* g = test::openGraphFromMenu();
    if (!g) {
        ADD_FAILURE() << "the graph window did not open";
        return nullptr;
    }
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    EXPECT_EQ(selected(test::stateOf(g->controller())), kAllTen);
    return g;
}

// The layout sizes the list 30 mm shorter than the window onto it: at every
// opening, before any repaint, the list is sized to its ten rows again
// (ENERGY in reach), with the scroll bar where they need it (a lower
// screen) and none where they fit (800 x 600).
TEST_F(DemoPlantWindowTest, TheLastProbeIsWithinReachAtEveryOpening) {
    for (int height : {600, 600, 420}) {
        SCOPED_TRACE(height);
        ctx().gWorkAreaHeight = height * 15;
        GraphWindow* g = test::openGraphFromMenu();
        ASSERT_NE(g, nullptr);
        const ui::GraphControls& c = g->controls();
        GraphState& s = test::stateOf(g->controller());
        ASSERT_EQ(s.probes.count(), 10);
        QLabel* energy = g->selector().lblSonda(9);
        ASSERT_NE(energy, nullptr);
        EXPECT_EQ(energy->text().trimmed(), "ENERGY");
        EXPECT_TRUE(energy->isVisible());
        EXPECT_GE(c.InnerPict->height(), energy->geometry().bottom());
        const bool scrolls = c.InnerPict->height() > c.OuterPict->height();
        EXPECT_EQ(scrolls, height < 600);
        EXPECT_EQ(c.vbar->isVisible(), scrolls);
        if (scrolls) {
            EXPECT_EQ(c.vbar->geometry(),
                      QRect(c.OuterPict->width() - c.vbar->width(), 0, c.vbar->width(), c.OuterPict->height()));
            c.vbar->setValue(c.vbar->maximum());
        }
        // The last row lies inside the window onto the list.
        EXPECT_LE(c.InnerPict->y() + energy->geometry().bottom(), c.OuterPict->height());
        // The swatches stay clear of the bar.
        EXPECT_LT(g->selector().lblColor(9)->geometry().right(), c.vbar->x());
        g->MiBtn_Click(0);
        test::pump();
    }
}

TEST_F(DemoPlantWindowTest, TheDemoProfileSelectsItsProbesAndPaintsTheirCurves) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_EQ(s.probes.count(), 10);
    EXPECT_TRUE(selected(s).isEmpty());

    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    EXPECT_EQ(selected(s), kAllTen);
    EXPECT_EQ(s.probes[8].laneTag, "0");  // DOOR, the one digital input, in lane 0
    EXPECT_EQ(s.period.from().tag, "2026/03/09 12:00");
    EXPECT_EQ(s.period.to().tag, "2026/03/10 12:00");
    // The curves are on the picture: COLD ROOM1 and FREEZER in their colours.
    const QImage area = g->painter().areaImage();
    ASSERT_FALSE(area.isNull());
    EXPECT_GT(pixelsOf(area, s.probes[0].colour), 200);
    EXPECT_GT(pixelsOf(area, s.probes[2].colour), 200);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
}

// A data deletion of another program killed inside the commit of
// probe1.mdb leaves that file's journal: the window rolls it back and shows
// COLD ROOM2 as it was committed, without a box.
TEST_F(DemoPlantWindowTest, AFileAKilledWriterLeftHalfWrittenIsShownAsCommitted) {
    QTemporaryDir home;
    const test::CtlRun killed = test::runTarselctlAs(
        nullptr, plant->app().path(), home.path(),
        {"delete-data", plant->plant(), "--data", plant->dataRoot(), "--from", "2026/03/10 00:00", "--to",
         "2026/03/10 01:00", "--yes"},
        {"TARSEL_CRASH_AT=incommit:probe1.mdb:1"});
    ASSERT_EQ(killed.code, -2) << "not killed: " << killed.out.toStdString() << killed.err.toStdString();
    ASSERT_GT(QFileInfo(plant->file("probe1") + "-journal").size(), 0) << "no journal left";
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
    test::pump();
    ASSERT_TRUE(test::pumpUntil([&] { return s.readsRunning == 0 && !s.reloading; }, 20000));
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();
    const QImage area = g->painter().areaImage();
    ASSERT_FALSE(area.isNull());
    EXPECT_GT(pixelsOf(area, s.probes[1].colour), 200);
    EXPECT_FALSE(QFileInfo::exists(plant->file("probe1") + "-journal"));
}

TEST_F(DemoPlantWindowTest, ThePictureOfTheDemoProfileShowsWhatTheScreenShows) {
    GraphWindow* g = openWithDemoProfile();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_EQ(selected(s), kAllTen);
    // The screen's axes after the profile: temperature, humidity, energy.
    ASSERT_EQ(s.numAxes(), 3);
    const auto axesOf = [](const GraphState& st) {
        std::vector<float> v;
        for (int k = 0; k < viewer::kMaxAxes; ++k) v.insert(v.end(), {st.axisMin(k), st.axisMax(k), st.axisInc(k)});
        return std::make_tuple(st.axisUnit(), v);
    };
    const auto axes = axesOf(s);
    EXPECT_EQ(s.axisUnit()[1], "%HR");
    EXPECT_FLOAT_EQ(s.axisMax(1), 100);

    // The exported picture of an 800 x 600 screen, as recorded drawing
    // calls (the work area less the top bar, in twips).
    chart::RecordingSurface rec(12000, 8400);
    const chart::GraphPageLayout l = chart::graphPageLayout(
        12000, 8400, chart::currentPageOptions(chart::GraphPageKind::Bitmap, s.plantData.dataSource), int(s.selectedRows().size()));
    const chart::FrameResult drawn =
        chart::drawGraphPage(rec, chart::paintInput(s), l, chart::graphPageTitle(s),
                             chart::seriesCurves(chart::sampleSeriesInput(s, SampleSettings::fromState(s))), false);
    const viewer::PlotGeometry& geometry = drawn.geometry;
    EXPECT_EQ(axesOf(s), axes);  // the screen's axes stay

    const QStringList texts = rec.texts();
    // Every axis on the screen's scale: its unit and its top value.
    for (const char* t : {"[C]", "[%HR]", "[kWh]", "30", "100"}) EXPECT_TRUE(texts.contains(t)) << t;
    EXPECT_TRUE(texts.contains(QString::number(s.axisMax(2)))) << s.axisMax(2);
    EXPECT_FALSE(texts.contains("-50"));
    // Every selected probe in the legend.
    int squares = 0;
    for (const chart::SurfaceCall& c : rec.calls(chart::SurfaceCall::FilledBox))
        squares += c.x2 - c.x1 == 150 && c.y2 - c.y1 == 150;
    EXPECT_EQ(squares, 10);
    // No time label runs into the one before it on its row.
    QMap<double, double> rowEnd;
    for (const chart::SurfaceCall& c : rec.calls(chart::SurfaceCall::Print)) {
        if (c.y1 < geometry.plotBottom || c.y1 > geometry.plotBottom + 500) continue;
        const double width = c.font.size * 10 * c.text.size();
        if (rowEnd.contains(c.y1)) {
            EXPECT_GT(c.x1, rowEnd[c.y1]) << c.text.toStdString();
        }
        rowEnd[c.y1] = c.x1 + width;
    }
    // Every curve inside the plot rectangle.
    const QList<chart::SurfaceCall> lines = rec.calls(chart::SurfaceCall::Line);
    int curves = 0;
    for (const chart::SurfaceCall& c : lines) {
        if (c.colour != s.probes[5].colour && c.colour != s.probes[9].colour) continue;
        ++curves;
        for (const double y : {c.y1, c.y2}) {
            EXPECT_GE(y, geometry.axisRect[0][viewer::kRectY1]);
            EXPECT_LE(y, geometry.axisRect[0][viewer::kRectY2]);
        }
    }
    EXPECT_GT(curves, 10);

    // For the eye: the picture the export command saves for this screen.
    const QImage picture = chart::composeExportPicture(s, 12000, 9000, viewer::design::kBarraTopHeight, 0,
                                                       chart::seriesCurves(chart::sampleSeriesInput(
                                                           s, SampleSettings::fromState(s))),
                                                       nullptr);
    ASSERT_FALSE(picture.isNull());
    const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
    QDir().mkpath(dir);
    picture.save(dir + "/demo-picture-800x600.png");
}

// `tarselctl graph` with the profile "Demo" and the probes kept by
// --select draws what the window shows after the profile and two clicks
// taking HUMIDITY and ENERGY off: the same colours, the same pixels (the
// README's picture is drawn so).
TEST_F(DemoPlantWindowTest, TheGraphCommandWithTheProfileDrawsWhatTheWindowShows) {
    GraphWindow* g = openWithDemoProfile();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_EQ(selected(s), kAllTen);
    g->controller().swatchClick(5);  // HUMIDITY
    g->controller().swatchClick(9);  // ENERGY
    g->painter().repaint();
    test::pump();
    ASSERT_EQ(selected(s).size(), 8);
    const QImage area = g->painter().areaImage().convertToFormat(QImage::Format_RGB32);
    const QImage area2 = g->painter().area2Image().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(area.isNull());

    const QString png = plant->app().path() + "/profile.png";
    QString out;
    ASSERT_EQ(test::runTarselctl(plant->app().path(),
                                 {"graph", plant->plant(), "--data", plant->dataRoot(), "--from", s.period.from().tag,
                                  "--to", s.period.to().tag, "--profile", test::kDemoProfile, "--select",
                                  "probe0,probe1,probe2,probe3,probe4,probe6,probe7,digit0", "--size",
                                  QStringLiteral("%1x%2").arg(g->width()).arg(g->height()), "--png", png},
                                 &out),
              0)
        << out.toStdString();
    const QImage picture = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(picture.size(), QSize(std::max(area.width(), area2.width()), area.height() + area2.height()))
        << out.toStdString();
    // Each kept probe's curve in the window's colour, as many pixels of it
    // as on the screen.
    for (int row : {0, 1, 2, 3, 4, 6, 7, 8}) {
        SCOPED_TRACE(s.probes[size_t(row)].caption.toStdString());
        const quint32 bgr = s.probes[size_t(row)].colour;
        const int onScreen = pixelsOf(area, bgr) + pixelsOf(area2, bgr);
        EXPECT_GT(onScreen, 0);
        EXPECT_EQ(pixelsOf(picture, bgr), onScreen);
    }
    EXPECT_EQ(picture.copy(0, 0, area.width(), area.height()), area);
    EXPECT_EQ(picture.copy(0, area.height(), area2.width(), area2.height()), area2);
}

TEST_F(DemoPlantWindowTest, ASelectionSurvivesTheRebuildsOfTheProbeList) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    ASSERT_EQ(s.probes.count(), 10);
    g->controller().swatchClick(1);  // COLD ROOM2
    g->controller().swatchClick(8);  // DOOR
    const quint32 colour = s.probes[1].colour;
    ASSERT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));

    // A new quick selection lists the configuration periods again and
    // rebuilds the rows.
    g->periodPanel().cmbQuickSel_Click(s.setup.quickSelList.value(2));
    test::pump();
    EXPECT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));
    EXPECT_EQ(s.probes[1].colour, colour);
    EXPECT_EQ(s.probes[8].laneTag, "0");
    EXPECT_FALSE(s.probes[0].selected());

    // The configuration period box lists the periods and shows the chosen
    // one; choosing it builds the list again, the selection kept.
    QComboBox* box = g->controls().txtNetwork;
    ASSERT_FALSE(s.configPeriods.entries().isEmpty());
    ASSERT_EQ(box->count(), s.configPeriods.entries().size());
    EXPECT_EQ(box->currentText(), s.configPeriods.chosen());
    test::changeRow(s.probes, 0, [&](viewer::ProbeRow& r) { r.caption = "stale"; });
    emit box->activated(0);
    test::pump();
    EXPECT_EQ(s.probes[0].caption.trimmed(), "COLD ROOM1");
    EXPECT_EQ(selected(s), QStringList({"COLD ROOM2", "DOOR"}));
}

// A profile's axes are the axes a zoom and a delete selection save and
// give back: humidity and energy keep their scales.
TEST_F(DemoPlantWindowTest, ZoomAndDeleteKeepTheAxesOfAProfile) {
    ctx().gAllowDelete = true;
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    const QString file = currentProfileFile(s);
    const QString probes = ini::read(file, test::kDemoProfile, "Probes");
    const float mins[4] = {-30, 0, 0, 0}, maxs[4] = {10, 100, 60, 20}, incs[4] = {5, 10, 10, 2};
    QString section = "[Scales]\r\nfrom=2026/03/09 12:00\r\nto=2026/03/10 12:00\r\nquickSel=5- Custom period\r\n";
    for (int k = 0; k < 4; ++k)
        section += QString("MinTemp%1=%2\r\nMaxTemp%1=%3\r\nDifTemp%1=%4\r\n").arg(k).arg(mins[k]).arg(maxs[k]).arg(incs[k]);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write((section + "Probes=" + probes + "\r\n").toUtf8());
    f.close();
    ini::clearCache();
    g->findChild<ui::ProfilePanel*>()->txtProfile_Click("Scales");
    test::pump();
    auto expectProfileAxes = [&](const char* when) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(s.axisMin(k), mins[k]) << when << " axis " << k;
            EXPECT_FLOAT_EQ(s.axisMax(k), maxs[k]) << when << " axis " << k;
            EXPECT_FLOAT_EQ(s.axisInc(k), incs[k]) << when << " axis " << k;
            EXPECT_EQ(g->controls().txtAxisYMax[k]->text(), QString::number(maxs[k])) << when << " axis " << k;
        }
    };
    expectProfileAxes("applied");
    g->MiBtn_Click(7);
    ASSERT_TRUE(s.zoomMode);
    expectProfileAxes("zoom on");
    g->MiBtn_Click(7);
    ASSERT_FALSE(s.zoomMode);
    expectProfileAxes("zoom off");
    g->MiBtn_Click(12);
    ASSERT_TRUE(s.deleteMode);
    expectProfileAxes("delete on");
    g->MiBtn_Click(12);
    expectProfileAxes("delete off");
}

// The profile box names the profile the view works on, chosen or typed;
// every key pressed in it, refused ones too, leaves the components unsaved.
TEST_F(DemoPlantWindowTest, TheProfileBoxNamesTheProfile) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    QComboBox* box = g->controls().txtProfile;
    EXPECT_EQ(s.view.profileName, "");
    box->setCurrentIndex(box->findText(test::kDemoProfile));
    emit box->textActivated(test::kDemoProfile);
    test::pump();
    EXPECT_EQ(s.view.profileName, test::kDemoProfile);
    box->setEditText("Weekly");
    EXPECT_EQ(s.view.profileName, "Weekly");
    g->findChild<ui::ProfilePanel*>()->LoadProfiles();
    EXPECT_EQ(s.view.profileName, "");

    QPushButton* save = g->panels().components().btnSalvaComp();
    ASSERT_FALSE(save->styleSheet().contains("#ff0000"));
    QKeyEvent refused(QEvent::KeyPress, Qt::Key_BracketLeft, Qt::NoModifier, "[");
    QApplication::sendEvent(box->lineEdit(), &refused);
    EXPECT_FALSE(box->currentText().contains('['));
    EXPECT_TRUE(save->styleSheet().contains("#ff0000"));
}

// The coordinate readouts belong to the graph they were read on: a reload
// and the next opening start with them empty.
TEST_F(DemoPlantWindowTest, ReadoutsEmptyAtAReloadAndAtTheNextOpening) {
    GraphWindow* g = test::openGraphFromMenu();
    ASSERT_NE(g, nullptr);
    ui::CoordLegend& legend = g->panels().coordLegend();
    auto fill = [&] {
        for (const ui::Readout* r : {&legend.Leyenda(), &legend.frameIniPoint(), &legend.frameMeter()})
            for (QLabel* l : {r->x, r->y[0], r->y[1], r->y[2], r->y[3]}) l->setText("10/03/26 11:00");
    };
    auto empty = [&] {
        QStringList left;
        for (const ui::Readout* r : {&legend.Leyenda(), &legend.frameIniPoint(), &legend.frameMeter()})
            for (QLabel* l : {r->x, r->y[0], r->y[1], r->y[2], r->y[3]})
                if (!l->text().isEmpty()) left << l->objectName();
        return left;
    };
    fill();
    g->periodPanel().btnRefreshAll_Click();
    test::pump();
    EXPECT_EQ(empty(), QStringList());
    fill();
    g->MiBtn_Click(0);
    test::pump();
    ASSERT_EQ(test::openGraphFromMenu(), g);
    EXPECT_EQ(empty(), QStringList());
}

// A /GX start without the header (the graph embedded in another program's
// window) in the sizes callers give it: the graph ends above the digital
// lanes, so the lanes cover neither the plot, its curves nor its time
// labels, and the energy buttons stand between the two. Screenshots for the
// eye in <build>/screenshots, in English and in Spanish.
TEST_F(DemoPlantWindowTest, WithoutTheHeaderTheLanesStayBelowTheGraph) {
    const struct {
        int language;
        QSize size;
    } starts[] = {{44, {600, 400}}, {44, {800, 500}}, {44, {800, 600}}, {44, {1280, 1024}},
                  {34, {600, 400}}, {34, {800, 600}}, {34, {1280, 1024}}};
    for (const auto& [language, size] : starts) {
        SCOPED_TRACE(std::to_string(language) + " " + std::to_string(size.width()));
        ctx().gLanguage = qint16(language);
        ctx().gNoHeader = true;
        ctx().gGXLeft = 0;
        ctx().gGXTop = 0;
        ctx().gGXWidth = size.width() * 15;
        ctx().gGXHeight = size.height() * 15;
        GraphWindow* g = test::openGraphFromMenu();
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->size(), size);
        GraphState& s = test::stateOf(g->controller());
        g->findChild<ui::ProfilePanel*>()->txtProfile_Click(test::kDemoProfile);
        test::pump();
        ASSERT_EQ(selected(s), kAllTen);
        const ui::GraphControls& c = g->controls();
        EXPECT_FALSE(g->barraTop()->isVisible());
        EXPECT_EQ(c.Area->y(), 0);
        // The graph with its time labels (the plot's bottom margin) ends
        // above the lanes.
        EXPECT_LT(c.Area->geometry().bottom(), c.Area2->geometry().top());
        const double plotBottomPx = double(s.plot.axisRect[0][kRectY2]) / 15;
        EXPECT_LT(c.Area->y() + plotBottomPx, c.Area2->y());
        // The energy buttons stand between the graph and the lanes.
        int energyButtons = 0;
        for (const char* name : {"btnIncEner", "btnModeEner"}) {
            auto* b = g->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(b, nullptr) << name;
            energyButtons += b->isVisible();
            EXPECT_FALSE(b->geometry().intersects(c.Area->geometry())) << name;
            EXPECT_FALSE(b->geometry().intersects(c.Area2->geometry())) << name;
        }
        EXPECT_EQ(energyButtons, 2);
        const QString dir = QString::fromUtf8(TARSEL_BUILD_APPDIR) + "/../screenshots";
        QDir().mkpath(dir);
        g->grab().save(dir + QStringLiteral("/gx-noheader-%1-%2x%3.png").arg(language).arg(size.width()).arg(size.height()));
        g->MiBtn_Click(0);
        test::pump();
    }
}

}  // namespace
}  // namespace tarsel::viewer
