#pragma once
// The download window frmDescargas without its widgets: the form-level
// state, the link settings it loads, the device list, the recorder connect
// step and the block-ring download of a Tarsel 1000. The window on top only
// shows `display()` and the grid and forwards its clicks; an automatic
// installation hides the window and this object keeps running.
//
// The procedures keep their designed names. They are split by job:
// downloadcontroller.cpp (frame, buttons, settings, device list),
// connection.cpp (connect, port scan, plant registration) and
// blockdownload.cpp (the ring download).
//
// One thread: every device request and message box lets other events run.
// The guards are isDownloading (a second connect, scan or download returns
// at once) and the process-wide acquisition lock (a card import or another
// window's run refuses a start here, and the other way round). A run copies
// the device address, the port, the plant key and the ring bounds at its
// start and uses only those; every request of the run goes there even when
// an event changes the link settings meanwhile.
#include "acquisition/download/devicelist.h"
#include "acquisition/download/ringplan.h"
#include "platform/runturns.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace tarsel::autocycle {
class ControllerHost;
}

namespace tarsel::download {

enum class DevicePicture { Recorder, Card };

// How a download run ended, and what the status line says about it then:
// nothing after a finished run, DOWNLOAD/104 after a failed one,
// DOWNLOAD/102 after a stopped one.
enum class RunEnd { Finished, Failed, Stopped };
QString runEndStatus(RunEnd end);

// What the window shows, by control name.
struct DownloadDisplay {
    // Frame1, the manual panel
    QString lblStatus;
    QString lblPlanta;
    QString lblDetallesAvanzado;  // lines joined by CR LF
    bool lineNoConect = true;
    QString lblPuerto = QStringLiteral("--");
    QString lblPuertoTip;         // tool tip (an ip:port shown as "IP")
    QString lblPuertoTag;         // the port text in multi-IP mode
    QString lblCOM = QStringLiteral("COM");
    DevicePicture image = DevicePicture::Recorder;
    bool btnIncrementalVisible = true, btnIncrementalEnabled = true;
    bool btnDetenerDescargaVisible = true;
    bool btnSDCardDownloadVisible = false, btnSDCardDownloadEnabled = true;
    bool btnDetenerDescargaSDVisible = false;
    QString btnIncrementalTip;
    double downloadBar = 0;       // width of downloadBar1 as a share of lblRef
    QString lblCicleNumber = QStringLiteral("-");
    QString lblStepNumber = QStringLiteral("-");
    QString lblBlockNumber, lblVirBlockNumber;

    // title bar
    QString connectTip;           // MiBtn(1)
    bool configButtonEnabled = true;  // MiBtn(6), lblTopConfig, imgConfig

    // Frame4, the automatic panel
    bool autoLayout = false;      // Frame4 and lblFalta shown
    bool gridEnabled = true;      // FlexRealTime
    bool icoGreen = false, icoRed = true;
    QString lblFalta;
    bool lblFaltaVisible = false;
    QString lblInfoRealTime;
    QString lblDescargadeDatos;
    QString txtInfoAuto;

    // other panels
    bool configPanelVisible = false;  // Frame3 and frame5 in place of Frame1
    bool calibrationVisible = false;  // FrameCal
};

class DownloadController : public QObject, public std::enable_shared_from_this<DownloadController> {
    Q_OBJECT
public:
    // The port a run about to start uses: the configured port (not in
    // multi-IP mode), "1" when it reads as 0.
    static QString intendedPort();
    DownloadController();
    ~DownloadController() override;

    // ---- form-level state --------------------------------------------------
    bool isAuto = false;
    bool stopDownload = false;
    bool isDownloading = false;
    qint64 ringCycle = 0;
    qint64 blockStep = 0;
    qint64 blockTotal = 0;
    QString downloadType;
    bool deviceConnected = false;
    QString clockWarning;
    qint16 numCicles = 15;
    qint32 timerInterval = 3000;  // Timer1, set by loading

    const DownloadDisplay& display() const { return d_; }
    const std::array<GridColumn, kGridColumns>& columns() const { return columns_; }
    const QList<DeviceRow>& grid() const { return grid_; }
    QList<DeviceRow>& grid() { return grid_; }
    ConfigEditor& editor() { return editor_; }
    // Counts the changes of the grid and its columns.
    int gridRevision() const { return gridRevision_; }

    // ---- the window's frame ------------------------------------------------
    void Form_Load();
    void PintaBotones();
    // The button bar's guard: false while a connect or download runs in an
    // installation not in automatic mode (SD and minimise always pass).
    bool buttonAllowed(int index) const;
    // Buttons 1 (connect), 2 (download), 3 (detect), 4 (SD card) and 6
    // (configuration); back (0) and minimise (5) belong to the window.
    void MiBtn_Click(int index);
    void lblPuerto_Click();
    void btnIncremental_Click();
    void btnStartStop_Click();
    void btnDetenerDescarga_Click();
    // Shift state: 1 Shift, 2 Ctrl, 4 Alt (compared for equality).
    void lblPlanta_MouseDown(int shiftState);

    // ---- device list ---------------------------------------------------------
    void FormatTable();
    void Refresh_table();
    // A click on grid row `row` (1 = the first device row).
    void FlexRealTime_Click(int row);
    void Configuracion();
    void btnSaveConfigAuto_Click();
    void btnCancelConfigAuto_Click();
    void btnRemovePlant_Click(int index);

    // ---- connection --------------------------------------------------------
    QString ConectarTarsel(bool& isAutoRun);
    void ShowSystemIsNotConnected();
    QString InformacionTarsel();
    void DetectTarsel();
    // Registers gDownloadPlantId (the caller passes it as `plantKey`) and
    // makes its folder and databases; false (reported) when a step failed.
    bool AddPlant(const QString& plantKey, bool& isAutoRun);
    // The same for the recorder at `addr` and `port` (the Tarsel NT run's
    // device), whose failure an automatic run logs under that device.
    bool AddPlant(const QString& plantKey, bool& isAutoRun, const QString& addr, const QString& port);

    // ---- block-ring download -------------------------------------------------
    QString LanzaIncremental(const QString& address, const QString& port);
    QString DescargaIncremental(bool& isAutoRun);
    bool ProcessBlock(qint64 k);
    QString DownloadBlock(qint64 physical);
    // The display after a run: progress full, counters reset, the download
    // button back; the status line is blank after a finished run and says
    // so after a failed or stopped one.
    void RestoreDownloadScreen(RunEnd end = RunEnd::Finished);
    void ClearTarselCounter();

    // ---- what a run uses -------------------------------------------------------
    struct RunLink {
        QString addr, port, plantKey;
        Ring ring;
        bool ringRead = false;  // the connect read the ring variables
    };
    const RunLink& run() const { return run_; }
    // Whether the last download ended with every block of its range stored
    // and no stop asked for.
    bool lastRunOk() const { return lastRunOk_; }

    // ---- for the window's other parts -------------------------------------------
    // (the automatic cycle, the Tarsel NT download, the card import)
    // A cell of the device grid; row 1 is the first device.
    QString gridCell(int row, int column) const;
    void setGridCell(int row, int column, const QString& text);
    // Running: icoGreen, the grid, the download and card buttons disabled;
    // stopped: icoRed, all enabled.
    void showRunning(bool running);
    // Any other change of the display, shown at once.
    void updateDisplay(const std::function<void(DownloadDisplay&)>& change);

    // The procedures of other parts of the window, set by them: the
    // automatic cycle's switch, the Tarsel NT download and the card import.
    struct Hooks {
        std::function<void()> startStopAuto;
        std::function<QString(bool& isAutoRun, int row)> descargaIncrementalNT;
        std::function<void()> selectSDDownload;     // button 4
        std::function<void()> beginSDDownload;      // btnSDCardDownload
        std::function<void()> stopSDDownload;       // btnDetenerDescargaSD
    };
    Hooks hooks;

    // The Tarsel NT download and the automatic cycle, which set the hooks
    // above (autocycle/controllerhost.h).
    autocycle::ControllerHost& autoHost() { return *autoHost_; }

signals:
    // The display, the grid or the editor changed.
    void changed();

private:
    friend class RunScope;
    enum class Quiet { Never, WhenAuto, WhenAutoActive, WhenAutoMode };
    // A message of a run: shown, unless `quiet` silences it; an error of an
    // automatic run (or a silenced error) becomes the run's last error text
    // and a line of acquisition.log instead.
    void notify(const QString& text, int style, const QString& title, Quiet quiet, bool error);
    // The same for a message about the device at `addr` and `port`.
    void notify(const QString& text, int style, const QString& title, Quiet quiet, bool error, const QString& addr,
                const QString& port);
    // Points the link settings at the run's device before a device service.
    void useRunLink();
    bool enterRun(const QString& what);
    void leaveRun();
    void refresh() { emit changed(); }
    std::shared_ptr<DownloadController> keepAlive();

    DownloadDisplay d_;
    std::array<GridColumn, kGridColumns> columns_{};
    QList<DeviceRow> grid_;
    ConfigEditor editor_;
    RunLink run_;
    int runDepth_ = 0;
    int gridRevision_ = 0;
    bool lastRunOk_ = false;
    // The recorder answered but its plant could not be registered (said so).
    bool registrationFailed_ = false;
    std::unique_ptr<autocycle::ControllerHost> autoHost_;  // last: made after, gone before the rest
};

// Holds the acquisition lock for one run of a controller; nested runs of
// the same controller (a download's connect step) share it.
class RunScope {
public:
    RunScope(DownloadController& c, const QString& what) : c_(c), held_(c.enterRun(what)) {}
    ~RunScope() {
        if (held_) c_.leaveRun();
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
    bool held() const { return held_; }

private:
    DownloadController& c_;
    bool held_;
    // The window's commands in the run's waits leave it its turns.
    runturns::Run turns_;
};

}  // namespace tarsel::download
