// The graph window controller's contract, command by command, on a plant
// with probe files and a recording view in place of the window: what the
// state holds after each command and what the view was told. Whatever a
// command changes of the period or the axes, the view is told and shows
// the state's last; every selection change and every reload leaves the table
// due, so the next showing, print or export builds it with every probe.
#include "graphwindow/graphcontroller.h"

#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "support/appenv.h"
#include "support/msgrecorder.h"
#include "support/probefixtures.h"
#include "support/proberowedit.h"
#include "support/recordingview.h"
#include "support/sampleplant.h"
#include "support/shellplant.h"
#include "support/testenv.h"
#include "viewer/period.h"
#include "viewer/profiles.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace tarsel::viewer {
namespace {

// Registers the test application environment during static initialisation; the variable exists
// only for that side effect.
[[maybe_unused]] const bool env = test::addAppEnvironment("graphwindow_controller_tests", test::AppKind::Gui);

// All times are in March 2024, UTC. SetUp fixes "now" at at(1, 12, 0).
QDateTime at(int d, int h, int mi) { return QDateTime(QDate(2024, 3, d), QTime(h, mi), Qt::UTC); }

class ControllerTest : public ::testing::Test {
public:
    // Builds one plant, 123, with four probes and samples at 10:00 to 10:02 on 1 March. The
    // context is saved first and restored in TearDown.
    void SetUp() override {
        app = std::make_unique<test::TempAppDir>();
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=North store\r\n");
        saved = ctx();
        ctx() = loadContext(app->path());
        ctx().gPlantId = "123";
        ctx().gEnergyEnabled = true;
        setMessagePresenter(boxes);
        // With now fixed at 1 March 12:00, the quick selections resolve to known dates, for
        // example the last day starts on 29 February 12:00.
        setFixedNow(at(1, 12, 0));
        using test::ConfigRow;
        ASSERT_FALSE(test::makeConfigDb(app->path(), "123",
                                        {{ConfigRow::Analog, "2024-03-01 00:00:00", "Room", "1", "C", true, {}},
                                         {ConfigRow::Analog, "2024-03-01 00:00:00", "Air", "0", "C", true, {}},
                                         {ConfigRow::Analog, "2024-03-01 00:00:00", "Meter", "2", "kWh", true, {}},
                                         {ConfigRow::Digital, "2024-03-01 00:00:00", "Door", "1", "D", true, {}}})
                         .isEmpty());
        // Each analog probe gets two samples inside the 08:00 to 11:30 period that loaded() sets;
        // the digital probe gets one at 10:01.
        for (const char* tag : {"probe0", "probe1", "probe2"}) {
            sample(tag, "2024-03-01 10:00:00", 4.5);
            sample(tag, "2024-03-01 10:02:00", 5.5);
        }
        sample("digit1", "2024-03-01 10:01:00", 1);
        c.controller.attach(&view);
    }
    void TearDown() override {
        // Detaches first, so the view is gone before the context it may read from is restored.
        c.controller.detach(&view);
        setFixedNow(QDateTime());
        setMessagePresenter(nullptr);
        ctx() = saved;
    }
    void sample(const QString& tag, const QString& date, const QVariant& value) {
        // On a tag's first sample, the default database for its kind is copied in. Tags starting
        // with "digit" get the digital one. The copy is then made owner-writable before the
        // insert.
        const QString file = app->path() + "/data/123/" + tag + ".mdb";
        if (!QFile::exists(file)) {
            const QString kind = tag.startsWith("digit") ? "defaultDigit" : "defaultprobe";
            ASSERT_TRUE(QFile::copy(app->path() + "/data/default/" + kind + ".mdb", file));
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        test::SamplePlant::exec(file, "INSERT INTO data (date, value, PF) VALUES (?, ?, 0)", {date, value});
    }
    int row(const QString& caption) const {
        const GraphState& s = c.state;
        for (int i = 0; i < s.probes.count(); ++i)
            if (s.probes[size_t(i)].caption.trimmed() == caption) return i;
        return -1;
    }
    // Selects the probe as a click on its swatch does (when not selected).
    void select(const QString& caption) {
        const int r = row(caption);
        ASSERT_GE(r, 0) << caption.toStdString();
        // A swatch click toggles the probe, so it is clicked only when the probe is off; select()
        // never deselects.
        if (!c.state.probes[size_t(r)].selected()) c.controller.swatchClick(r);
    }
    // The loaded plant, every probe off, the period 1 March 08:00 to 11:30,
    // the table built and current, nothing told yet.
    void loaded() {
        c.controller.load(test::shellPlant());
        ASSERT_EQ(c.state.probes.count(), 4) << boxes->texts().join("\n").toStdString();
        // White marks a probe as off, so every probe starts unselected.
        test::changeRows(c.state.probes, [](ProbeRow& p) { p.colour = kWhite; });
        c.state.period.setFrom(tarsel::period::PeriodBox::of(at(1, 8, 0)));
        c.state.period.setTo(tarsel::period::PeriodBox::of(at(1, 11, 30)));
        // Clears the table-due and reload-pending flags, so each command's expected flags come
        // from that command alone.
        c.state.probes.setTableStale(false);
        c.state.period.setRefreshPending(false);
        // Drops the calls that loading made, so only a command's own calls are checked.
        view.clear();
    }

    std::unique_ptr<test::TempAppDir> app;
    AppContext saved;
    std::shared_ptr<test::LineRecorder> boxes = std::make_shared<test::LineRecorder>();
    test::ControllerUnderTest c;
    // Members are built in declaration order, so c exists before view takes a reference to its
    // state.
    test::RecordingView view{c.state};
};

// One command: the state before it, the command, and what it leaves.
struct Command {
    const char* name;
    // before runs after loaded(); its view calls are then cleared and do not count.
    std::function<void(ControllerTest&)> before;   // after loaded()
    std::function<void(ControllerTest&)> run;
    // told is matched as a subsequence of the view's calls. stale and pending are checked only
    // when set, and check runs last.
    QStringList told;                              // view calls, in this order (others may lie between);
                                                   // showPeriod is checked for every command below
    std::optional<bool> stale;                     // the table due afterwards
    std::optional<bool> pending;                   // the reload pending afterwards
    std::function<void(ControllerTest&)> check;    // further facts of the state
};

// The calls of `told` appear in `calls` in this order.
bool inOrder(const QStringList& told, const QStringList& calls) {
    // Walks the calls once and advances on each call equal to the next expected one. For example,
    // told {a, b} matches calls {a, x, b} but not {b, a}. An empty told always matches.
    int at = 0;
    for (const QString& call : calls)
        if (at < told.size() && call == told[at]) ++at;
    return at == told.size();
}

TEST_F(ControllerTest, EachCommandLeavesTheStateAndTellsTheView) {
    GraphController& g = c.controller;
    // No-op used for commands that need no preparation or no extra check.
    const auto nothing = [](ControllerTest&) {};
    // The pair of calls every full reload makes on the view.
    const QStringList reload{"clearReadouts", "repaintGraph"};
    const std::vector<Command> commands = {
        {"load", nothing, [](ControllerTest& t) { t.c.controller.load(test::shellPlant()); },
         {"clearReadouts", "LoadProfiles", "listRebuilding", "showSelection", "listRebuilt", "repaintGraph"},
         std::nullopt, std::nullopt,
         [](ControllerTest& t) {
             EXPECT_EQ(t.c.state.probes.count(), 4);
             // The plant caption joins the id and the name from plants.lst with a colon.
             EXPECT_EQ(t.c.state.setup.plantCaption, "123:North store");
         }},
        {"quick selection", nothing, [](ControllerTest& t) { t.c.controller.applyQuickSelection("2- Last day"); },
         {"listRebuilding", "showSelection", "listRebuilt"}, std::nullopt, true,
         [](ControllerTest& t) {
             // One day before the fixed now of 1 March 12:00, across the leap day of 2024.
             EXPECT_EQ(t.c.state.period.from().tag, "2024/02/29 12:00");
             EXPECT_EQ(t.c.state.period.quickSel(), "2- Last day");
         }},
        {"date picked", nothing,
         [](ControllerTest& t) { t.c.controller.pickDate(true, {"01", "03", "2024", "11", "45"}); },
         {"listRebuilding", "showSelection", "listRebuilt", "listRebuilding", "showSelection", "listRebuilt"},
         std::nullopt, true, [](ControllerTest& t) { EXPECT_EQ(t.c.state.period.to().tag, "2024/03/01 11:45"); }},
        {"date refused", nothing,
         [](ControllerTest& t) { t.c.controller.pickDate(false, {"30", "02", "2024", "11", "45"}); }, {},
         std::nullopt, true, [](ControllerTest& t) { EXPECT_EQ(t.c.state.period.from().tag, "2024/03/01 08:00"); }},
        {"reload", [](ControllerTest& t) { t.c.state.period.setRefreshPending(true); },
         [](ControllerTest& t) { EXPECT_TRUE(t.c.controller.reloadAll()); }, reload, true, false,
         [](ControllerTest& t) { EXPECT_FALSE(t.c.state.reloading); }},
        {"reload with the statistics shown", [](ControllerTest& t) { t.c.state.view.statsShown.set(true); },
         [](ControllerTest& t) { t.c.controller.reloadAll(); }, {"showStatsShown", "repaintGraph"}, true, false,
         [](ControllerTest& t) { EXPECT_FALSE(t.c.state.view.statsShown); }},
        {"reload with the table shown", [](ControllerTest& t) { t.c.state.viewMode = ViewMode::Table; },
         [](ControllerTest& t) { t.c.controller.reloadAll(); }, reload, false, false,
         [](ControllerTest& t) { t.c.state.viewMode = ViewMode::Graphic; }},
        {"reload inside a reload", [](ControllerTest& t) { t.c.state.reloading = true; },
         [](ControllerTest& t) { EXPECT_FALSE(t.c.controller.reloadAll()); }, {}, false, std::nullopt,
         [](ControllerTest& t) {
             // A reload already running refuses another, returns false and tells the view nothing.
             EXPECT_TRUE(t.view.calls.isEmpty());
             // Resets the flag, so the following commands can reload.
             t.c.state.reloading = false;
         }},
        {"energy button", [](ControllerTest& t) { t.select("Meter"); },
         [](ControllerTest& t) { t.c.controller.switchEnergyMode(); }, reload, true, false,
         [](ControllerTest& t) {
             // The reload over whole days: the boxes show them.
             EXPECT_TRUE(t.c.state.energyBarMode);
             // Energy mode widens 1 March 08:00 to 11:30 to whole days: 1 March 00:00 to 2 March
             // 00:00.
             EXPECT_EQ(t.c.state.period.from().tag, "2024/03/01 00:00");
             EXPECT_EQ(t.c.state.period.to().tag, "2024/03/02 00:00");
         }},
        {"energy probe reload", [](ControllerTest& t) { t.select("Meter"); },
         [](ControllerTest& t) { t.c.controller.reloadAll(); }, reload, true, false,
         [](ControllerTest& t) { EXPECT_EQ(t.c.state.period.from().tag, "2024/03/01 00:00"); }},
        {"range button 2",
         [](ControllerTest& t) {
             // With ranges {0, 120, 480, 0, 0}, button 2 here limits the PF range to the second
             // and third entries, 120 through 480.
             t.c.state.period.setRanges({0, 120, 480, 0, 0}, t.c.state.period.rangeVisible());
             t.c.state.period.setContinuityPending(false);  // checked already: the stretch stays
         },
         [](ControllerTest& t) { t.c.controller.rangeButton(2); }, reload, true, false,
         [](ControllerTest& t) {
             EXPECT_EQ(t.c.state.period.pfFrom(), 120);
             EXPECT_EQ(t.c.state.period.pfTo(), 480);
         }},
        {"range button 0", [](ControllerTest& t) { t.c.state.period.setPf(120, t.c.state.period.pfTo()); },
         [](ControllerTest& t) { t.c.controller.rangeButton(0); }, reload, true, false,
         [](ControllerTest& t) { EXPECT_FALSE(t.c.state.period.pfLimited()); }},
        {"timer tick", nothing, [](ControllerTest& t) { EXPECT_TRUE(t.c.controller.timerTick()); }, reload, true, false,
         nothing},
        {"redraw with a reload pending", [](ControllerTest& t) { t.c.state.period.setRefreshPending(true); },
         [](ControllerTest& t) { t.c.controller.redraw(); }, {"clearReadouts", "repaintGraph", "repaintGraph"},
         true, false, [](ControllerTest& t) { EXPECT_TRUE(t.c.state.view.autoScale); }},
        {"axes fitted (end of a zoom drag)", nothing, [](ControllerTest& t) { t.c.controller.fitAxes(); },
         {"repaintGraph"}, false, false, nothing},
        {"view settings closed with a change", [](ControllerTest& t) { t.c.state.view.viewModified = true; },
         [](ControllerTest& t) { t.c.controller.closeSettings({"Title", "", "0"}); }, reload, true, false,
         [](ControllerTest& t) {
             EXPECT_FALSE(t.c.state.view.viewModified);
             // The first of the closing texts becomes the graph title.
             EXPECT_EQ(t.c.state.view.graphTitle, "Title");
         }},
        {"view settings closed with a new axis",
         [](ControllerTest& t) {
             t.c.state.view.viewModified = true;
             // Axis 0 is set to minimum 0, maximum 10, step 3.
             t.c.state.setAxisTexts(0, {"0", "10", "3"});
         },
         [](ControllerTest& t) { t.c.controller.closeSettings({"", "", "0"}); }, {"showAxes"}, true, false,
         [](ControllerTest& t) {
             // Ten does not fall on a step of three: the axis ends at twelve.
             EXPECT_FLOAT_EQ(t.c.state.axisMax(0), 12);
             // The steps from 0 go 3, 6, 9, 12, so the maximum text is rewritten to the fitted 12
             // as well.
             EXPECT_EQ(t.c.state.axisTexts(0).max, "12");
         }},
        {"view settings panel closed with what it holds",
         [](ControllerTest& t) { t.c.controller.markSettingsChanged(); },
         [](ControllerTest& t) {
             SettingsPanelValues v;
             // Every axis reads -50 to 50 in steps of 5 except axis 1, which reads 0 to 10 in
             // steps of 3 and is fitted to 12 like axis 0 above.
             for (int k = 0; k < kMaxAxes; ++k) v.axes[size_t(k)] = {"-50", "50", "5"};
             v.axes[1] = {"0", "10", "3"};
             v.showDataPoints = true;
             v.refOn = {false, true};
             v.texts = {"", "", "0"};
             t.c.controller.closeSettingsPanel(v);
         },
         {"showAxes", "clearReadouts", "repaintGraph"}, true, false,
         [](ControllerTest& t) {
             EXPECT_FLOAT_EQ(t.c.state.axisMax(1), 12);
             EXPECT_EQ(t.c.state.axisTexts(1).max, "12");
             EXPECT_TRUE(t.c.state.view.showDataPoints);
             EXPECT_EQ(t.c.state.view.refOn, (std::array<bool, 2>{false, true}));
             EXPECT_FALSE(t.c.state.view.viewModified);
         }},
        {"energy period stepped", nothing,
         [](ControllerTest& t) {
             const int was = t.c.state.energyPeriod;
             // The label depends on the period before the step: 0 gives "1", 1 gives "24", and any
             // other value gives "0".
             EXPECT_EQ(t.c.controller.stepEnergyPeriod(), was == 0 ? "1" : was == 1 ? "24" : "0");
         },
         {}, false, false, [](ControllerTest& t) { EXPECT_TRUE(t.view.calls.isEmpty()); }},
        {"profile name typed", nothing, [](ControllerTest& t) { t.c.controller.setProfileName("Night"); }, {}, false,
         false, [](ControllerTest& t) { EXPECT_EQ(t.c.state.view.profileName, "Night"); }},
        {"window dragged by its handle", nothing,
         [](ControllerTest& t) {
             // The drag start point is kept until endWindowDrag clears the active flag.
             t.c.controller.beginWindowDrag(30, 45);
             EXPECT_TRUE(t.c.state.mouse.windowDragActive);
             EXPECT_EQ(t.c.state.mouse.windowDragX, 30);
             EXPECT_EQ(t.c.state.mouse.windowDragY, 45);
             t.c.controller.endWindowDrag();
         },
         {}, false, false, [](ControllerTest& t) { EXPECT_FALSE(t.c.state.mouse.windowDragActive); }},
        {"help mode switched on and off", nothing,
         [](ControllerTest& t) {
             // Each toggle returns the new help mode: on first, then off.
             EXPECT_TRUE(t.c.controller.toggleHelpMode());
             EXPECT_TRUE(t.c.state.window.helpMode);
             EXPECT_FALSE(t.c.controller.toggleHelpMode());
         },
         {}, false, false, [](ControllerTest& t) { EXPECT_FALSE(t.c.state.window.helpMode); }},
        {"zoom drag begun with the statistics shown",
         [](ControllerTest& t) {
             t.c.state.zoomMode = true;
             t.c.state.view.statsShown.set(true);
         },
         [](ControllerTest& t) { EXPECT_TRUE(t.c.controller.areaPress(1, 0, 100, 100).selecting); },
         {"showStatsShown"}, false, false,
         [](ControllerTest& t) {
             EXPECT_FALSE(t.c.state.view.statsShown);
             t.c.state.zoomMode = false;
         }},
        {"view settings closed unchanged", nothing, [](ControllerTest& t) { t.c.controller.closeSettings({"", "", "0"}); },
         {}, false, false, [](ControllerTest& t) { EXPECT_TRUE(t.view.calls.isEmpty()); }},
        {"profile chosen",
         [](ControllerTest& t) {
             // A profile section with from, to and quick selection; applying it moves the period
             // to 02:00 to 06:00.
             t.app->writeFile("data/123/profile.ini",
                              "[Night]\r\nfrom=2024/03/01 02:00\r\nto=2024/03/01 06:00\r\nquickSel=5- Custom period\r\n");
         },
         [](ControllerTest& t) {
             EXPECT_TRUE(t.c.controller.applyProfile(t.app->path() + "/data/123/profile.ini", "Night"));
         },
         {"repaintGraph", "pintaLeyendaCOOR", "PintaComponentes"}, true, false,
         [](ControllerTest& t) {
             EXPECT_EQ(t.c.state.period.from().tag, "2024/03/01 02:00");
             EXPECT_EQ(t.c.state.view.profileName, "Night");
         }},
        {"default profile", nothing,
         [](ControllerTest& t) { EXPECT_TRUE(t.c.controller.applyProfile(QString(), defaultProfileEntry())); },
         {"repaintGraph", "pintaLeyendaCOOR", "PintaComponentes"}, true, false, nothing},
        {"probe selected", nothing, [](ControllerTest& t) { t.select("Room"); }, {"selectionChanged"}, true,
         true, [](ControllerTest& t) { EXPECT_TRUE(t.c.state.probes[size_t(t.row("Room"))].selected()); }},
        {"energy probe selected", nothing, [](ControllerTest& t) { t.select("Meter"); },
         {"selectionChanged energy"}, true, true, nothing},
        {"probe deselected", [](ControllerTest& t) { t.c.state.probes.setColour(size_t(t.row("Air")), 255); },
         [](ControllerTest& t) { t.c.controller.swatchClick(t.row("Air")); }, {"selectionChanged"}, true,
         true, [](ControllerTest& t) { EXPECT_FALSE(t.c.state.probes[size_t(t.row("Air"))].selected()); }},
        {"swatch click with the palette open", [](ControllerTest& t) { t.view.palette = true; },
         [](ControllerTest& t) { t.c.controller.swatchClick(t.row("Room")); }, {"selectionChanged"}, true,
         true,
         [](ControllerTest& t) {
             // With the palette open, the click leaves Room unselected yet still reports a
             // selection change. The palette flag is then closed for the next command.
             EXPECT_FALSE(t.c.state.probes[size_t(t.row("Room"))].selected());
             t.view.palette = false;
         }},
        {"configuration period chosen", nothing,
         [](ControllerTest& t) { t.c.controller.chooseNetwork(t.c.state.configPeriods.chosen()); },
         {"listRebuilding", "showSelection", "listRebuilt"}, false, false,
         [](ControllerTest& t) { EXPECT_EQ(t.c.state.probes.count(), 4); }},
        {"search rebuild", nothing, [](ControllerTest& t) { t.c.controller.rebuildProbeList(); },
         {"listRebuilding", "showSelection", "listRebuilt"}, false, false, nothing},
        {"table shown", [](ControllerTest& t) { t.c.state.probes.setTableStale(true); },
         [](ControllerTest& t) { t.c.controller.ensureTable(); }, {}, false, false, nothing},
        {"statistics", nothing, [](ControllerTest& t) { t.c.controller.statistics(); }, {"Statistics"}, false, false,
         nothing},
        {"export of the graph", nothing, [](ControllerTest& t) { t.c.controller.exportView(false); }, {"ExportGraphic"},
         false, false, nothing},
        {"export of the table", nothing, [](ControllerTest& t) { t.c.controller.exportView(true); }, {"ExportTable"},
         false, false, nothing},
        {"print", nothing, [](ControllerTest& t) { t.c.controller.print(); }, {"Imprimir"}, false, false, nothing},
        {"reference values set", nothing,
         [](ControllerTest& t) {
             // Reference values, grids, axis offsets and the X origin change only the state: no
             // view call and no due table.
             t.c.controller.setRefValue(0, 3.5f);
             t.c.controller.setRefValue(1, 7.25f);
         },
         {}, false, false,
         [](ControllerTest& t) {
             EXPECT_FLOAT_EQ(t.c.state.view.refValue[0], 3.5f);
             EXPECT_FLOAT_EQ(t.c.state.view.refValue[1], 7.25f);
         }},
        {"grids switched off", nothing,
         [](ControllerTest& t) {
             t.c.controller.setGrid(true, false);
             t.c.controller.setGrid(false, false);
         },
         {}, false, false,
         [](ControllerTest& t) {
             EXPECT_FALSE(t.c.state.view.xGrid);
             EXPECT_FALSE(t.c.state.view.yGrid);
         }},
        {"axis offset and X origin", nothing,
         [](ControllerTest& t) {
             t.c.controller.setAxisOffset(2, 1.5f);
             t.c.controller.setXAxisOrigin(3);
         },
         {}, false, false,
         [](ControllerTest& t) {
             EXPECT_FLOAT_EQ(t.c.state.view.axisOffset[2], 1.5f);
             EXPECT_EQ(t.c.state.view.xAxisOrigin, 3);
         }},
        {"search typed", nothing, [](ControllerTest& t) { t.c.controller.search("Ro"); },
         {"listRebuilding", "showSelection", "listRebuilt"}, false, false,
         [](ControllerTest& t) { EXPECT_EQ(t.c.state.probes.searchText(), "Ro"); }},
        {"statistics panel opened", nothing,
         [](ControllerTest& t) { t.c.controller.openStats(8000, 4000, ReadPacing{}); }, {"showStatsShown"}, false,
         false, [](ControllerTest& t) { EXPECT_TRUE(t.c.state.view.statsShown); }},
        {"statistics panel closed", [](ControllerTest& t) { t.c.state.view.statsShown.set(true); },
         [](ControllerTest& t) { t.c.controller.closeStats(); }, {"showStatsShown"}, false, false,
         [](ControllerTest& t) { EXPECT_FALSE(t.c.state.view.statsShown); }},
    };
    // Every command starts from a freshly loaded plant, so no command depends on the one before.
    for (const Command& cmd : commands) {
        SCOPED_TRACE(cmd.name);
        ASSERT_NO_FATAL_FAILURE(loaded());
        cmd.before(*this);
        // Snapshots are taken after before() has run, so only the command's own changes are
        // compared.
        view.clear();
        const QString before = test::shownPeriod(c.state);
        const QString axesBefore = test::shownAxes(c.state);
        const QStringList listedBefore = c.state.configPeriods.entries();
        const QString chosenBefore = c.state.configPeriods.chosen();
        const bool statsBefore = c.state.view.statsShown;
        cmd.run(*this);
        // The configuration periods and the statistics panel's flag: changed,
        // they were shown.
        if (c.state.configPeriods.entries() != listedBefore || c.state.configPeriods.chosen() != chosenBefore) {
            // A changed list or choice of configuration periods must have been shown at least
            // once.
            EXPECT_GE(view.count("showConfigPeriods"), 1);
        }
        if (c.state.view.statsShown != statsBefore) {
            EXPECT_GE(view.count("showStatsShown"), 1);
        }
        // The axes likewise.
        const QString axesAfter = test::shownAxes(c.state);
        if (axesAfter != axesBefore) {
            EXPECT_GE(view.count("showAxes"), 1) << axesAfter.toStdString();
        }
        // Whenever axes were shown, the last showing must match the state after the command, even
        // if the axes did not change.
        if (!view.axesShown.isEmpty()) {
            EXPECT_EQ(view.axesShown.last(), axesAfter);
        }
        // The period: changed, it was shown, and the boxes show the state's.
        const QString after = test::shownPeriod(c.state);
        if (after != before) {
            EXPECT_GE(view.count("showPeriod"), 1) << after.toStdString();
        }
        // Likewise, the last period shown must equal the state's period.
        if (!view.periodsShown.isEmpty()) {
            EXPECT_EQ(view.periodsShown.last(), after);
        }
        EXPECT_TRUE(inOrder(cmd.told, view.calls)) << view.calls.join(", ").toStdString();
        // stale and pending are compared only when the command sets them.
        if (cmd.stale) {
            EXPECT_EQ(c.state.probes.tableStale(), *cmd.stale);
        }
        if (cmd.pending) {
            EXPECT_EQ(c.state.period.refreshPending(), *cmd.pending);
        }
        if (cmd.check) cmd.check(*this);
    }
    g.detach(&view);
}

// A probe selected after the table was built is in the next table, and in
// its export: the selection left the table due.
TEST_F(ControllerTest, AProbeSelectedAfterTheTableWasBuiltIsInTheNextTable) {
    ASSERT_NO_FATAL_FAILURE(loaded());
    GraphController& g = c.controller;
    // The whole of 1 March, so every sample falls inside the period.
    c.state.period.setFrom(tarsel::period::PeriodBox::of(at(1, 0, 0)));
    c.state.period.setTo(tarsel::period::PeriodBox::of(at(2, 0, 0)));
    select("Air");
    g.reloadAll();
    c.state.viewMode = ViewMode::Table;
    g.ensureTable();
    ASSERT_FALSE(c.state.probes.tableStale());
    // With only Air selected, the built table has two headers.
    ASSERT_EQ(g.table().table().headers().size(), 2) << g.table().table().headers().join("|").toStdString();
    select("Room");
    // Selecting a probe marks the table due again, so ensureTable rebuilds it instead of keeping
    // the old one.
    EXPECT_TRUE(c.state.probes.tableStale());
    g.ensureTable();
    const QStringList headers = g.table().table().headers();
    // The rebuilt table has one more header and includes Room.
    EXPECT_EQ(headers.size(), 3) << headers.join("|").toStdString();
    EXPECT_TRUE(headers.join("|").contains("Room")) << headers.join("|").toStdString();
}

// Without a window: the swatch click is the chart's with the palette
// closed, the statistics are computed on the state, nothing is painted.
TEST_F(ControllerTest, WithoutAViewTheCommandsDoWhatAHeadlessRunCan) {
    ASSERT_NO_FATAL_FAILURE(loaded());
    GraphController& g = c.controller;
    // With no view attached, the controller cannot ask about the palette, so the open palette set
    // below has no effect.
    g.detach(&view);
    view.palette = true;  // not asked: no view
    // The click selects Air as the chart does with the palette closed, and leaves the table due.
    select("Air");
    EXPECT_TRUE(c.state.probes[size_t(row("Air"))].selected());
    EXPECT_TRUE(c.state.probes.tableStale());
    EXPECT_TRUE(g.reloadAll());
    g.statistics();
    // Statistics are computed on the state alone and still mark the panel as shown.
    EXPECT_TRUE(c.state.view.statsShown);
    g.exportView(true);
    g.print();
    // Reload, statistics, export and print reached no view.
    EXPECT_TRUE(view.calls.isEmpty());
    // Reattaches, so the detach in TearDown finds the view attached.
    g.attach(&view);
}

}  // namespace
}  // namespace tarsel::viewer
