#pragma once
// The application context: the one process-wide record of settings that
// every window and module reads. Start-up fills it once with loadContext()
// from config.ini, the sibling programs' files, languages.lan and the
// system locale; the fields that windows and downloads own are set by them
// later. Folder fields never end with a separator.
#include "shell/summertime.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <array>
#include <optional>

namespace tarsel {

struct AppContext {
    // ---- filled at start-up --------------------------------------------
    QString gWorkPath;              // work folder (holds data/tempdata.mdb)
    QString gDataPath;              // data root (holds data/plants.lst, data/<plant>/)
    QString gMode = "TS1000";       // "TS1000", "MINARO", "KRVT", "ZHQ", "WNC"
    QString gType;                  // "LAB" selects the laboratory viewer
    QString gClientPath;            // [CONFIG] pathZHQ
    QString gPathZhq, gPathZhq2;    // [CONFIG] pathZhq, pathZhq2
    bool gMultiInstance = false;    // [CONFIG] multi = "1": a second instance may run
    bool gBypassError = false;      // quiet block decoder
    bool gIsNT = true;              // Tarsel NT family unless ts1000 = "1"
    bool gSerialToEthernet = false; // plain TCP frames
    bool gTerminalClient = false;   // look for cards on terminal-client drives
    bool gAllowDelete = false;
    bool gMultiIP = false;
    bool gAutoMode = true;          // off only for auto = "0"
    bool gResourcesControl = false;
    bool gAutoDownloadActive = false;
    bool gEnergyEnabled = true;
    bool gLongNames = false;
    bool gCancelBin = true;         // off only for cancelBin = "N"
    bool gPeriods = false;
    bool gAllowUpgrade = false;     // [CONFIG] allowupgrade = "1"
    qint16 gNumAutoDevices = 0;
    qint16 gLanguage = 0;           // 0: not chosen yet
    qint16 gCharset = 0;
    QString gSepList, gSepDec, gSepMil;
    SummerTimeTable gSummerTime;
    qint32 gWorkAreaHeight = 0, gWorkAreaWidth = 0;  // twips, set by the start-up window
    QString gPort = "1";
    // /GX command line (set by the start-up window)
    qint32 gGXTop = 0, gGXLeft = 0, gGXHeight = 0, gGXWidth = 0;
    bool gNoHeader = false;
    qint32 gParentHwnd = 0;
    // Database password of the original design; SQLite files carry none.
    // Kept for compatibility only: never print, log or show it.
    QString gDbPassword = "kzrf";

    // ---- set outside start-up --------------------------------------------
    QString gPlantId;
    QString gDownloadPlantId, gDownloadPlantName;
    QString gCmdDevice;
    bool gPrintCancelled = false;
    QString gUser;
    std::array<qint16, 8> gBitMask{1, 2, 4, 8, 16, 32, 64, 128};
    QString gSDPath;                // root of the detected data card, or ""
    QString gLastDrive;             // last card root found
    // Recorder's named variables (read when a recorder connects).
    qint16 gDeviceL3 = 0, gDeviceL4 = 0;
    qint64 gFBS = 0, gFBE = 0, gFBB = 0;

    // ---- link settings (loaded by the download and card windows) ---------
    bool gModBusBusy = false;
    QString gAddr;                  // "D2" for address 210, "05" for 5
    int gBaud = 19200;
    int gSleep = 20;                // ms
    int gAnswerWait = 20;           // s
    int gModBusRetry = 3;
    QString gLastDownloadError;
};

// The process-wide context.
AppContext& ctx();

// Builds a context from the files of the application folder `appDir` with
// every start-up rule and default (the first-run language window and the
// screen-dependent fields are left to the start-up window). Creates no
// file; with multiuser = "1" the private work folder is made.
AppContext loadContext(const QString& appDir, const QLocale& locale = QLocale::system());
// loadContext(tarsel::appDir()) into ctx().
void loadProcessContext();

// ---- configuration helpers ------------------------------------------
// <application folder>/config.ini and default.ini.
QString configIniPath();
QString defaultIniPath();
// Reads [CONFIG] `key` of config.ini (the current application folder).
QString configValue(const QString& key);
// The numeric value of a text: optional blanks, sign and leading digits,
// as the designed reader takes it ("12abc" is 12, "" and "abc" are 0).
// std::nullopt when the number does not fit 64 bits.
std::optional<qint64> leadingNumber(const QString& text);
// Numeric setting: its leading number when that lies within [min, max],
// else `def` (also for an out-of-range value such as 70000 for a 16-bit
// setting).
qint64 numericSetting(const QString& value, qint64 def, qint64 min, qint64 max);
// numericSetting of config.ini [CONFIG] `key`.
qint64 configNumber(const QString& key, qint64 def, qint64 min, qint64 max);

}  // namespace tarsel
