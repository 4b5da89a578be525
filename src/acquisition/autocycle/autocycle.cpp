#include "acquisition/autocycle/autocycle.h"

#include "acquisition/download/devicelist.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/runturns.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QCoreApplication>
#include <QPointer>
#include <exception>

namespace tarsel::autocycle {
namespace {

constexpr int kColumnFaa = 0;
constexpr int kColumnDea = 1;
constexpr int kColumnLastRun = 3;
constexpr int kColumnFirstProbe = 5;
constexpr int kColumnIpPort = 13;
constexpr int kPauseMs = 1000;

QString errorText(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return QString::fromLocal8Bit(ex.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// A download's result as the grid's last-run cell shows it, when it is a
// date later than 2000-01-01 00:00.
std::optional<QString> lastRunCell(const QString& result) {
    const auto t = download::parseListDate(result);
    if (!t || *t <= *db::makeDate(2000, 1, 1)) return std::nullopt;
    return t->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

}  // namespace

QString rowAddress(const QString& faa, const QString& dea) {
    bool okFaa = false, okDea = false;
    const int f = faa.trimmed().toInt(&okFaa), d = dea.trimmed().toInt(&okDea);
    if (!okFaa || !okDea || f < 0 || f > 15 || d < 0 || d > 15) return QString();
    return (QString::number(f, 16) + QString::number(d, 16)).toUpper();
}

AutoCycle::AutoCycle(CycleWindow& window, QObject* parent) : QObject(parent), w_(window) {
    timer1_.setInterval(scaledMs(3000));
    connect(&timer1_, &QTimer::timeout, this, &AutoCycle::Timer1_Timer);
}

AutoCycle::~AutoCycle() = default;

void AutoCycle::configure(int numCicles, int intervalMs) {
    numCicles_ = numCicles < 1 ? 15 : numCicles;
    timer1_.setInterval(scaledMs(intervalMs < 1 ? 60000 : intervalMs));
    setCountdownValue(numCicles_);
}

void AutoCycle::setCountdownValue(int value) {
    countdown_ = value;
    w_.setCountdown(QString::number(value));
}

void AutoCycle::report(const QString& text) {
    AppContext& c = ctx();
    if (c.gAutoMode) {
        c.gLastDownloadError = text;
        if (!c.gWorkPath.isEmpty()) setAcquisitionLogFolder(c.gWorkPath);
        logAutomaticError(text);
    } else {
        platformMessage(text);
    }
}

void AutoCycle::StartStopAuto() {
    AppContext& c = ctx();
    if (c.gAutoDownloadActive) {
        w_.showCountdown(false);
        w_.stopDownload() = true;  // a running download ends at its next test
        timer1_.stop();
        c.gAutoDownloadActive = false;
        ++generation_;             // the running cycle visits no further row
        w_.showRunning(false);
        ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("AutodownloadActive"), QStringLiteral("0"));
        return;
    }
    timer1_.start();
    c.gAutoDownloadActive = true;
    w_.showRunning(true);
    ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("AutodownloadActive"), QStringLiteral("1"));
    w_.showCountdown(true);
    setCountdownValue(1);
    // The first cycle starts at once, unless a stopped cycle is still
    // unwinding: then the re-armed timer starts it.
    Timer1_Timer();
}

void AutoCycle::ActivarDesactivarLecturas(bool active) {
    if (active)
        timer1_.start();
    else
        timer1_.stop();
    w_.showCountdown(active);
}

void AutoCycle::lblFalta_Click() {
    if (countdown_ == 0 || inTick_) return;
    setCountdownValue(1);
    Timer1_Timer();
}

void AutoCycle::Timer1_Timer() {
    if (inTick_) return;  // never a tick inside another
    // The tick that would start the cycle inside the wait of a view's read
    // that keeps its plant waits for that read's end: the timer ticks on.
    if (countdown_ <= 1 && !runturns::runMayStart()) return;
    QPointer<AutoCycle> self(this);
    inTick_ = true;
    timer1_.stop();
    const int generation = generation_;
    int phase = 0;
    try {
        const bool nt = ctx().gIsNT;
        if (!nt) w_.Refresh_table();
        setCountdownValue(countdown_ - 1);
        if (!nt) ActualizaRealTime();
        if (countdown_ <= 0) {
            if (!runCycle(generation, phase)) return;  // the window went away
            // A cycle cut short by a switch-off leaves the countdown to the
            // switch that follows.
            if (generation == generation_) setCountdownValue(numCicles_);
        }
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        if (!self) return;
        report(QStringLiteral("Timer1: ") + errorText(e) + QStringLiteral(" fase:") + QString::number(phase));
        // The next cycle comes after a whole countdown, not at every tick.
        if (generation == generation_) setCountdownValue(numCicles_);
    }
    if (!self) return;
    inTick_ = false;
    if (ctx().gAutoDownloadActive) timer1_.start();
}

// The cycle over the device rows; false when the window went away.
bool AutoCycle::runCycle(int generation, int& phase) {
    QPointer<AutoCycle> self(this);
    const AppContext& c = ctx();
    for (int i = 1; i <= c.gNumAutoDevices; ++i) {
        phase = -1;
        const QString faa = w_.gridCell(i, kColumnFaa);
        if (faa.isEmpty() || !c.gAutoDownloadActive || generation != generation_) continue;
        const QString dea = w_.gridCell(i, kColumnDea);
        const QString address = rowAddress(faa, dea);
        if (address.isEmpty()) continue;
        phase = 1;
        const QString port = w_.gridCell(i, kColumnIpPort);
        if (!port.isEmpty()) ctx().gPort = port;
        w_.setInfo(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("18")) + QStringLiteral(" TS1000: FAA:") + faa +
                   QStringLiteral(" DEA:") + dea + QStringLiteral("    ") + port);
        waitMs(kPauseMs);
        if (!self) return false;
        if (!c.gAutoDownloadActive || generation != generation_) continue;

        phase = 2;
        const QString result = visit_ ? visit_(address, port, i) : QString();
        if (!self) return false;
        phase = 3;
        if (const auto cell = lastRunCell(result)) w_.setGridCell(i, kColumnLastRun, *cell);
        phase = 4;
        if (!c.gIsNT) ActualizaRealTime();
        phase = 5;
        emit deviceVisited(i, address, port, result);
        QCoreApplication::processEvents();
        waitMs(kPauseMs);
        if (!self) return false;
        phase = 6;
    }
    ++cyclesRun_;
    return true;
}

void AutoCycle::ActualizaRealTime() {
    try {
        AppContext& c = ctx();
        for (int i = 1; i <= c.gNumAutoDevices; ++i) {
            const QString faa = w_.gridCell(i, kColumnFaa);
            if (faa.isEmpty()) continue;
            const QString dea = w_.gridCell(i, kColumnDea);
            const QString port = w_.gridCell(i, kColumnIpPort);
            if (!port.isEmpty()) c.gPort = port;
            const QString address = rowAddress(faa, dea);
            if (!address.isEmpty()) c.gAddr = address;
            w_.setInfo(QStringLiteral("Real Time TS1000: FAA:") + faa + QStringLiteral(" DEA:") + dea);
            // No real-time value is read from a Tarsel 1000: the cells stay
            // empty rather than show readings of 0.
            for (int j = 0; j < 8; ++j) w_.setGridCell(i, kColumnFirstProbe + j, QString());
        }
        w_.setRealTimeInfo(now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    } catch (...) {
        report(QStringLiteral("Error on ActualizaRealTime"));
    }
}

}  // namespace tarsel::autocycle
