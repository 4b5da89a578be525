// The graph window's load without a screen: command line, settings files,
// start values and the preselection rules.
#include "platform/ini.h"
#include "support/proberowedit.h"
#include "platform/paths.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "support/shellplant.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "support/recordingview.h"
#include "viewer/orderlist.h"
#include "viewer/viewerload.h"
#include "viewerfixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class LoadTest : public ViewerFolderTest {
protected:
    void SetUp() override {
        ViewerFolderTest::SetUp();
        // A 1280 x 984 pixel work area at 15 twips per pixel.
        ctx().gWorkAreaWidth = 1280 * 15;
        ctx().gWorkAreaHeight = 984 * 15;
    }
    // Creates data/<key> and copies the default config database into it, since QFile::copy creates
    // no folders. This gives the recorder builder a database to open.
    void makePlant(const QString& key) {
        QDir().mkpath(app->path() + "/data/" + key);
        QFile::copy(app->path() + "/data/default/defaultConfig.mdb", app->path() + "/data/" + key + "/config.mdb");
    }
    // Writes config.ini with the [CONFIG] section header added before the given CRLF-separated
    // lines.
    void config(const QString& text) { app->writeFile("config.ini", ("[CONFIG]\r\n" + text).toUtf8()); }
    // A probe list as a builder leaves it.
    void probesFrom(const QStringList& captions) {
        GraphState& s = viewer.state;
        // Rows and count are kept separately. The rows are emptied, one row per caption is
        // appended with tag "probe<i>", and the count is then set to match.
        test::resizeRows(s.probes, 0);
        for (int i = 0; i < captions.size(); ++i) {
            ProbeRow r;
            r.caption = captions[i];
            r.tag = "probe" + QString::number(i);
            s.probes.append(r);
        }
        s.probes.setCount(int(s.probes.size()));
    }
    // The load as the graph window's controller runs it.
    LoadReport FormLoad(test::ControllerUnderTest& v, const LoadPlant& plant, LoadUi& ui) {
        return v.controller.load(plant, ui);
    }
    LoadReport FormLoad(test::ControllerUnderTest& v, const LoadPlant& plant) { return v.controller.load(plant); }
    // The probe list builder the load's steps up to the plant caption name.
    LoadList builderOf(test::ControllerUnderTest& v) {
        // Runs only the load's steps up to the plant caption, with an empty LoadUi, and reports
        // which builder would build the probe list without building it.
        LoadUi none;
        const LoadRun run = loadSettings(v.state, test::shellPlant(), none);
        return loadCaption(v.state, run, none);
    }
    test::ControllerUnderTest viewer;
};

TEST_F(LoadTest, CommandLinesSetPlantDeviceAndDataRoot) {
    // The folder must exist, since a /PATH naming a missing folder is refused.
    const QString dir = app->path() + "/other";
    QDir().mkpath(dir);
    struct Case {
        QString line, plant, device, path;
    } cases[] = {
        {"/GX:P1:0:0:6000:9000:NOHEADER:123", "P1", "", ""},
        {"/GRAPHIC:P1/DEV:Probe 1/PATH:" + dir, "P1", "Probe 1", dir},
        {"/GRAPHIC:P1/PATH:" + dir + "/DEV:Probe 1", "P1", "Probe 1", dir},
        {"/GRAPHIC:P1 /DEV: Probe 1  /PATH:" + dir, "P1", "Probe 1", dir},
        {"/GRAPHIC", "", "", ""},
        {"/TABLE: 77 /DEV:", "77", "", ""},
        {"/dev:x /GRAPHIC:P1", "P1", "", ""},  // "/dev" is no switch
        {"/GRAPHIC:P1 /PATH:", "P1", "", ""},
        // The plant key ends at the next "/": lower-case /dev is no switch
        // and no part of the key.
        {"/GRAPHIC:P1/dev:x", "P1", "", ""},
        {"/TABLE:P1/dev:x/PATH:" + dir, "P1", "", dir},
        {"/GX:P1:0:0:6000:9000:NOHEADER:123/x", "P1", "", ""},
    };
    for (const Case& c : cases) {
        // The context is reset for each case so each result stands alone.
        ctx().gPlantId = "before";
        ctx().gCmdDevice.clear();
        ctx().gDataPath = app->path();
        // The load's reading names the plant and writes nothing.
        const ImportedCommand imported = ImportedPlant(c.line);
        EXPECT_TRUE(imported.messages.isEmpty()) << c.line.toStdString();
        // The optional holds the plant even when it is empty, as for a bare "/GRAPHIC". Only the
        // empty command line yields no value.
        EXPECT_EQ(imported.plant, std::optional<QString>(c.plant)) << c.line.toStdString();
        EXPECT_EQ(ctx().gPlantId, "before") << c.line.toStdString();
        // The start-up applies the line to the program's settings.
        applyViewerStart(viewerStart(c.line), ctx());
        EXPECT_EQ(ctx().gPlantId, c.plant) << c.line.toStdString();
        EXPECT_EQ(ctx().gCmdDevice, c.device) << c.line.toStdString();
        EXPECT_EQ(ctx().gDataPath, c.path.isEmpty() ? app->path() : c.path) << c.line.toStdString();
    }
    // No command line: nothing changes.
    ctx().gPlantId = "keep";
    // With no command line there is no plant and no message, and the context keeps "keep".
    EXPECT_FALSE(ImportedPlant("").plant.has_value());
    EXPECT_TRUE(ImportedPlant("").messages.isEmpty());
    applyViewerStart(viewerStart(""), ctx());
    EXPECT_EQ(ctx().gPlantId, "keep");
}

TEST_F(LoadTest, PathMustNameAnExistingFolder) {
    const QString line = "/GRAPHIC:P1 /PATH:" + app->path() + "/missing";
    // One message, ending with the missing folder.
    const QStringList m = ImportedPlant(line).messages;
    ASSERT_EQ(m.size(), 1);
    EXPECT_TRUE(m[0].endsWith(app->path() + "/missing"));
    applyViewerStart(viewerStart(line), ctx());
    // The refused /PATH leaves the data root unchanged but still sets the plant.
    EXPECT_EQ(ctx().gDataPath, app->path());
    EXPECT_EQ(ctx().gPlantId, "P1");
}

// The load opens the plant its opener names (or the command line's) and
// keeps it and its data source in the state; it writes no setting of the
// program, whatever the context names.
TEST_F(LoadTest, TheLoadOpensTheOpenersPlantAndWritesNoContext) {
    const QString dir = app->path() + "/other";
    QDir().mkpath(dir);
    QDir().mkpath(app->path() + "/data/P1");
    QDir().mkpath(app->path() + "/data/P2");
    struct Case {
        QString line;
        LoadPlant opened;
        QString plant;
        DataSource source;
    } cases[] = {
        {"", {"P2", DataSource::Ts1000}, "P2", DataSource::Ts1000},
        {"", {"P2", DataSource::Krvt}, "P2", DataSource::Krvt},
        {"/GRAPHIC:P1 /DEV:Probe 1 /PATH:" + dir, {"P2", DataSource::Ts1000}, "P1", DataSource::Ts1000},
    };
    for (const Case& c : cases) {
        // Seeds context values the load must leave alone. The mode text differs from every source
        // the cases expect, so the source can only come from the opener.
        ctx().gPlantId = "A";
        ctx().gMode = "MINARO";
        ctx().gCmdDevice.clear();
        ctx().gDataPath = app->path();
        setCommandLine(c.line);
        // In the third case the command line's plant P1 wins over the opener's P2, but the data
        // source still comes from the opener.
        const LoadReport r = FormLoad(viewer, c.opened);
        EXPECT_FALSE(r.plantRefused) << c.line.toStdString();
        EXPECT_EQ(viewer.state.plantData.plantId, c.plant) << c.line.toStdString();
        EXPECT_EQ(viewer.state.plantData.dataSource, c.source) << c.line.toStdString();
        EXPECT_EQ(ctx().gPlantId, "A") << c.line.toStdString();
        EXPECT_EQ(ctx().gMode, "MINARO") << c.line.toStdString();
        EXPECT_EQ(ctx().gCmdDevice, "") << c.line.toStdString();
        EXPECT_EQ(ctx().gDataPath, app->path()) << c.line.toStdString();
    }
}

TEST_F(LoadTest, AxisSettingForms) {
    struct Case {
        QString value, sep;
        AxisSettingResult result;
        float mn, mx, inc;
        QString minText, incText;
    } cases[] = {
        {"", ".", AxisSettingResult::Defaults, -50, 50, 5, "-50", "5"},
        {"-20|80|10", ".", AxisSettingResult::Applied, -20, 80, 10, "-20", "10"},
        {"-20|80", ".", AxisSettingResult::Defaults, -50, 50, 5, "-50", "5"},
        {"-20|80|10|4", ".", AxisSettingResult::Defaults, -50, 50, 5, "-50", "5"},
        {"-20|80|2,5", ".", AxisSettingResult::Applied, -20, 80, 2, "-20", "2"},
        {"-20|80|2.5", ".", AxisSettingResult::Applied, -20, 80, 2.5f, "-20", "2.5"},
        {"-2,5|80|x", ",", AxisSettingResult::Applied, -2.5f, 80, 0, "-2,5", "0"},
        {"low|80|10", ".", AxisSettingResult::Invalid, -50, 50, 5, "-50", "5"},
        {"-20|high|10", ".", AxisSettingResult::Invalid, -50, 50, 5, "-50", "5"},
        {"-20|1e999|10", ".", AxisSettingResult::Invalid, -50, 50, 5, "-50", "5"},
    };
    for (const Case& c : cases) {
        AxisSetting a;
        // The out-parameter is filled even for Defaults and Invalid, with the default values.
        EXPECT_EQ(parseAxisSetting(c.value, c.sep, &a), c.result) << c.value.toStdString();
        EXPECT_FLOAT_EQ(a.min, c.mn) << c.value.toStdString();
        EXPECT_FLOAT_EQ(a.max, c.mx) << c.value.toStdString();
        EXPECT_FLOAT_EQ(a.inc, c.inc) << c.value.toStdString();
        EXPECT_EQ(a.minText, c.minText) << c.value.toStdString();
        EXPECT_EQ(a.incText, c.incText) << c.value.toStdString();
    }
}

TEST_F(LoadTest, OrderStringNumbersTheLines) {
    // Each entry gets a three-digit index and pipes around it. An empty list gives an empty
    // string.
    EXPECT_EQ(buildOrderList({"A", "B", "C"}), "000|A|001|B|002|C|");
    EXPECT_EQ(buildOrderList({}), "");
    app->writeFile("Orderby.ini", "A\r\nB\r\n\r\nC\r\n");
    // A blank line in the file keeps its number with an empty entry, so C becomes 003.
    EXPECT_EQ(buildOrderList(readOrderFile(app->path() + "/Orderby.ini")), "000|A|001|B|002||003|C|");
    QStringList many;
    for (int i = 0; i < 1001; ++i) many << "x";
    // The index wraps after 999: entry 1000 is numbered 000.
    EXPECT_TRUE(buildOrderList(many).endsWith("999|x|000|x|"));  // three digits, as numbered
}

TEST_F(LoadTest, DeviceMatch) {
    struct Case {
        const char* caption;
        const char* device;
        bool match;
    } cases[] = {
        {"Probe 1", "Probe 1", true},      {"Probe 1 [°C]", "probe 1", true}, {"  PROBE 1  ", " Probe 1 ", true},
        {"Probe 10", "Probe 1", false},     {"Probe 1", "", false},           {"", "", false},
        {"Room [A] [B]", "room", true},     {"Probe 1x [C]", "Probe 1", false},
    };
    for (const Case& c : cases) EXPECT_EQ(deviceMatches(c.caption, c.device), c.match) << c.caption << "/" << c.device;
}

TEST_F(LoadTest, FixedFiltersCountRoundsAndStopsAtTheLimit) {
    // A missing file gives an empty list.
    EXPECT_TRUE(readFixedFilters(app->path() + "/fixedfiltres.ini").entries.isEmpty());
    // num rounds half to even: 2.5 gives two entries and 3.5 gives four, although only keys 1 to 3
    // exist. The cache is cleared after each rewrite so the new file is read.
    app->writeFile("fixedfiltres.ini", "[FILTRES]\r\nnum=2.5\r\n1=A\r\n2=B\r\n3=C\r\n");
    ini::clearCache();
    EXPECT_EQ(readFixedFilters(app->path() + "/fixedfiltres.ini").entries, (QStringList{"A", "B"}));
    app->writeFile("fixedfiltres.ini", "[FILTRES]\r\nnum=3.5\r\n1=A\r\n2=B\r\n3=C\r\n");
    ini::clearCache();
    EXPECT_EQ(readFixedFilters(app->path() + "/fixedfiltres.ini").entries.size(), 4);
    // num=1500 is cut to 1000 entries and flagged as cut.
    app->writeFile("fixedfiltres.ini", "[FILTRES]\r\nnum=1500\r\n1=A\r\n");
    ini::clearCache();
    const FixedFilterList many = readFixedFilters(app->path() + "/fixedfiltres.ini");
    EXPECT_EQ(many.entries.size(), 1000);
    EXPECT_TRUE(many.cut);
}

TEST_F(LoadTest, FreshPlantGetsTheStartValues) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    // Values left from an earlier opening that the load resets.
    viewer.state.period.setPf(7, viewer.state.period.pfTo());
    viewer.state.view.xAxisOrigin = 3;
    viewer.state.period.setZoomRange("2024/01/01 00:00:00", viewer.state.period.zoomToText());
    viewer.state.plantData.orderList = "000|old|";
    viewer.state.viewMode = ViewMode::Table;  // not reset by the load
    const LoadReport r = FormLoad(viewer, test::shellPlant());
    const GraphState& s = viewer.state;
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join("; ").toStdString();
    // The start values: the whole pf range, x origin 999, 13 x divisions, zoom off and no order
    // list, since there is no Orderby.ini.
    EXPECT_EQ(s.period.pfFrom(), 0);
    EXPECT_EQ(s.period.pfTo(), 999999999);
    EXPECT_EQ(s.view.xAxisOrigin, 999);
    EXPECT_EQ(s.view.coordLegendOn, 2);
    EXPECT_EQ(s.view.xDivisions, 13);
    EXPECT_TRUE(s.period.continuityPending());
    EXPECT_FALSE(s.zoomMode);
    EXPECT_EQ(s.period.zoomFromText(), "");
    EXPECT_EQ(s.plantData.orderList, "");
    EXPECT_EQ(s.viewMode, ViewMode::Table);
    // With no axis setting in config.ini, every axis gets -50/50/5.
    for (int k = 0; k < kMaxAxes; ++k) {
        EXPECT_EQ(s.axisMin(k), -50);
        EXPECT_EQ(s.axisMax(k), 50);
        EXPECT_EQ(s.axisInc(k), 5);
    }
    EXPECT_TRUE(s.plantData.hasConfig);
    // The default database leaves a count of 1, and no row is clicked.
    EXPECT_EQ(s.probes.count(), 1);
    // The empty list selects nothing (no template row is clicked).
    EXPECT_TRUE(r.clickedRows.empty());
    EXPECT_EQ(s.window.graphSize, "MAX");
    EXPECT_EQ(s.setup.quickSelList.size(), 5);
    // The caption is the key and a colon; plants.lst gives nothing after it here.
    EXPECT_EQ(s.setup.plantCaption, "P1:");
}

// A load of another plant starts from the default view: nothing of the
// last plant's view (its profile's title, reference lines, legend place,
// order list, grids, settings panel marks) carries over.
TEST_F(LoadTest, AnotherPlantStartsFromTheDefaultView) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    GraphState& s = viewer.state;
    // Fills every part of the view that a previous plant or profile could have set.
    s.view.graphTitle = "Freezer line 2";
    s.view.refOn = {true, true};
    s.view.refValue = {-18.f, 4.f};
    s.view.legendX = 5200;
    s.view.legendY = 900;
    s.view.xGrid = s.view.yGrid = false;
    s.plantData.orderBy = 3;
    s.view.showDataPoints = true;
    s.view.axisOffset = {1.f, 2.f, 3.f, 4.f};
    s.view.xStepMinutes = 30;
    s.probes.setSelectionString("AIR|255|;");
    s.view.profileName = "Night shift";
    FormLoad(viewer, test::shellPlant());
    // A fresh GraphState provides the defaults to compare against, so the test doesn't restate
    // them.
    const GraphState fresh;
    EXPECT_EQ(s.view.graphTitle, "");
    EXPECT_EQ(s.view.refOn, fresh.view.refOn);
    EXPECT_EQ(s.view.refValue, fresh.view.refValue);
    EXPECT_EQ(s.view.legendX, 0);
    EXPECT_EQ(s.view.legendY, 0);
    EXPECT_EQ(s.view.xGrid, fresh.view.xGrid);
    EXPECT_EQ(s.view.yGrid, fresh.view.yGrid);
    EXPECT_EQ(s.plantData.orderBy, 0);
    EXPECT_FALSE(s.view.showDataPoints);
    EXPECT_EQ(s.view.axisOffset, fresh.view.axisOffset);
    EXPECT_EQ(s.view.xStepMinutes, 0);
    EXPECT_EQ(s.probes.selectionString(), "");
    EXPECT_EQ(s.view.profileName, "");
}

TEST_F(LoadTest, SettingsFilesShapeTheLoad) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    // gAllowDelete turns into setup.deleteEnabled. Config gives the axes, two setup flags and the
    // quick-selection text "TODAY".
    ctx().gAllowDelete = true;
    config("axis=-20|80|10\r\nmaximizalab=1\r\nmoveform=1\r\nCalcIniDate=TODAY\r\n");
    app->writeFile("Orderby.ini", "A\r\nB\r\nC\r\n");
    app->writeFile("data/components.ini", "[COMPONENTS]\r\nnum=0\r\n");
    // info.ini gives the gas. plants.lst gives the plant name, which the caption keeps with its
    // markup as written.
    app->writeFile("data/P1/info.ini", "[INFO]\r\ngas=R404A\r\n");
    app->writeFile("data/plants.lst", "[P1]\r\nplantName=Cold room <b>1</b>\r\n");
    LoadUi ui;
    // The handle the window reports is stored in default.ini under [DEFAULT] HWND. ui.at records
    // each load point in the order the load reaches it.
    ui.windowHandle = [] { return qint64(4242); };
    QList<LoadPoint> points;
    ui.at = [&points](LoadPoint p) { points << p; };
    const LoadReport r = FormLoad(viewer, test::shellPlant(), ui);
    const GraphState& s = viewer.state;
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_EQ(s.axisMin(3), -20);
    EXPECT_EQ(s.axisMax(0), 80);
    EXPECT_EQ(s.axisInc(2), 10);
    EXPECT_EQ(s.axisTexts(1).max, "80");
    EXPECT_EQ(s.plantData.orderList, "000|A|001|B|002|C|");
    {
        LoadUi none;
        // loadSettings on a separate state returns the gas the load asks for, without a full load.
        GraphState other;
        EXPECT_EQ(loadSettings(other, test::shellPlant(), none).gas, "R404A");  // the refrigerant the load asks for
    }
    EXPECT_TRUE(s.setup.maximizeLabEnabled);
    EXPECT_TRUE(s.setup.moveFormEnabled);
    // components.ini with num=0 still enables components.
    EXPECT_TRUE(s.setup.componentsEnabled);
    EXPECT_TRUE(s.setup.deleteEnabled);
    EXPECT_EQ(s.period.quickSelText(), "TODAY");
    // Six quick-selection entries here against five in the fresh load, the last being "6-Auto
    // Lab".
    ASSERT_EQ(s.setup.quickSelList.size(), 6);
    EXPECT_EQ(s.setup.quickSelList.last(), "6-Auto Lab");
    EXPECT_EQ(s.setup.plantCaption, "P1:Cold room <b>1</b>");
    EXPECT_EQ(ini::read(app->path() + "/default.ini", "DEFAULT", "HWND"), "4242");
    using P = LoadPoint;
    // The full order of load points, from the search box to the window being shown.
    EXPECT_EQ(points, (QList<LoadPoint>{P::SearchBox, P::Palette, P::Panels, P::Hidden, P::MinaroRowFont, P::Geometry,
                                        P::Texts, P::AxisBoxes, P::HeaderBar, P::PlantCaption, P::GridColumn,
                                        P::SelectorHidden, P::SelectorShown, P::Highlights, P::ButtonBar,
                                        P::QuickSelection, P::Shown}));
}

TEST_F(LoadTest, BrokenSettingsDoNotStopTheLoad) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    // Two broken settings: an axis min that is no number, and a fixed-filter count above the
    // limit.
    config("axis=low|80|10\r\n");
    app->writeFile("fixedfiltres.ini", "[FILTRES]\r\nnum=1001\r\n");
    // The recording view counts the calls the controller makes. It is detached before the checks
    // so it is not used after the load.
    test::RecordingView view(viewer.state);
    viewer.controller.attach(&view);
    const LoadReport r = FormLoad(viewer, test::shellPlant());
    viewer.controller.detach(&view);
    const bool painted = view.count("repaintGraph") > 0;
    // One message per broken setting. The axes fall back to their defaults and the filters stop at
    // 1000.
    EXPECT_EQ(r.messages.size(), 2);
    EXPECT_EQ(viewer.state.axisMin(0), -50);
    EXPECT_EQ(viewer.state.plantData.fixedFilterCount, 1000);
    EXPECT_TRUE(painted);  // the load went on to the end
}

TEST_F(LoadTest, RefusedPlantKeyOpensNothingAndSaysSo) {
    makePlant("P1");
    // Empty, parent, slash-containing and "]"-containing keys are all refused. No builder is
    // chosen, one message is given, no config is read and the count stays 1.
    for (const QString& key : {QString(""), QString(".."), QString("a/b"), QString("x]y")}) {
        ctx().gPlantId = key;
        EXPECT_EQ(builderOf(viewer), LoadList::None) << key.toStdString();
        const LoadReport r = FormLoad(viewer, test::shellPlant());
        EXPECT_TRUE(r.plantRefused) << key.toStdString();
        EXPECT_EQ(r.messages.size(), 1) << key.toStdString();
        EXPECT_FALSE(viewer.state.plantData.hasConfig);
        EXPECT_EQ(viewer.state.probes.count(), 1);
    }
    // The same from the command line.
    setCommandLine("/GRAPHIC:../P1");
    EXPECT_TRUE(FormLoad(viewer, test::shellPlant()).plantRefused);
}

// The load's rules on the list a builder left: the single probe shown at
// once, the /DEV rows. (The controller's test runs them in a whole load:
// the clicks, the reload and the legend that follow.)
TEST_F(LoadTest, ProbeListRulesAfterTheBuild) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    GraphState& s = viewer.state;
    LoadRun run;

    // One probe: selected and drawn without a click.
    probesFrom({"Room"});
    // A single probe is shown without a click.
    EXPECT_TRUE(showsOnlyProbe(s, run));

    // A configuration without probes leaves the selector's template row
    // alone: nothing is clicked.
    s.probes.setRows(ProbeList::Rows(1));
    s.probes.setCount(0);
    LoadUi none;
    loadListBuilt(s, run, none);
    EXPECT_TRUE(run.noProbe);
    EXPECT_EQ(s.probes.count(), 1);
    EXPECT_FALSE(showsOnlyProbe(s, run));
    run.noProbe = false;

    // /DEV: every row of that name.
    probesFrom({"Room [°C]", "Door", "room"});
    // Rows 0 and 2 match: the caption's bracketed unit is dropped, and case and blanks are
    // ignored.
    EXPECT_EQ(deviceRows(s, " ROOM "), (std::vector<int>{0, 2}));
    // /DEV naming the only probe: selected once, not clicked off again by
    // the single-probe rule.
    probesFrom({"Room"});
    EXPECT_EQ(deviceRows(s, "room"), std::vector<int>{0});
    // Once row 0 has a colour, showsOnlyProbe is false, so the single-probe rule doesn't click it
    // off again.
    s.probes.setColour(0, 255);
    EXPECT_FALSE(showsOnlyProbe(s, run));
    // No match, no name: nothing selected.
    probesFrom({"Room [°C]", "Door", "room"});
    EXPECT_TRUE(deviceRows(s, "Cellar").empty());
    EXPECT_TRUE(deviceRows(s, "  ").empty());

    // Without config.mdb no builder runs and nothing is selected; the load
    // says so once.
    QFile::remove(app->path() + "/data/P1/config.mdb");
    EXPECT_EQ(builderOf(viewer), LoadList::None);
    const LoadReport r = FormLoad(viewer, test::shellPlant());
    EXPECT_FALSE(viewer.state.plantData.hasConfig);
    EXPECT_TRUE(r.clickedRows.empty());
    ASSERT_EQ(r.messages.size(), 1) << r.messages.join("\n").toStdString();
    EXPECT_TRUE(r.messages[0].startsWith("config.mdb: ")) << r.messages[0].toStdString();
    EXPECT_EQ(viewer.state.probes.count(), 1);
}

TEST_F(LoadTest, ConfigDatabaseThatIsNoDatabase) {
    makePlant("P1");
    // A file that is no database gives the same single message and no config.
    app->writeFile("data/P1/config.mdb", "garbage");
    ctx().gPlantId = "P1";
    const LoadReport r = FormLoad(viewer, test::shellPlant());
    EXPECT_FALSE(viewer.state.plantData.hasConfig);
    EXPECT_EQ(r.messages.size(), 1);
}

TEST_F(LoadTest, ModesChooseTheProbeListBuilder) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    // A mode that chooses no builder shows the search box and reads no config database.
    ctx().gMode = "MINARO";
    EXPECT_EQ(builderOf(viewer), LoadList::None);
    FormLoad(viewer, test::shellPlant());
    EXPECT_TRUE(viewer.state.setup.searchBoxShown);
    EXPECT_FALSE(viewer.state.plantData.hasConfig);
    ctx().gMode = "ZHQ";
    // The supervisor mode reads the plant name from CONTROLZHQ.INI in the second path folder and
    // hides the search box.
    QDir().mkpath(app->path() + "/zhq1");
    QDir().mkpath(app->path() + "/zhq2");
    app->writeFile("zhq2/CONTROLZHQ.INI", "[PLANTS]\r\nP1=Supermarket\r\n");
    config("pathNames=" + app->path() + "/zhq1\r\npathNames2=" + app->path() + "/zhq2\r\n");
    EXPECT_EQ(builderOf(viewer), LoadList::Supervisor);
    FormLoad(viewer, test::shellPlant());
    EXPECT_EQ(viewer.state.setup.plantCaption, "P1:Supermarket");
    EXPECT_FALSE(viewer.state.setup.searchBoxShown);
    // The recorder mode opens config.mdb again.
    ctx().gMode = "KRVT";
    EXPECT_EQ(builderOf(viewer), LoadList::Recorder);
    FormLoad(viewer, test::shellPlant());
    EXPECT_TRUE(viewer.state.plantData.hasConfig);
}

TEST_F(LoadTest, ScreenSizeModes) {
    AppContext c;
    c.gWorkAreaWidth = 12000;
    c.gWorkAreaHeight = 9000;
    c.gGXLeft = 100;
    c.gGXTop = 200;
    c.gGXWidth = 9000;
    c.gGXHeight = 6000;
    // "MAX" is the work area and "MIN" is the /GX rectangle. The "LAB" type takes 500 off the
    // "MAX" height: 9000 becomes 8500.
    EXPECT_EQ(screenSizeRect("MAX", c), QRect(0, 0, 12000, 9000));
    EXPECT_EQ(screenSizeRect("MIN", c), QRect(100, 200, 9000, 6000));
    c.gType = "LAB";
    EXPECT_EQ(screenSizeRect("MAX", c), QRect(0, 0, 12000, 8500));
    // A /GX start with NOHEADER takes the small geometry.
    ctx().gNoHeader = true;
    ctx().gPlantId = "P1";
    makePlant("P1");
    LoadUi ui;
    ctx().gGXWidth = 9000;
    FormLoad(viewer, test::shellPlant(), ui);
    EXPECT_EQ(viewer.state.window.graphSize, "MIN");
    EXPECT_EQ(ui.geometry.width(), 9000);
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

TEST(ViewerLoadCommand, FreshPlantPrintsTheStartValues) {
    test::TempAppDir app;
    QDir().mkpath(app.path() + "/root/data/P1");
    QFile::copy(app.path() + "/data/default/defaultConfig.mdb", app.path() + "/root/data/P1/config.mdb");
    QString out;
    // The command prints key=value lines and returns 0 when the load succeeds. The output is shown
    // if it fails.
    ASSERT_EQ(test::runTarselctl(app.path(), {"viewer-load", "P1", "--data", app.path() + "/root"}, &out), 0) << out.toStdString();
    const QStringList lines = out.split('\n');
    for (const char* want : {"pfFrom=0", "pfTo=999999999", "xAxisOrigin=999", "axisMin(0)=-50",
                             "axisMax(3)=50", "axisInc(2)=5", "numProbes=1", "gPlantId=P1", "xDivisions=13"})
        EXPECT_TRUE(lines.contains(want)) << want << "\n" << out.toStdString();
    EXPECT_TRUE(lines.contains("dbConfig=" + app.path() + "/root/data/P1/config.mdb")) << out.toStdString();
    // A command line's plant goes through the same check (the key ends at
    // the next "/": "..").
    EXPECT_EQ(test::runTarselctl(app.path(), {"viewer-load", "P1", "--cmdline", "/GRAPHIC:../x"}, &out), 1);
    EXPECT_TRUE(out.split('\n').contains("gPlantId=..")) << out.toStdString();
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

TEST(ViewerLoadCommand, TakesTheStoredDefaultPeriod) {
    test::TempAppDir app;
    QDir().mkpath(app.path() + "/root/data/P1");
    QFile::copy(app.path() + "/data/default/defaultConfig.mdb", app.path() + "/root/data/P1/config.mdb");
    // default.ini holds a stored period. The load prints it as txtFrom and txtTo even with a
    // QuickSel value also stored.
    app.writeFile("default.ini", "[DEFAULT]\r\nTableFROM=2024/02/01 06:00\r\nTableTO=2024/02/03 07:45\r\nQuickSel=5\r\n");
    QString out;
    ASSERT_EQ(test::runTarselctl(app.path(), {"viewer-load", "P1", "--data", app.path() + "/root"}, &out), 0);
    const QStringList lines = out.split('\n');
    EXPECT_TRUE(lines.contains("txtFrom=2024/02/01 06:00")) << out.toStdString();
    EXPECT_TRUE(lines.contains("txtTo=2024/02/03 07:45")) << out.toStdString();
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// A configuration database that can't be opened is named and ends the
// load non-zero, as every viewer command ends when a file can't be read.
TEST(ViewerLoadCommand, AnUnreadableConfigDatabaseEndsNonZero) {
    test::TempAppDir app;
    // A 4096-byte file that is no database.
    app.writeFile("root/data/P1/config.mdb", QByteArray(4096, 'x'));
    QString out, errors;
    EXPECT_EQ(test::runTarselctlCapturing(app.path(), {"viewer-load", "P1", "--data", app.path() + "/root"}, &out,
                                          &errors),
              1);
    // The error output names the full path of the database.
    EXPECT_TRUE(errors.contains(app.path() + "/root/data/P1/config.mdb")) << errors.toStdString();
}

}  // namespace
}  // namespace tarsel::viewer

namespace tarsel::viewer {
namespace {

// Puts a loop of two links (name -> name.loop -> name) in place of `path`.
void putLinkLoop(const QString& path) {
    // QFile::link first makes path a link to path.loop, then path.loop a link back to path, which
    // closes the loop. The cache is cleared so no earlier read of the file is used.
    QFile::remove(path);
    ASSERT_TRUE(QFile::link(path + ".loop", path));
    ASSERT_TRUE(QFile::link(path, path + ".loop"));
    ini::clearCache();
}

// The graph window's side files are read as every settings file is: a
// loop of links in place of one is named (and the list stays empty),
// never taken for a missing file without a word.
TEST_F(LoadTest, ALoopOfLinksInPlaceOfASideFileIsNamed) {
    makePlant("P1");
    ctx().gPlantId = "P1";
    const struct {
        const char* file;
        std::function<void()> read;
    } cases[] = {
        {"Orderby.ini",
         [&] {
             // orderBy picks the file CargaOrderby reads: 0 reads Orderby.ini and 3 reads
             // Orderby3.ini.
             viewer.state.plantData.orderBy = 0;
             CargaOrderby(viewer.state);
         }},
        {"Orderby3.ini",
         [&] {
             viewer.state.plantData.orderBy = 3;
             CargaOrderby(viewer.state);
         }},
        {"fixedfiltres.ini", [&] { EXPECT_TRUE(readFixedFilters(app->path() + "/fixedfiltres.ini").entries.isEmpty()); }},
        // The window's load reads both of its own.
        {"Orderby.ini", [&] { FormLoad(viewer, test::shellPlant()); }},
        {"fixedfiltres.ini", [&] { FormLoad(viewer, test::shellPlant()); }},
        {"data/components.ini", [&] { FormLoad(viewer, test::shellPlant()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = app->path() + "/" + c.file;
        putLinkLoop(path);
        // Drains entries left by earlier cases, so the check below sees only this read.
        ini::takeUnreadableFiles();
        // Seeded so the check can show that an unreadable order file empties the list.
        viewer.state.plantData.orderList = "000|old|";
        c.read();
        // The file is named with native separators and the words "a loop of links".
        EXPECT_TRUE(ini::takeUnreadableFiles().contains(QDir::toNativeSeparators(path) + ": a loop of links"));
        if (QString(c.file).startsWith("Orderby")) {
            EXPECT_EQ(viewer.state.plantData.orderList, "");
        }
        // Both links are removed so a later case on the same file starts again from nothing.
        QFile::remove(path);
        QFile::remove(path + ".loop");
    }
}

TEST(ViewerLoadCommand, ALoopOfLinksInPlaceOfASideFileEndsNonZeroNamingIt) {
    for (const char* file : {"Orderby.ini", "fixedfiltres.ini"}) {
        SCOPED_TRACE(file);
        // A fresh folder for each file, so only that file is a loop. The command ends with 1 and
        // names the file on its error output.
        test::TempAppDir app;
        QDir().mkpath(app.path() + "/root/data/P1");
        QFile::copy(app.path() + "/data/default/defaultConfig.mdb", app.path() + "/root/data/P1/config.mdb");
        putLinkLoop(app.path() + "/" + file);
        QString out, errors;
        EXPECT_EQ(test::runTarselctlCapturing(app.path(), {"viewer-load", "P1", "--data", app.path() + "/root"}, &out,
                                              &errors),
                  1);
        EXPECT_TRUE(errors.contains(QString(file) + ": a loop of links")) << errors.toStdString();
    }
}

}  // namespace
}  // namespace tarsel::viewer
