// The automatic download cycle: switching on and off, the countdown, the
// walk over the device rows, and its guards, against the simulated Tarsel
// NT where a download runs.
#include "acquisition/autocycle/autocycle.h"
#include "platform/runturns.h"
#include "support/ntfixture.h"

#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"

#include <QFile>
#include <array>
#include <vector>

using namespace tarsel;
using namespace tarsel::autocycle;
using Text = nt::NtWindow::Text;

namespace {

// The automatic panel as a plain record; its stop flag is the NT window's.
class Panel : public CycleWindow {
public:
    // The panel holds a reference to the NT window's stop flag, so switching the cycle off shows
    // up in window.stop.
    explicit Panel(bool& stop) : stop_(stop) {}
    // Rows are stored from index 0, but the cycle addresses them from 1 as the grid does. Column 0
    // is FAA, 1 is DEA, 3 is the last-run cell and 13 is ip:port.
    std::vector<std::array<QString, 14>> rows;  // grid rows 1..
    QString countdown;
    bool countdownShown = false, running = false;
    QString info, realTimeInfo;
    int refreshes = 0;

    void addRow(int faa, int dea, const QString& ipPort = QString()) {
        std::array<QString, 14> r;
        r[0] = QString::number(faa);
        r[1] = QString::number(dea);
        r[13] = ipPort;
        rows.push_back(r);
    }
    bool& stopDownload() override { return stop_; }
    // A row outside 1..rows.size() reads as empty, and a write to such a row (below) is dropped.
    QString gridCell(int row, int column) const override {
        return row >= 1 && row <= int(rows.size()) ? rows[row - 1][column] : QString();
    }
    void setGridCell(int row, int column, const QString& text) override {
        if (row >= 1 && row <= int(rows.size())) rows[row - 1][column] = text;
    }
    void Refresh_table() override { ++refreshes; }
    void setCountdown(const QString& text) override { countdown = text; }
    void showCountdown(bool shown) override { countdownShown = shown; }
    void showRunning(bool r) override { running = r; }
    void setInfo(const QString& text) override { info = text; }
    void setRealTimeInfo(const QString& text) override { realTimeInfo = text; }

private:
    bool& stop_;
};

// One call of the visit hook: the row's address, its port text and its grid row number.
struct Visit {
    QString address, port;
    int row;
};

class AutoCycleTest : public nttest::NtTest {
protected:
    void SetUp() override {
        NtTest::SetUp();
        ctx().gAutoMode = true;
        // The panel must exist before the cycle, which keeps a reference to it; TearDown resets
        // them in the reverse order.
        panel = std::make_unique<Panel>(window.stop);
        cycle = std::make_unique<AutoCycle>(*panel);
        // A count of 15 is the countdown text shown after each cycle. The second value is the tick
        // interval in milliseconds, and one minute keeps the real timer quiet, so the tests drive
        // ticks by hand.
        cycle->configure(15, 60000);
        // By default a visit records itself and "downloads" nothing.
        cycle->setVisitDevice([this](const QString& a, const QString& p, int row) {
            // depth rises for each visit still running, so a visit started from inside another
            // makes maxDepth 2. The tests assert 1 to show that visits never nest.
            ++depth;
            maxDepth = std::max(maxDepth, depth);
            visits.push_back({a, p, row});
            if (onVisit) onVisit(a, p, row);
            --depth;
            // The n-th visit returns results[n-1], and visits past the end repeat the last result.
            // With four results, the fifth visit returns results[3]; with no results every visit
            // returns an empty string.
            return results.empty() ? QString() : results[std::min<size_t>(visits.size(), results.size()) - 1];
        });
    }
    void TearDown() override {
        cycle.reset();
        panel.reset();
        NtTest::TearDown();
    }
    // gNumAutoDevices limits how many grid rows a cycle walks; it is a qint16, hence the cast.
    void setDevices(int n) { ctx().gNumAutoDevices = static_cast<qint16>(n); }
    QStringList visitedAddresses() const {
        QStringList out;
        for (const Visit& v : visits) out << v.address;
        return out;
    }

    std::unique_ptr<Panel> panel;
    std::unique_ptr<AutoCycle> cycle;
    std::vector<Visit> visits;
    std::vector<QString> results;
    std::function<void(const QString&, const QString&, int)> onVisit;
    int depth = 0, maxDepth = 0;
};

// FAA and DEA each become one hexadecimal digit: "13","2" gives "D2" and "0","10" gives "0A". An
// empty value, a non-number, or 16 (beyond one digit) gives an empty address.
TEST(RowAddress, HexadecimalDigitsOfFaaAndDea) {
    EXPECT_EQ(rowAddress("0", "10"), "0A");
    EXPECT_EQ(rowAddress("13", "2"), "D2");
    EXPECT_EQ(rowAddress("0", "5"), "05");
    EXPECT_EQ(rowAddress("", "5"), QString());
    EXPECT_EQ(rowAddress("16", "0"), QString());
    EXPECT_EQ(rowAddress("x", "1"), QString());
}

// The first call switches on and walks the rows at once, showing "0" during the walk and "15"
// after it. The second call switches off and sets the stop flag.
TEST_F(AutoCycleTest, SwitchingOnRunsTheFirstCycleAtOnceAndRestartsTheCountdown) {
    setDevices(2);
    panel->addRow(0, 5);
    panel->addRow(13, 2);
    QString countdownDuringCycle;
    onVisit = [&](const QString&, const QString&, int) { countdownDuringCycle = panel->countdown; };
    cycle->StartStopAuto();
    EXPECT_EQ(visitedAddresses(), (QStringList{"05", "D2"}));
    EXPECT_EQ(countdownDuringCycle, "0");
    EXPECT_EQ(panel->countdown, "15");
    EXPECT_TRUE(panel->countdownShown);
    EXPECT_TRUE(panel->running);
    EXPECT_TRUE(ctx().gAutoDownloadActive);
    EXPECT_TRUE(cycle->timerActive());
    EXPECT_EQ(configValue("CONFIG", "AutodownloadActive"), "1");

    cycle->StartStopAuto();
    EXPECT_FALSE(cycle->timerActive());
    EXPECT_FALSE(panel->running);
    EXPECT_FALSE(panel->countdownShown);
    EXPECT_TRUE(window.stop);
    EXPECT_EQ(configValue("CONFIG", "AutodownloadActive"), "0");
}

// With a count of 3, the ticks show "2" and then "1". The third tick runs the cycle and restores
// "3", and a click runs it again without changing the count.
TEST_F(AutoCycleTest, CountdownRunsTheCycleOnItsLastTick) {
    setDevices(1);
    panel->addRow(13, 2);
    cycle->configure(3, 60000);
    ctx().gAutoDownloadActive = true;
    cycle->ActivarDesactivarLecturas(true);  // the main menu: no immediate cycle
    EXPECT_TRUE(cycle->timerActive());
    EXPECT_TRUE(visits.empty());
    for (const char* expected : {"2", "1"}) {
        cycle->Timer1_Timer();
        EXPECT_EQ(panel->countdown, expected);
        EXPECT_TRUE(visits.empty());
    }
    cycle->Timer1_Timer();
    EXPECT_EQ(visits.size(), 1u);
    EXPECT_EQ(panel->countdown, "3");
    // A click on the countdown starts the cycle at once.
    cycle->lblFalta_Click();
    EXPECT_EQ(visits.size(), 2u);
    EXPECT_EQ(panel->countdown, "3");
}

// A view's read of the window that keeps its plant (past its thirty
// seconds) holds the cycle's next download back: the tick that would start
// it inside the read's wait does nothing, and the next tick after the read
// starts it.
TEST_F(AutoCycleTest, TheCycleWaitsForAViewThatKeepsItsPlant) {
    // A count of 2 shows "1" after one tick, so the next tick would be the one that starts the
    // cycle.
    setDevices(1);
    panel->addRow(13, 2);
    cycle->configure(2, 60000);
    ctx().gAutoDownloadActive = true;
    cycle->ActivarDesactivarLecturas(true);
    cycle->Timer1_Timer();
    EXPECT_EQ(panel->countdown, "1");
    {
        // The reading guard lives only to the closing brace, so both ticks inside the block fall
        // within the read.
        const runturns::KeptView reading;
        cycle->Timer1_Timer();
        cycle->Timer1_Timer();
        EXPECT_TRUE(visits.empty());
        EXPECT_EQ(panel->countdown, "1");
        EXPECT_TRUE(cycle->timerActive());
    }
    cycle->Timer1_Timer();
    EXPECT_EQ(visits.size(), 1u);
}

TEST_F(AutoCycleTest, ClickOnTheCountdownDuringACycleDoesNothing) {
    setDevices(2);
    panel->addRow(0, 5);
    panel->addRow(0, 7);
    onVisit = [&](const QString&, const QString&, int row) {
        // The click arrives while row 1 is still being visited.
        if (row == 1) cycle->lblFalta_Click();
    };
    cycle->StartStopAuto();
    EXPECT_EQ(visits.size(), 2u);
    // Two visits and a depth of 1 show that the click neither started a second walk nor nested
    // one.
    EXPECT_EQ(maxDepth, 1);
}

TEST_F(AutoCycleTest, TimerDrivenCyclesNeverOverlap) {
    setDevices(2);
    panel->addRow(0, 5);
    panel->addRow(0, 7);
    cycle->configure(1, 1);  // a tick every millisecond: each one a cycle
    // A visit that lets events run for a while, as a download does.
    onVisit = [&](const QString&, const QString&, int) { waitMs(300); };
    ctx().gAutoDownloadActive = true;
    cycle->ActivarDesactivarLecturas(true);
    EXPECT_TRUE(waitUntil([&] { return cycle->cyclesRun() >= 3; }, 100000));
    EXPECT_EQ(maxDepth, 1);
    // An even count means each cycle visited both rows and no cycle was cut short by an
    // overlapping tick.
    EXPECT_EQ(visits.size() % 2, 0u);
}

TEST_F(AutoCycleTest, RowsWithoutAddressAndRowsBeyondTheCountAreNotVisited) {
    setDevices(3);
    panel->addRow(0, 10, "127.0.0.1:4000");
    panel->addRow(0, 5);
    // The emptied FAA makes this row's address empty, so it is skipped even though it lies within
    // the count.
    panel->rows.back()[0].clear();  // FAA empty
    panel->addRow(13, 2);           // port left from the first row
    panel->addRow(0, 9);            // beyond gNumAutoDevices
    // gPort starts as "1". Both visits see the first row's port, so a row with a port replaces
    // gPort and a row without one leaves it unchanged.
    ctx().gPort = QStringLiteral("1");
    QStringList portsSeen;
    onVisit = [&](const QString&, const QString&, int) { portsSeen << ctx().gPort; };
    cycle->StartStopAuto();
    EXPECT_EQ(visitedAddresses(), (QStringList{"0A", "D2"}));
    EXPECT_EQ(visits[0].port, "127.0.0.1:4000");
    EXPECT_EQ(visits[1].port, QString());
    EXPECT_EQ(portsSeen, (QStringList{"127.0.0.1:4000", "127.0.0.1:4000"}));
    // row is the grid row number: the second visit is grid row 3, because row 2 was skipped.
    EXPECT_EQ(visits[1].row, 3);
}

TEST_F(AutoCycleTest, OnlyALaterDateChangesTheLastRunCell) {
    setDevices(4);
    for (int d = 1; d <= 4; ++d) {
        panel->addRow(0, d);
        panel->rows.back()[3] = QStringLiteral("old");
    }
    // One result per visit, in row order. The test expects the empty result and the two dates up
    // to 2000-01-01 to leave "old", and the 2024 date to be written as day/month/year hour:minute.
    results = {"", "1999-12-31 23:59:00", "2000-01-01 00:00:00", "2024-07-15 16:05:00"};
    cycle->StartStopAuto();
    const QStringList cells{panel->rows[0][3], panel->rows[1][3], panel->rows[2][3], panel->rows[3][3]};
    EXPECT_EQ(cells, (QStringList{"old", "old", "old", "15/07/2024 16:05"}));
}

TEST_F(AutoCycleTest, SwitchingOffDuringADeviceStopsItsDownloadAndVisitsNoOther) {
    // Two Tarsel NT recorders: D2 and 05, downloaded for real.
    setDevices(2);
    panel->addRow(13, 2);
    panel->addRow(0, 5);
    // A real recorder at 05 with its own serial, so a visit to the second row would download
    // something.
    auto& second = sim->addDevice(sim::defaultDevice(0x05, sim::Family::TarselNT));
    second.serialLow = 555;
    addRecords(0, 20);
    ctx().gMultiIP = true;
    cycle->setVisitDevice([&](const QString& a, const QString& p, int row) {
        visits.push_back({a, p, row});
        return nt->LanzaIncrementalNT(a, p, row);
    });
    // The switch-off happens from the download's own progress text, while D2 is at block 3.
    window.onText = [&](Text t, const QString& text) {
        if (t == Text::VirBlockNumber && text == "3" && ctx().gAutoDownloadActive) cycle->StartStopAuto();
    };
    cycle->StartStopAuto();
    EXPECT_EQ(visitedAddresses(), QStringList{"D2"});
    EXPECT_EQ(presenter->boxes, QStringList{QStringLiteral("65|Tarsel 1000|") + dl("102")});
    EXPECT_FALSE(cycle->timerActive());
    EXPECT_FALSE(ctx().gAutoDownloadActive);
    EXPECT_EQ(configValue("CONFIG", "AutodownloadActive"), "0");
    // Nothing of the stopped download is kept (block 0), and the empty AUTO 5 shows that 05 was
    // never read.
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_EQ(configValue("AUTO", "5"), QString());
    EXPECT_FALSE(window.downloading);
}

TEST_F(AutoCycleTest, AutomaticDownloadsOfACycleFillTheRowsAndTheLists) {
    setDevices(2);
    panel->addRow(13, 2);
    // No device answers at 07, so its last-run cell stays empty and no LASTAUTO entry is written.
    panel->addRow(0, 7);  // nobody answers at 07
    addRecords(0, 4);
    ctx().gMultiIP = true;
    cycle->setVisitDevice([&](const QString& a, const QString& p, int row) { return nt->LanzaIncrementalNT(a, p, row); });
    cycle->StartStopAuto();
    EXPECT_EQ(panel->rows[0][3], "15/07/2024 16:09");
    EXPECT_EQ((window.cells[{1, 5}]), "0.4");  // the download writes the probe cells
    EXPECT_EQ(panel->rows[1][3], QString());
    // Configuration keys are the address in decimal: D2 is 13×16+2 = 210. The AUTO value becomes
    // the recorder's serial, and LASTAUTO matches the row's last-run cell.
    EXPECT_EQ(configValue("AUTO", "210"), "1234");
    EXPECT_EQ(configValue("LASTAUTO", "210"), "2024-07-15 16:09:00");
    EXPECT_EQ(configValue("LASTAUTO", "7"), QString());
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_TRUE(cycle->timerActive());
}

// An error inside a tick is reported and the cycle goes on.
TEST_F(AutoCycleTest, ErrorInATickIsReportedAndTheTimerReArmed) {
    // The fixture is shared by both modes, so each pass resets the flags, rows, boxes and visits
    // first.
    for (bool autoMode : {false, true}) {
        SCOPED_TRACE(autoMode);
        ctx().gAutoMode = autoMode;
        ctx().gAutoDownloadActive = false;
        presenter->boxes.clear();
        visits.clear();
        setDevices(2);
        panel->rows.clear();
        panel->addRow(0, 5);
        panel->addRow(0, 6);
        // Every visit throws, so the cycle ends at its first row with one visit recorded.
        onVisit = [&](const QString&, const QString&, int) { throw std::runtime_error("link broken"); };
        cycle->StartStopAuto();
        const QString text = QStringLiteral("Timer1: link broken fase:2");
        if (autoMode) {
            // In automatic mode the error goes to the error record and acquisition.log instead of
            // a message box; otherwise it is the only message shown.
            EXPECT_TRUE(presenter->boxes.isEmpty());
            EXPECT_EQ(lastAutomaticError(), text);
            QFile log(app->path() + "/acquisition.log");
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(text));
        } else {
            EXPECT_EQ(presenter->texts(), QStringList{text});
        }
        EXPECT_TRUE(cycle->timerActive());
        EXPECT_FALSE(cycle->inTick());
        EXPECT_TRUE(panel->running);
        // The next tick is taken again.
        onVisit = nullptr;
        cycle->lblFalta_Click();
        // One visit from the failed cycle plus two from the click's full walk makes three.
        EXPECT_EQ(visits.size(), 3u);
        // Switching off here lets the next pass switch on again from a stopped state.
        cycle->StartStopAuto();
    }
}

// Switching on again while a stopped cycle still unwinds only re-arms the
// timer; the unwinding cycle visits no further row.
TEST_F(AutoCycleTest, RestartWhileAStoppedCycleUnwindsOnlyReArmsTheTimer) {
    setDevices(3);
    panel->addRow(0, 5);
    panel->addRow(0, 6);
    panel->addRow(0, 7);
    onVisit = [&](const QString&, const QString&, int row) {
        if (row != 1) return;
        cycle->StartStopAuto();  // off
        // The inner on-switch only re-arms the timer: maxDepth stays 1, and the outer walk stops
        // after 05.
        cycle->StartStopAuto();  // on again: no tick inside this one
    };
    cycle->StartStopAuto();
    EXPECT_EQ(visitedAddresses(), QStringList{"05"});
    EXPECT_EQ(maxDepth, 1);
    EXPECT_TRUE(cycle->timerActive());
    EXPECT_TRUE(ctx().gAutoDownloadActive);
    // The re-armed countdown shows "1", so the very next tick runs the cycle; after that walk it
    // returns to the configured 15.
    EXPECT_EQ(panel->countdown, "1");
    // The re-armed timer's next tick runs the whole cycle.
    onVisit = nullptr;
    cycle->Timer1_Timer();
    EXPECT_EQ(visitedAddresses(), (QStringList{"05", "05", "06", "07"}));
    EXPECT_EQ(panel->countdown, "15");
}

TEST_F(AutoCycleTest, TarselThousandTicksRefreshTheGrid) {
    // With gIsNT false the tick takes the Tarsel 1000 path, which is expected to call no visit
    // hook.
    ctx().gIsNT = false;
    setDevices(1);
    panel->addRow(13, 2, "127.0.0.1:4000");
    cycle->configure(5, 60000);
    ctx().gAutoDownloadActive = true;
    cycle->Timer1_Timer();
    EXPECT_EQ(panel->refreshes, 1);
    // The tick refreshes the grid once, writes the row's FAA and DEA into the info text, clears
    // columns 5 and 12, and sets gAddr and gPort from the row.
    EXPECT_EQ(panel->info, "Real Time TS1000: FAA:13 DEA:2");
    EXPECT_EQ(panel->rows[0][5], "");
    EXPECT_EQ(panel->rows[0][12], "");
    EXPECT_FALSE(panel->realTimeInfo.isEmpty());
    EXPECT_EQ(ctx().gAddr, "D2");
    EXPECT_EQ(ctx().gPort, "127.0.0.1:4000");
    EXPECT_TRUE(visits.empty());
}

}  // namespace
