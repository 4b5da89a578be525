// The period of the graph window: the date picker, the quick selection,
// the full reload and its pending state, the redraw button, the range
// buttons and the timer tick, on a fixed clock and in two time zones.
#include "periodfixture.h"
#include "support/proberowedit.h"
#include "support/timezone.h"
#include "viewer/period.h"

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

period::PickerValues pick(const char* d, const char* mo, const char* y, const char* h, const char* mi) {
    return {d, mo, y, h, mi};
}

TEST_F(PeriodTest, PickedDatesKeepStartBeforeEnd) {
    const struct {
        bool end;
        period::PickerValues picked;
        const char* wantFrom;
        const char* wantTo;
        bool taken;
    } cases[] = {
        // Start = end moves the end one day later (time of day kept).
        {false, pick("05", "03", "2024", "12", "00"), "2024/03/05 12:00", "2024/03/06 12:00", true},
        // An end before the start moves the start to one day before it.
        {true, pick("28", "02", "2024", "08", "15"), "2024/02/27 08:15", "2024/02/28 08:15", true},
        // An ordinary start.
        {false, pick("04", "03", "2024", "07", "05"), "2024/03/04 07:05", "2024/03/05 12:00", true},
        // 30 February and typed rubbish change neither box.
        {false, pick("30", "02", "2024", "10", "00"), "2024/03/01 00:00", "2024/03/05 12:00", false},
        {true, pick("xx", "03", "2024", "10", "00"), "2024/03/01 00:00", "2024/03/05 12:00", false},
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2024, 3, 1, 0, 0)));
            v.state.period.setTo(tarsel::period::PeriodBox::of(at(2024, 3, 5, 12, 0)));
            v.state.period.setRefreshPending(false);
            EXPECT_EQ(applyPickedDate(v.state, c.end, c.picked), c.taken) << c.wantFrom;
            EXPECT_EQ(v.state.period.from().tag, c.wantFrom);
            EXPECT_EQ(v.state.period.to().tag, c.wantTo);
            EXPECT_EQ(v.state.period.from().text, period::displayText(*period::tagDate(c.wantFrom)));
            // Valid or not, the reload is pending and the periods are listed again.
            EXPECT_TRUE(v.state.period.refreshPending());
            EXPECT_EQ(listingAfterPick(v.state), PeriodListing::ConfigPeriods);
        }
    });
}

TEST_F(PeriodTest, CancelledPickerStillOpensTheRange) {
    v.state.period.setTo(tarsel::period::PeriodBox::of(at(2024, 2, 10, 9, 7)));
    v.state.period.setPf(100, v.state.period.pfTo());
    v.state.period.setPf(v.state.period.pfFrom(), 200);
    v.state.period.setContinuityPending(false);
    const period::PickerValues start = openPicker(v.state, true);
    EXPECT_EQ(start.day, "10");
    EXPECT_EQ(start.minute, "07");  // the actual minute, not one of the list
    EXPECT_FALSE(v.state.period.pfLimited());
    EXPECT_TRUE(v.state.period.continuityPending());
    EXPECT_FALSE(v.state.period.refreshPending());  // no reload by itself
    // A box without a date opens at now.
    v.state.period.setFrom({v.state.period.from().text, QString()});
    EXPECT_EQ(openPicker(v.state, false).hour, "10");
}

TEST_F(PeriodTest, PickedDateListsPeriodsByMode) {
    const struct {
        const char* mode;
        bool hasConfig;
        PeriodListing want;
    } cases[] = {
        {"TS1000", true, PeriodListing::ConfigPeriods},
        {"KRVT", true, PeriodListing::ConfigPeriods},
        {"MINARO", false, PeriodListing::MinaroNetworks},
        {"ZHQ", false, PeriodListing::None},
        {"WNC", false, PeriodListing::None},
        // A plant without config.mdb: nothing to list, no error.
        {"TS1000", false, PeriodListing::None},
    };
    for (const auto& c : cases) {
        v.state.plantData.dataSource = dataSourceOf(c.mode);
        v.state.plantData.hasConfig = c.hasConfig;
        applyPickedDate(v.state, false, pick("01", "01", "2024", "00", "00"));
        EXPECT_EQ(listingAfterPick(v.state), c.want) << c.mode;
    }
}

TEST_F(PeriodTest, QuickSelections) {
    const struct {
        const char* text;
        const char* wantFrom;
        const char* wantTo;
    } cases[] = {
        {"1- Last hour", "2024/03/05 09:30", "2024/03/05 10:30"},
        {"2- Last day", "2024/03/04 10:30", "2024/03/05 10:30"},
        {"3- Last week", "2024/02/27 10:30", "2024/03/05 10:30"},
        {"4- Last month", "2024/02/03 10:30", "2024/03/05 10:30"},
        {"5- Custom period", "2023/01/01 00:00", "2023/01/02 00:00"},
        {"x", "2023/01/01 00:00", "2023/01/02 00:00"},
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2023, 1, 1, 0, 0)));
            v.state.period.setTo(tarsel::period::PeriodBox::of(at(2023, 1, 2, 0, 0)));
            v.state.period.setPf(5, v.state.period.pfTo());
            v.state.period.setRefreshPending(false);
            cmbQuickSel_Click(v.state, c.text);
            EXPECT_EQ(v.state.period.from().tag, c.wantFrom) << c.text;
            EXPECT_EQ(v.state.period.to().tag, c.wantTo) << c.text;
            EXPECT_EQ(v.state.period.quickSel(), c.text);
            EXPECT_TRUE(v.state.period.refreshPending());
            EXPECT_TRUE(v.state.period.continuityPending());
            EXPECT_FALSE(v.state.period.pfLimited());
        }
    });
}

TEST_F(PeriodTest, QuickSelectionListsPeriodsButNotInKrvt) {
    const struct {
        const char* mode;
        bool hasConfig;
        PeriodListing want;
    } cases[] = {
        {"TS1000", true, PeriodListing::ConfigPeriods},
        {"KRVT", true, PeriodListing::None},
        {"TS1000", false, PeriodListing::None},
        {"MINARO", false, PeriodListing::MinaroNetworks},
        {"WNC", false, PeriodListing::None},
    };
    for (const auto& c : cases) {
        v.state.plantData.dataSource = dataSourceOf(c.mode);
        v.state.plantData.hasConfig = c.hasConfig;
        cmbQuickSel_Click(v.state, "2- Last day");
        EXPECT_EQ(listingAfterQuickSelection(v.state), c.want) << c.mode;
    }
}

TEST_F(PeriodTest, AutoLabRangeFromTheFirstProbe) {
    test::resizeRows(v.state.probes, 1);
    test::changeRow(v.state.probes, 0, [&](viewer::ProbeRow& r) { r.tag = "probe1"; });
    samples("probe1", {"2024-03-04 22:00:00", "2024-03-05 08:12:00", "2024-03-05 09:40:00"});
    const struct {
        const char* setting;
        const char* wantFrom;
        const char* wantTo;
    } cases[] = {
        {"TODAY", "2024/03/05 08:12", "2024/03/05 10:30"},  // to now, not the last sample
        {"today", "2024/03/05 08:12", "2024/03/05 10:30"},
        {"YES", "2023/01/01 00:00", "2023/01/02 00:00"},  // any other setting: unchanged
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            v.state.period.setQuickSelText(c.setting);
            v.state.period.setFoundRange({}, {});
            v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2023, 1, 1, 0, 0)));
            v.state.period.setTo(tarsel::period::PeriodBox::of(at(2023, 1, 2, 0, 0)));
            cmbQuickSel_Click(v.state, "6-Auto Lab");
            EXPECT_EQ(v.state.period.from().tag, c.wantFrom) << c.setting;
            EXPECT_EQ(v.state.period.to().tag, c.wantTo) << c.setting;
        }
    });
}

TEST_F(PeriodTest, AutoLabWithoutSamplesTodayTakesTheWholeDatabase) {
    test::resizeRows(v.state.probes, 1);
    test::changeRow(v.state.probes, 0, [&](viewer::ProbeRow& r) { r.tag = "probe2"; });
    samples("probe2", {"2024-02-01 06:00:00", "2024-03-04 23:59:00"});
    v.state.period.setQuickSelText("TODAY");
    cmbQuickSel_Click(v.state, "6-Auto Lab");
    EXPECT_EQ(v.state.period.from().tag, "2024/02/01 06:00");
    EXPECT_EQ(v.state.period.to().tag, "2024/03/04 23:59");
}

TEST_F(PeriodTest, ReloadWidensToWholeDaysForEnergy) {
    test::inEachTimeZone([&] {
        energyProbe(true);
        v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2024, 3, 5, 10, 30)));
        v.state.period.setTo(tarsel::period::PeriodBox::of(at(2024, 3, 7, 9, 0)));
        EXPECT_TRUE(v.controller.reloadAll());
        EXPECT_EQ(v.state.period.from().tag, "2024/03/05 00:00");
        EXPECT_EQ(v.state.period.to().tag, "2024/03/08 00:00");
        EXPECT_EQ(v.state.period.to().text, period::displayText(at(2024, 3, 7, 23, 59)));
        // Without energy probes the period stays.
        energyProbe(false);
        v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2024, 3, 5, 10, 30)));
        v.controller.reloadAll();
        EXPECT_EQ(v.state.period.from().tag, "2024/03/05 10:30");
    });
}

// Every way into the full reload widens from the period the user chose:
// reloading again (the timer's ticks, a range button, the redraw) keeps
// the whole days of the first reload.
TEST_F(PeriodTest, ReloadingAgainKeepsTheWholeDaysOfTheFirstReload) {
    const struct {
        const char* name;
        std::function<void(ControllerUnderTest&)> reload;
    } ways[] = {
        {"refresh", [](ControllerUnderTest& g) { g.controller.reloadAll(); }},
        {"timer", [](ControllerUnderTest& g) { g.controller.timerTick(); }},
        {"range", [](ControllerUnderTest& g) { g.controller.rangeButton(0); }},
        {"redraw", [](ControllerUnderTest& g) { g.state.period.setRefreshPending(true); g.controller.redraw(); }},
    };
    test::inEachTimeZone([&] {
        energyProbe(true);
        for (const auto& w : ways) {
            v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2026, 12, 11, 10, 30)));
            v.state.period.setTo(tarsel::period::PeriodBox::of(at(2026, 12, 13, 9, 0)));
            for (int i = 0; i < 4; ++i) w.reload(v);
            EXPECT_EQ(v.state.period.from().tag, "2026/12/11 00:00") << w.name;
            EXPECT_EQ(v.state.period.to().tag, "2026/12/14 00:00") << w.name;
            EXPECT_EQ(v.state.period.to().text, period::displayText(at(2026, 12, 13, 23, 59))) << w.name;
        }
        // An end chosen at midnight is a day of its own.
        v.state.period.setTo(tarsel::period::PeriodBox::of(at(2026, 12, 14, 0, 0)));
        v.controller.reloadAll();
        v.controller.reloadAll();
        EXPECT_EQ(v.state.period.to().tag, "2026/12/15 00:00");
        EXPECT_EQ(v.state.period.to().text, period::displayText(at(2026, 12, 14, 23, 59)));
    });
}

// After a reload widened an energy probe's period, the To picker opens at
// the day the box shows (23:59), not at the hidden next-midnight end: OK
// without a change, then a reload, leaves the period as it was.
TEST_F(PeriodTest, ThePickerOpensAtTheWidenedEndTheBoxShows) {
    test::inEachTimeZone([&] {
        energyProbe(true);
        v.state.period.setFrom(tarsel::period::PeriodBox::of(at(2026, 12, 11, 10, 30)));
        v.state.period.setTo(tarsel::period::PeriodBox::of(at(2026, 12, 13, 9, 0)));
        v.controller.reloadAll();
        ASSERT_EQ(v.state.period.to().tag, "2026/12/14 00:00");
        for (int round = 0; round < 2; ++round) {
            const period::PickerValues start = openPicker(v.state, true);
            EXPECT_EQ(start.day, "13");
            EXPECT_EQ(start.month, "12");
            EXPECT_EQ(start.hour, "23");
            EXPECT_EQ(start.minute, "59");
            applyPickedDate(v.state, true, start);
            v.controller.reloadAll();
            EXPECT_EQ(v.state.period.from().tag, "2026/12/11 00:00");
            EXPECT_EQ(v.state.period.to().tag, "2026/12/14 00:00");
            EXPECT_EQ(v.state.period.to().text, period::displayText(at(2026, 12, 13, 23, 59)));
        }
        // A start box and an end chosen at midnight open at their tags.
        EXPECT_EQ(openPicker(v.state, false).hour, "00");
        v.state.period.setTo(tarsel::period::PeriodBox::of(at(2026, 12, 14, 0, 0)));
        EXPECT_EQ(openPicker(v.state, true).day, "14");
    });
}

TEST_F(PeriodTest, ReloadWithTheGraphShownLeavesTheTableForLater) {
    v.state.period.setBoxes(tarsel::period::PeriodBox::of(at(2024, 3, 4, 10, 30)),
                            tarsel::period::PeriodBox::of(at(2024, 3, 5, 10, 30)));
    v.controller.table().message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
    v.state.viewMode = ViewMode::Graphic;
    v.state.period.setRefreshPending(true);
    v.state.view.statsShown.set(true);
    v.state.probes.setTableStale(false);
    EXPECT_TRUE(v.controller.reloadAll());
    EXPECT_EQ(calls, QStringList({"PintaGrafico"}));  // no table build, so no work database
    EXPECT_TRUE(v.state.probes.tableStale());
    EXPECT_FALSE(v.state.period.refreshPending());
    EXPECT_FALSE(v.state.view.statsShown);
    v.controller.reloadAll();
    // Switching to the table builds it once.
    calls.clear();
    v.controller.ensureTable();
    v.controller.ensureTable();
    EXPECT_EQ(calls, QStringList({"PintaTabla"}));
    // With the table shown, the reload builds it at once.
    v.state.viewMode = ViewMode::Table;
    calls.clear();
    v.controller.reloadAll();
    EXPECT_EQ(calls, QStringList({"PintaGrafico", "PintaTabla"}));
}

TEST_F(PeriodTest, NoReloadRunsInsideAnother) {
    int ticks = 0, skipped = 0;
    onPaint = [&] {
        // A timer tick arriving in a cooperative wait of the painting.
        ++ticks;
        if (!v.controller.timerTick()) ++skipped;
    };
    EXPECT_TRUE(v.controller.reloadAll());
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(skipped, 1);
    EXPECT_FALSE(v.state.reloading);
    onPaint = nullptr;
    EXPECT_TRUE(v.controller.timerTick());  // later ticks run again
}

TEST_F(PeriodTest, RightClickTogglesTheAutomaticReload) {
    const struct {
        int button, shift;
        bool autoRefresh, autoScale;
        const char* caption;
    } steps[] = {
        {1, 0, false, false, ""},       // left button: not handled here
        {2, 2, true, false, "refresh"}, // Ctrl + right: on, without fitting
        {2, 0, false, true, ""},        // right: off, fitting on
        {2, 2, true, false, "refresh"},
    };
    for (const auto& st : steps) {
        btnRefresh_MouseDown(v.state, st.button, st.shift);
        EXPECT_EQ(v.state.period.autoRefresh(), st.autoRefresh);
        EXPECT_EQ(v.state.view.autoScale, st.autoScale);
        EXPECT_EQ(refreshCaption(v.state), st.caption);
    }
    // A later left click on the redraw button switches the fitting on again,
    // reloading first when a reload is pending.
    v.state.period.setRefreshPending(true);
    calls.clear();
    v.controller.redraw();
    EXPECT_TRUE(v.state.view.autoScale);
    EXPECT_EQ(calls, QStringList({"PintaGrafico", "PintaGrafico"}));
}

TEST_F(PeriodTest, RangeButtonsLimitThePf) {
    v.state.period.setRanges({0, 120, 480, 0, 0}, v.state.period.rangeVisible());
    const struct {
        int index;
        qint64 from, to;
    } cases[] = {{1, 0, 120}, {2, 120, 480}, {3, 480, kPfOpenTo}, {0, 0, kPfOpenTo}};
    for (const auto& c : cases) {
        calls.clear();
        v.controller.rangeButton(c.index);
        EXPECT_EQ(v.state.period.pfFrom(), c.from) << c.index;
        EXPECT_EQ(v.state.period.pfTo(), c.to) << c.index;
        EXPECT_TRUE(calls.contains("PintaGrafico"));
    }
}

}  // namespace
