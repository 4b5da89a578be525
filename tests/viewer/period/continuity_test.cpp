// The continuity check (break finder and the scan of system.mdb) and the
// data date range of one probe.
#include "periodfixture.h"
#include "support/msgrecorder.h"
#include "support/timezone.h"
#include "viewer/continuity.h"
#include "viewer/profiles.h"

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

// Builds a UTC time on the fixed day 2024-03-05 through the fixture's at(), so the case tables
// only give hour and minute.
QDateTime hm(int h, int m) { return at(2024, 3, 5, h, m); }

// Rows go in as (time, PF) pairs. A row whose time is earlier than the row before it is a backward
// jump, and its PF goes into the next free slot of breaks(). For example, in "two breaks" 10:05 to
// 09:58 records PF 3 and 10:02 to 09:59 records PF 5. Equal times are not a jump, and only two
// jumps are kept.
TEST(BreakFinder, KeepsTheFirstTwoBackwardJumps) {
    const struct {
        const char* name;
        std::vector<std::pair<QDateTime, qint64>> rows;
        // Five PF slots: slot 0 stays 0 in every case, and slots 1 and 2 hold the PFs of the first
        // and second jumps.
        std::array<qint64, 5> want;
        int count;
    } cases[] = {
        {"two breaks",
         {{hm(10, 0), 1}, {hm(10, 5), 2}, {hm(9, 58), 3}, {hm(10, 2), 4}, {hm(9, 59), 5}},
         {0, 3, 5, 0, 0},
         2},
        {"third break ignored",
         {{hm(10, 0), 1}, {hm(9, 0), 2}, {hm(8, 0), 3}, {hm(7, 0), 4}},
         {0, 2, 3, 0, 0},
         2},
        {"equal times", {{hm(10, 0), 1}, {hm(10, 0), 2}, {hm(10, 1), 3}}, {0, 0, 0, 0, 0}, 0},
        {"one break", {{hm(10, 0), 7}, {hm(9, 0), 9}, {hm(9, 30), 12}}, {0, 9, 0, 0, 0}, 1},
        {"no rows", {}, {0, 0, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        BreakFinder f;
        // Feeding stops as soon as add() returns false. In "third break ignored" the 7:00 row
        // therefore never changes the result.
        for (const auto& [d, pf] : c.rows)
            if (!f.add(d, pf)) break;
        EXPECT_EQ(f.breaks(), c.want) << c.name;
        EXPECT_EQ(f.count(), c.count) << c.name;
    }
    // The break count decides which of the four range buttons show: none for 0 breaks, the first
    // three for 1, and all four for 2.
    EXPECT_EQ(rangeButtonsFor(0), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(rangeButtonsFor(1), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(rangeButtonsFor(2), (std::array<bool, 4>{true, true, true, true}));
}

// Routes message boxes into a recorder, switches the period feature on, marks the check as due and
// limits the PF to 10..20. Each test can then see the check clear the pending flag and open the PF
// again.
class ContinuityTest : public PeriodTest {
protected:
    void SetUp() override {
        PeriodTest::SetUp();
        setMessagePresenter(boxes);
        ctx().gPeriods = true;
        v.state.period.setContinuityPending(true);
        // setPf() always takes both bounds, so each of these two calls passes the current other
        // bound and changes only one.
        v.state.period.setPf(10, v.state.period.pfTo());
        v.state.period.setPf(v.state.period.pfFrom(), 20);
    }
    void TearDown() override {
        // The recorder is unhooked before the base tear-down so later tests do not write into it.
        setMessagePresenter(nullptr);
        PeriodTest::TearDown();
    }
    std::shared_ptr<test::LineRecorder> boxes = std::make_shared<test::LineRecorder>();
};

TEST_F(ContinuityTest, FindsBreaksInTheDrawnStretch) {
    const char* times[] = {"10:00", "10:05", "09:58", "10:02", "09:59"};
    qint64 pf = 100;
    // pf is raised before each use, so the five events get PF 110 to 150 in order. The jumps at
    // 09:58 (PF 130) and 09:59 (PF 150) are the expected breaks.
    for (const char* t : times) plant->event(QString("2024-03-05 %1:00").arg(t), 0, pf += 10);
    plant->event("2024-03-05 08:00:00", 0, 900);  // outside the drawn PF range
    // With breaks found the call returns true, and the range buttons all become visible.
    EXPECT_TRUE(CheckDataContinuity(v.state, {110, 150}));
    EXPECT_EQ(v.state.period.rangeBreaks(), (std::array<qint64, 5>{0, 130, 150, 0, 0}));
    EXPECT_EQ(v.state.period.rangeVisible(), (std::array<bool, 4>{true, true, true, true}));
    EXPECT_FALSE(v.state.period.continuityPending());
    EXPECT_FALSE(v.state.period.pfLimited());
    EXPECT_TRUE(boxes->boxes.isEmpty());  // the window tells the user
}

// A profile applied runs the check as a reload does, and breaks found are
// shown the same way (the window's notice and blinking marker).
TEST_F(ContinuityTest, AProfileShowsTheBreaksItFinds) {
    qint64 pf = 100;
    // These events get PF 110, 120 and 130; the only jump, 10:05 to 09:58, is at PF 130.
    for (const char* t : {"10:00", "10:05", "09:58"}) plant->event(QString("2024-03-05 %1:00").arg(t), 0, pf += 10);
    v.state.period.setDrawnPf({110, 130});  // what the repaint read
    int shown = 0;
    // Counts how often the window is asked to show found breaks; applying the profile must ask
    // exactly once.
    v.hooks.rangesFound = [&shown](GraphState&) { ++shown; };
    const QString file = plant->app().path() + "/profile.ini";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Shift]\r\nfrom=2024/03/05 00:00\r\nto=2024/03/06 00:00\r\n");
    f.close();
    ASSERT_TRUE(chooseProfile(v, file, "Shift"));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(v.state.period.rangeBreaks(), (std::array<qint64, 5>{0, 130, 0, 0, 0}));
}

TEST_F(ContinuityTest, NothingDrawnScansNothing) {
    plant->event("2024-03-05 10:00:00", 0, 1);
    plant->event("2024-03-05 09:00:00", 0, 2);
    // The buttons are made visible first so the test can see the empty scan hide them.
    v.state.period.setRanges(v.state.period.rangeBreaks(), {true, true, true, false});
    EXPECT_FALSE(CheckDataContinuity(v.state, PfRange{}));  // lowest 999999999, highest 0
    EXPECT_EQ(v.state.period.rangeVisible(), (std::array<bool, 4>{}));
    EXPECT_TRUE(boxes->boxes.isEmpty());
}

TEST_F(ContinuityTest, SwitchedOffOnlyOpensTheRange) {
    // With the feature off the check returns false and only opens the PF range.
    ctx().gPeriods = false;
    EXPECT_FALSE(CheckDataContinuity(v.state, {0, 100}));
    EXPECT_FALSE(v.state.period.pfLimited());
    EXPECT_TRUE(v.state.period.continuityPending());  // every later reload checks again
}

TEST_F(ContinuityTest, MissingEventDatabaseIsReported) {
    // Only system.mdb is removed, so the default data source still expects event records and
    // reports the failure.
    QFile::remove(plant->file("system.mdb"));
    EXPECT_FALSE(CheckDataContinuity(v.state, {0, 100}));
    EXPECT_EQ(boxes->texts(), QStringList({"Error on CheckDataContinuity"}));
}

// The modes without event records (ZHQ, WNC, Minaro: no system.mdb) skip
// the scan: no message, the buttons hidden, the check done.
TEST_F(ContinuityTest, ModesWithoutEventRecordsSkipTheScan) {
    QFile::remove(plant->file("system.mdb"));
    for (DataSource source : {DataSource::Minaro, DataSource::Zhq, DataSource::Wnc}) {
        SCOPED_TRACE(int(source));
        v.state.plantData.dataSource = source;
        // Pending and visibility are reset for each source so that each one is checked on its own.
        v.state.period.setContinuityPending(true);
        v.state.period.setRanges(v.state.period.rangeBreaks(), {true, true, true, false});
        EXPECT_FALSE(CheckDataContinuity(v.state, {0, 100}));
        EXPECT_TRUE(boxes->boxes.isEmpty()) << boxes->texts().join("|").toStdString();
        EXPECT_EQ(v.state.period.rangeVisible(), (std::array<bool, 4>{}));
        EXPECT_FALSE(v.state.period.continuityPending());
        EXPECT_FALSE(v.state.period.pfLimited());
    }
}

// The setting is compared without regard to case. With samples today, the range runs from the
// earliest sample today to now (probe1: 07:40 to 10:30, and the 03-01 sample is left out). probe2
// has no sample today, so it takes its whole database. An empty database gives empty texts, and an
// empty setting changes nothing.
TEST_F(PeriodTest, DataDateRange) {
    samples("probe1", {"2024-03-05 07:40:00", "2024-03-05 09:15:00", "2024-03-01 12:00:00"});
    samples("probe2", {"2024-03-01 12:00:00", "2024-03-04 18:20:00"});
    samples("probe3", {});
    const struct {
        const char* tag;
        const char* setting;
        const char* wantFrom;
        const char* wantTo;
    } cases[] = {
        {"probe1", "TODAY", "2024/03/05 07:40", "2024/03/05 10:30"},
        {"probe2", "Today", "2024/03/01 12:00", "2024/03/04 18:20"},
        {"probe3", "TODAY", "", ""},
        {"probe1", "", "kept", "kept"},
        {"probe9", "TODAY", "kept", "kept"},  // no such database: silently nothing
    };
    test::inEachTimeZone([&] {
        for (const auto& c : cases) {
            v.state.period.setQuickSelText(c.setting);
            // Seeds a marker so that an untouched range can be told apart from one written with
            // empty texts.
            v.state.period.setFoundRange("kept", "kept");
            BuscaFechas(v.state, c.tag);
            EXPECT_EQ(v.state.period.dateFromText(), c.wantFrom) << c.tag << c.setting;
            EXPECT_EQ(v.state.period.dateToText(), c.wantTo) << c.tag << c.setting;
        }
    });
}

}  // namespace
