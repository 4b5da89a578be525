#pragma once
// The automatic download cycle of the download window: a timer counts
// down, and when the count reaches zero the cycle walks the device grid
// and downloads every configured device in turn through the "visit device"
// callback (the Tarsel NT or Tarsel 1000 entry of the window).
//
// One thread. The timer is off for the whole of a tick, so ticks never
// overlap and a slow cycle delays the next tick; a tick asked for while
// another is under way (a click during a download's wait) does not run.
// Switching automatic download off during a cycle stops the running
// download (stopDownload) and skips the remaining rows; switching it on
// again while that cycle is still unwinding only re-arms the timer.
//
// An error inside a tick is reported (a box in a manual installation, the
// last error text and acquisition.log in an automatic one) and the timer is
// re-armed while automatic download is on, so the cycle never stops
// silently while the icons show it running.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace tarsel::autocycle {

// The parts of the download window the cycle reads and writes.
class CycleWindow {
public:
    virtual ~CycleWindow() = default;
    // The window's stop request for a running download.
    virtual bool& stopDownload() = 0;
    // Device grid FlexRealTime: rows 1 .. gNumAutoDevices; columns 0 FAA,
    // 1 DEA, 3 last automatic run, 5..12 probe values, 13 IP:PORT.
    virtual QString gridCell(int row, int column) const = 0;
    virtual void setGridCell(int row, int column, const QString& text) = 0;
    virtual void Refresh_table() = 0;
    // lblFalta: the countdown's caption and whether it is shown.
    virtual void setCountdown(const QString& text) = 0;
    virtual void showCountdown(bool shown) = 0;
    // Running: icoGreen shown, icoRed hidden, the grid, the download button
    // and the SD-card button disabled; stopped: the other way round.
    virtual void showRunning(bool running) = 0;
    virtual void setInfo(const QString& text) = 0;          // txtInfoAuto
    virtual void setRealTimeInfo(const QString& text) = 0;  // lblInfoRealTime
};

// The download of one device: its address ("D2"), its IP:PORT cell ("" for
// none) and its grid row. Returns the date text of a successful run, or "".
using VisitDevice = std::function<QString(const QString& address, const QString& port, int row)>;

class AutoCycle : public QObject {
    Q_OBJECT
public:
    explicit AutoCycle(CycleWindow& window, QObject* parent = nullptr);
    ~AutoCycle() override;

    void setVisitDevice(VisitDevice visit) { visit_ = std::move(visit); }
    // Ticks between two cycles (config.ini [config] cicles) and the tick
    // interval in ms ([config] interval); the countdown restarts at
    // `numCicles`.
    void configure(int numCicles, int intervalMs);
    int numCicles() const { return numCicles_; }

    // Switches automatic download on (first cycle at once) or off.
    void StartStopAuto();
    // The main menu starts or stops the timer (no immediate cycle).
    void ActivarDesactivarLecturas(bool active);
    // The tick: countdown, and at zero the cycle over the device rows.
    void Timer1_Timer();
    // A click on the countdown: the cycle starts now (not while one runs).
    void lblFalta_Click();
    // The real-time columns of a Tarsel 1000 installation.
    void ActualizaRealTime();

    // ---- observation -------------------------------------------------------
    int countdown() const { return countdown_; }
    bool timerActive() const { return timer1_.isActive(); }
    bool inTick() const { return inTick_; }
    // True while the timer runs or a cycle is under way.
    bool readingsActive() const { return timerActive() || inTick_; }
    int cyclesRun() const { return cyclesRun_; }
    QTimer& timer() { return timer1_; }

signals:
    // A device visit ended: its row, address, port and result.
    void deviceVisited(int row, const QString& address, const QString& port, const QString& result);

private:
    void setCountdownValue(int value);
    void report(const QString& text);
    bool runCycle(int generation, int& phase);

    CycleWindow& w_;
    QTimer timer1_;
    VisitDevice visit_;
    int numCicles_ = 15;
    int countdown_ = 15;
    bool inTick_ = false;
    // Raised by every switch-off: a cycle started before it visits no
    // further row.
    int generation_ = 0;
    int cyclesRun_ = 0;
};

// The device address of the grid's FAA and DEA cells (decimal numbers):
// their hexadecimal digits, upper case, without padding (0 and 10 give
// "0A", 13 and 2 give "D2"); "" when a cell is not a number 0..15.
QString rowAddress(const QString& faa, const QString& dea);

}  // namespace tarsel::autocycle
