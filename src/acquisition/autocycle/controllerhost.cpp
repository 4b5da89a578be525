/*
 * Adapts the download controller to the two views the NT download and the automatic cycle take of
 * their window. Each NtWindow and CycleWindow member either forwards to a controller method or
 * returns a reference to a controller field, so a write through it changes the controller at once.
 * Display texts go through the controller's updateDisplay with a lambda that sets one or two
 * DownloadDisplay fields. The constructor builds the NT download and then the cycle over this
 * host, and only after both exist installs the controller's hooks and the cycle's visit callback.
 * Those lambdas capture `this`, so they reach the host only while it exists.
 */
#include "acquisition/autocycle/controllerhost.h"

#include "acquisition/download/downloadcontroller.h"
#include "shell/context.h"

namespace tarsel::autocycle {

ControllerHost::ControllerHost(download::DownloadController& controller)
    : c_(controller), nt_(std::make_unique<nt::NtDownload>(*this)), cycle_(std::make_unique<AutoCycle>(*this)) {
    // Each entry keeps the controller alive while its waits let a window
    // unload meanwhile.
    c_.hooks.descargaIncrementalNT = [this](bool& isAutoRun, int row) {
        // lock() gives an empty pointer when no shared_ptr owns the controller, and then nothing
        // is held; otherwise `keep` lasts until the NT download returns.
        const auto keep = c_.weak_from_this().lock();
        // isAutoRun is passed on by reference, so the NT download's changes to it reach the hook's
        // caller.
        return nt_->DescargaIncrementalNT(isAutoRun, row);
    };
    c_.hooks.startStopAuto = [this] {
        const auto keep = c_.weak_from_this().lock();
        cycle_->StartStopAuto();
    };
    cycle_->setVisitDevice([this](const QString& address, const QString& port, int row) {
        const auto keep = c_.weak_from_this().lock();
        // The result passes back unchanged: the date text of a successful run, or "".
        return visitDevice(address, port, row);
    });
}

// Members are destroyed in reverse order of declaration, so the cycle goes before the NT download.
ControllerHost::~ControllerHost() = default;

// The values are copied when this is called, so a later change to the controller's fields reaches
// the cycle only through another call.
void ControllerHost::configureCycle() { cycle_->configure(c_.numCicles, c_.timerInterval); }

QString ControllerHost::visitDevice(const QString& address, const QString& port, int row) {
    // gIsNT is read on every visit. Only the NT entry receives the grid row; the Tarsel 1000 entry
    // gets the address and port alone.
    if (ctx().gIsNT) return nt_->LanzaIncrementalNT(address, port, row);
    return c_.LanzaIncremental(address, port);
}

// ---- nt::NtWindow ----------------------------------------------------------------

bool& ControllerHost::isAuto() { return c_.isAuto; }
// The cycle writes this flag to stop a running download, and the controller sees the change
// directly.
bool& ControllerHost::stopDownload() { return c_.stopDownload; }
bool& ControllerHost::isDownloading() { return c_.isDownloading; }
bool& ControllerHost::deviceConnected() { return c_.deviceConnected; }
qint64& ControllerHost::blockStep() { return c_.blockStep; }
QString& ControllerHost::downloadType() { return c_.downloadType; }
QString& ControllerHost::clockWarning() { return c_.clockWarning; }
void ControllerHost::PintaBotones() { c_.PintaBotones(); }
void ControllerHost::ShowSystemIsNotConnected() { c_.ShowSystemIsNotConnected(); }
// The registration is the controller's; its failure names the NT run's
// device, as a Tarsel 1000 run's names its own.
bool ControllerHost::AddPlant(const QString& plantKey, bool& isAutoRun) {
    // The NT download's current address and port go with the key, so a failed registration names
    // the device being read.
    return c_.AddPlant(plantKey, isAutoRun, nt_->addr(), nt_->port());
}
void ControllerHost::RestoreDownloadScreen() { c_.RestoreDownloadScreen(); }

// Each call is one updateDisplay that sets only the field chosen by `control`.
void ControllerHost::setText(Text control, const QString& text) {
    c_.updateDisplay([&](download::DownloadDisplay& d) {
        switch (control) {
        case Text::Status: d.lblStatus = text; break;
        case Text::Plant: d.lblPlanta = text; break;
        case Text::Details: d.lblDetallesAvanzado = text; break;
        case Text::VirBlockNumber: d.lblVirBlockNumber = text; break;
        case Text::StepNumber: d.lblStepNumber = text; break;
        }
    });
}

void ControllerHost::setNoConnectLine(bool shown) {
    c_.updateDisplay([&](download::DownloadDisplay& d) { d.lineNoConect = shown; });
}

// Both flags change in the same update, so the button is never shown with only one of them
// applied.
void ControllerHost::setDownloadButton(bool visible, bool enabled) {
    c_.updateDisplay([&](download::DownloadDisplay& d) {
        d.btnIncrementalVisible = visible;
        d.btnIncrementalEnabled = enabled;
    });
}

// One definition overrides the member of the same signature in both NtWindow and CycleWindow, so
// both write the controller's grid.
void ControllerHost::setGridCell(int row, int column, const QString& text) { c_.setGridCell(row, column, text); }

// ---- CycleWindow -------------------------------------------------------------------

QString ControllerHost::gridCell(int row, int column) const { return c_.gridCell(row, column); }
void ControllerHost::Refresh_table() { c_.Refresh_table(); }

void ControllerHost::setCountdown(const QString& text) {
    c_.updateDisplay([&](download::DownloadDisplay& d) { d.lblFalta = text; });
}

void ControllerHost::showCountdown(bool shown) {
    c_.updateDisplay([&](download::DownloadDisplay& d) { d.lblFaltaVisible = shown; });
}

void ControllerHost::showRunning(bool running) { c_.showRunning(running); }

void ControllerHost::setInfo(const QString& text) {
    c_.updateDisplay([&](download::DownloadDisplay& d) { d.txtInfoAuto = text; });
}

void ControllerHost::setRealTimeInfo(const QString& text) {
    c_.updateDisplay([&](download::DownloadDisplay& d) { d.lblInfoRealTime = text; });
}

}  // namespace tarsel::autocycle
