/*
 * Holds the download window's state. Handlers named after the window's controls change the display
 * fields d_, the grid rows grid_ or the editor editor_, then call refresh() so the window redraws.
 * Runs nest through enterRun and leaveRun, which hold the acquisition lock only at the outer
 * level. notify sends each message either to a box or, in automatic runs and silenced cases, to
 * the automatic error log. Form_Load sets everything up: it picks the layout, builds and fills the
 * grid from the devicelist functions, loads the link settings into the shared context, and
 * configures the automatic cycle.
 */
#include "acquisition/download/downloadcontroller.h"

#include "acquisition/autocycle/controllerhost.h"
#include "acquisition/cards/sddownload.h"
#include "acquisition/download/linksettings.h"
#include "devicelink/services/console.h"
#include "platform/clock.h"
#include "platform/filefaults.h"
#include "platform/folderlock.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QCoreApplication>
#include <QTimer>

namespace tarsel::download {
namespace {

// The information boxes' title, in the user's language; the boxes whose
// sentence is the design's Spanish one keep its Spanish title with it.
QString infoTitle() { return Translate(QStringLiteral("GENERAL"), QStringLiteral("5")); }
// Title used with the boxes whose sentences are in Spanish.
const QString kSpanishInfo = QStringLiteral("Información");
const QString kTarsel1000 = QStringLiteral("Tarsel 1000");
const QString kDownload = QStringLiteral("DOWNLOAD");

}  // namespace

// The automatic cycle host is built around this controller. The SD import then installs its hooks
// on it.
DownloadController::DownloadController() : autoHost_(std::make_unique<autocycle::ControllerHost>(*this)) {
    // The SD card import sets its own hooks (acquisition/cards/sddownload.h).
    cards::attachSdCardImport(*this);
}
DownloadController::~DownloadController() = default;

// Gives a handler a shared reference for its duration. It is empty when no shared_ptr owns the
// controller.
std::shared_ptr<DownloadController> DownloadController::keepAlive() { return weak_from_this().lock(); }

// ---- runs and messages ---------------------------------------------------

bool DownloadController::enterRun(const QString& what) {
    // A nested call only deepens the count and does not ask for the lock again. Each true result
    // needs one leaveRun.
    if (runDepth_ > 0) {
        ++runDepth_;
        return true;
    }
    // On refusal runDepth_ stays 0, and the box names the selected address, or "D2" when none is
    // selected.
    if (!acquisition::tryAcquire(QString(), what)) {
        // Named with the device the run was for (no run of its own yet).
        const AppContext& c = ctx();
        notify(acquisition::refusal(), 65, kTarsel1000, Quiet::Never, true,
               c.gAddr.isEmpty() ? QStringLiteral("D2") : c.gAddr, intendedPort());
        return false;
    }
    runDepth_ = 1;
    if (!ctx().gWorkPath.isEmpty()) setAcquisitionLogFolder(ctx().gWorkPath);
    // A plant's turn file that can't be used is told once, after the flush
    // that met it (a box, or the automatic log).
    folderlock::setTurnFaultSink([weak = weak_from_this()](const QString& text) {
        QTimer::singleShot(0, QCoreApplication::instance(), [weak, text] {
            if (const auto self = weak.lock()) self->notify(text, 48, kTarsel1000, Quiet::WhenAuto, true);
        });
    });
    return true;
}

void DownloadController::leaveRun() {
    // The lock is released only when the depth returns to zero. A call at depth zero does nothing.
    if (runDepth_ > 0 && --runDepth_ == 0) acquisition::release();
}

void DownloadController::notify(const QString& text, int style, const QString& title, Quiet quiet, bool error) {
    // Messages without an explicit device are tagged with the current run's address and port.
    notify(text, style, title, quiet, error, run_.addr, run_.port);
}

void DownloadController::notify(const QString& text, int style, const QString& title, Quiet quiet, bool error,
                                const QString& addr, const QString& port) {
    const AppContext& c = ctx();
    const bool silenced = (quiet == Quiet::WhenAuto && isAuto) ||
                          (quiet == Quiet::WhenAutoActive && c.gAutoDownloadActive) ||
                          (quiet == Quiet::WhenAutoMode && c.gAutoMode);
    // Errors during an automatic run, or silenced ones, are stored in gLastDownloadError and
    // logged as "[addr port] text" instead of boxed. Silenced non-errors are dropped.
    if (error && (isAuto || silenced)) {
        ctx().gLastDownloadError = text;
        logAutomaticError(QStringLiteral("[%1 %2] %3").arg(addr, port, text));
        return;
    }
    if (silenced) return;
    myMsg(text, style, title);
}

void DownloadController::useRunLink() {
    AppContext& c = ctx();
    c.gAddr = run_.addr;
    c.gPort = run_.port;
}

// ---- the window's frame ------------------------------------------------------

void DownloadController::Form_Load() {
    const AppContext& c = ctx();
    // 1. The panels of the mode.
    d_.autoLayout = c.gMode != QLatin1String("MINARO") && c.gAutoMode;
    if (d_.autoLayout) {
        showRunning(c.gAutoDownloadActive);
        d_.configButtonEnabled = true;
        d_.lblFaltaVisible = true;
    } else {
        d_.lblFaltaVisible = false;
        d_.configButtonEnabled = false;
    }
    // 2. The texts of the automatic panel.
    d_.lblDescargadeDatos = Translate(QStringLiteral("MAIN"), QStringLiteral("2")) +
                            (c.gIsNT ? QStringLiteral(" Tarsel NT") : QStringLiteral(" Tarsel 1000"));
    // 3. The device grid.
    FormatTable();
    // The columns are built before the rows are filled.
    Refresh_table();
    // 4. The link settings.
    const LinkSettings s = loadLinkSettings(configIniPath(), c.gAutoMode, c.gIsNT, c.gSleep);
    numCicles = s.numCicles;
    d_.lblFalta = QString::number(numCicles);
    timerInterval = s.interval;
    // The link settings are stored in the shared context, where later handlers and the tooltips
    // read them.
    AppContext& w = ctx();
    w.gPort = s.port;
    d_.lblPuerto = s.portCaption;
    downloadType = s.downloadType;
    w.gBaud = s.baud;
    w.gSleep = s.sleep;
    w.gAnswerWait = s.answerWait;
    w.gModBusRetry = s.modBusRetry;
    // 5. The tool tips.
    d_.connectTip = connectTooltip(w.gPort, w.gBaud);
    d_.btnIncrementalTip = incrementalTooltip(w.gBaud, w.gSleep, w.gAnswerWait, w.gModBusRetry);
    // 6. No recorder connected yet; the buttons and the countdown.
    deviceConnected = false;
    // Runs after downloadType is loaded, since it picks the SD or recorder set of buttons from it.
    PintaBotones();
    autoHost_->configureCycle();  // countdown length and tick interval
}

void DownloadController::PintaBotones() {
    const AppContext& c = ctx();
    if (downloadType != QLatin1String("SD")) {
        d_.btnIncrementalVisible = true;
        d_.btnDetenerDescargaVisible = true;
        d_.btnSDCardDownloadVisible = false;
        d_.btnDetenerDescargaSDVisible = false;
        d_.image = DevicePicture::Recorder;
        d_.lblCOM = c.gMultiIP ? QStringLiteral("IP") : QStringLiteral("COM");
        if (c.gMultiIP) {
            d_.lblPuerto = QStringLiteral("...");
            d_.lblPuertoTag = c.gPort;
        } else if (d_.lblPuerto == QLatin1String("IP") || d_.lblPuerto.size() >= 7) {
            d_.lblPuerto = QStringLiteral("IP");
        } else {
            d_.lblPuerto = c.gPort;
        }
    } else {
        d_.btnIncrementalVisible = false;
        d_.btnDetenerDescargaVisible = false;
        d_.btnSDCardDownloadVisible = true;
        d_.btnDetenerDescargaSDVisible = true;
        d_.image = DevicePicture::Card;
        d_.lblCOM = QStringLiteral(">>");
        const QString sd = c.gSDPath;
        // For a path under \\tsclient the caption shows the second-to-last character in angle
        // brackets, so "\\tsclient\D\" shows "<D>".
        if (sd.left(10).toUpper() == QLatin1String("\\\\TSCLIENT") && sd.size() >= 2)
            d_.lblPuerto = QLatin1Char('<') + sd.at(sd.size() - 2) + QLatin1Char('>');
        else
            d_.lblPuerto = sd;
        d_.lineNoConect = false;
    }
    refresh();
}

bool DownloadController::buttonAllowed(int index) const {
    // Buttons 4 and 5 always pass. The others are blocked during a manual download. Index 5 has no
    // case below and does nothing.
    if (index == 4 || index == 5) return true;
    return !(isDownloading && !ctx().gAutoMode);
}

void DownloadController::MiBtn_Click(int index) {
    if (!buttonAllowed(index)) return;
    auto self = keepAlive();
    switch (index) {
    case 1:
        if (ctx().gAutoDownloadActive) {
            myMsg(QStringLiteral("Debe detener las adquisiciones para usar la descarga manual."), 65, kSpanishInfo);
        } else {
            isAuto = false;
            ConectarTarsel(isAuto);
        }
        return;
    case 2: btnIncremental_Click(); return;
    case 3: DetectTarsel(); return;
    case 4:
        if (hooks.selectSDDownload) hooks.selectSDDownload();
        return;
    case 6: Configuracion(); return;
    default: return;
    }
}

void DownloadController::lblPuerto_Click() {
    // The port of a running connect or download stays as it is.
    if (isDownloading || acquisition::isRunning()) return;
    auto self = keepAlive();
    const QString answer = myInput(Translate(kDownload, QStringLiteral("20")), 33, kTarsel1000);
    // The check repeats after the answer, so a run started while the box was open also keeps its
    // port.
    if (isDownloading || acquisition::isRunning()) return;
    const auto port = portFromEntry(answer);
    // An entry that portFromEntry rejects changes nothing. An accepted one is stored under CONFIG,
    // and the caption shows the text as typed.
    if (!port) return;
    ctx().gPort = *port;
    ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("port"), *port);
    d_.lblPuerto = answer;
    refresh();
}

void DownloadController::btnIncremental_Click() {
    isAuto = false;
    if (ctx().gAutoDownloadActive) {
        myMsg(QStringLiteral("Debe detener las adquisiciones utilizar esta función."), 65, kSpanishInfo);
        return;
    }
    auto self = keepAlive();
    // With no device selected, address "01" is used. NT recorders go through the hook with 999
    // instead of DescargaIncremental.
    if (ctx().gAddr.isEmpty()) ctx().gAddr = QStringLiteral("01");
    if (ctx().gIsNT) {
        if (hooks.descargaIncrementalNT) hooks.descargaIncrementalNT(isAuto, 999);
        return;
    }
    DescargaIncremental(isAuto);
}

void DownloadController::btnStartStop_Click() {
    if (hooks.startStopAuto) hooks.startStopAuto();
}

// Only raises the flag; nothing here stops the download directly.
void DownloadController::btnDetenerDescarga_Click() { stopDownload = true; }

void DownloadController::lblPlanta_MouseDown(int shiftState) {
    switch (plantLabelAction(shiftState, false)) {
    case PlantLabelAction::Console: {
        auto self = keepAlive();
        runTestConsole(kConsoleLength);
        return;
    }
    case PlantLabelAction::Calibration:
        d_.calibrationVisible = true;
        refresh();
        return;
    case PlantLabelAction::None: return;
    }
}

// ---- for the window's other parts ----------------------------------------------

QString DownloadController::gridCell(int row, int column) const {
    // Grid rows are 1-based, so row 1 is grid_[0]. An index out of range reads as empty, and
    // setGridCell ignores it.
    if (row < 1 || row > grid_.size() || column < 0 || column >= kGridColumns) return QString();
    return grid_[row - 1][column].text;
}

void DownloadController::setGridCell(int row, int column, const QString& text) {
    if (row < 1 || row > grid_.size() || column < 0 || column >= kGridColumns) return;
    grid_[row - 1][column].text = text;
    // The revision tells the window that the grid's cells changed.
    ++gridRevision_;
    refresh();
}

void DownloadController::showRunning(bool running) {
    // While running, the grid is disabled, and FlexRealTime_Click then ignores clicks.
    d_.icoGreen = running;
    d_.icoRed = !running;
    d_.gridEnabled = !running;
    d_.btnIncrementalEnabled = !running;
    d_.btnSDCardDownloadEnabled = !running;
    refresh();
}

// Lets other parts change several display fields and redraw once.
void DownloadController::updateDisplay(const std::function<void(DownloadDisplay&)>& change) {
    change(d_);
    refresh();
}

// ---- device list ---------------------------------------------------------------

void DownloadController::FormatTable() {
    columns_ = download::FormatTable();
    ++gridRevision_;
    refresh();
}

void DownloadController::Refresh_table() {
    // The row count comes from gNumAutoDevices as stored, not from a recount of config.ini.
    refreshTable(grid_, ctx().gNumAutoDevices, now());
    ++gridRevision_;
    refresh();
}

void DownloadController::FlexRealTime_Click(int row) {
    // The device of a running connect or download stays as it is.
    if (isDownloading || acquisition::isRunning() || !d_.gridEnabled) return;
    // The caption is cleared first. A row without valid address cells leaves it empty while gAddr
    // and gPort keep their previous values.
    d_.lblPlanta.clear();
    if (row >= 1 && row <= grid_.size()) {
        if (const auto s = selectRow(grid_[row - 1])) {
            ctx().gAddr = s->addr;
            if (s->port) ctx().gPort = *s->port;
            d_.lblPlanta = s->plantCaption;
        }
    }
    refresh();
}

void DownloadController::Configuracion() {
    // The editor cannot open while automatic acquisition is active.
    if (ctx().gAutoDownloadActive) {
        myMsg(Translate(kDownload, QStringLiteral("23")), 65, infoTitle());
        return;
    }
    d_.configPanelVisible = true;
    fillEditor(editor_, ctx().gPort, ctx().gBaud);
    refresh();
}

void DownloadController::btnSaveConfigAuto_Click() {
    AppContext& c = ctx();
    const SaveOutcome out = saveEditor(editor_, c.gPort);
    // The count re-read after the save replaces the stored one, so the grid refresh below matches
    // the file.
    c.gNumAutoDevices = static_cast<qint16>(out.numDevices);
    // A config.ini failure takes precedence, so at most one box is shown.
    if (!out.error.isEmpty())
        myMsg(withReason(Translate(QStringLiteral("CONTROLPANEL"), QStringLiteral("102")), out.error), 16, infoTitle());
    else if (!out.revisionsError.isEmpty())
        myMsg(withReason(Translate(QStringLiteral("NOTSTORED"), QStringLiteral("1")), out.revisionsError), 16, infoTitle());
    Refresh_table();
    if (out.port) {
        c.gPort = *out.port;
        d_.lblPuerto = *out.port;
    }
    if (out.baud) {
        c.gBaud = *out.baud;
        d_.btnIncrementalTip = incrementalTooltip(c.gBaud, c.gSleep, c.gAnswerWait, c.gModBusRetry);
    }
    d_.lblPuerto = portCaption(c.gPort);
    // The tooltip shows the full port only when it is 7 or more characters long; otherwise it is
    // left as it was.
    d_.lblPuertoTip = c.gPort.size() < 7 ? d_.lblPuertoTip : c.gPort;
    d_.configPanelVisible = false;
    refresh();
}

void DownloadController::btnCancelConfigAuto_Click() {
    d_.configPanelVisible = false;
    refresh();
}

void DownloadController::btnRemovePlant_Click(int index) {
    if (index < 0 || index >= kEditorRows) return;
    // The cleared cells are empty rather than "--". On save the row names no address, so its
    // stored address is blanked unless another row names it.
    editor_.rows[index].clear();
    ++editor_.revision;
    refresh();
}

}  // namespace tarsel::download
