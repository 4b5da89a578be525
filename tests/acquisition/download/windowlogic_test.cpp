// The download window's frame without widgets: loading, the two layouts,
// the painting of the buttons, the button bar's guard, the port entry and
// the plant label.
#include "downloadfixture.h"

#include "platform/ini.h"
#include "shell/context.h"
#include "shell/language.h"

using namespace tarsel;
using namespace tarsel::download;

namespace {

// config writes one key into the [config] section of config.ini and fails the test if the write
// fails. d() gives the display the controller last painted.
class Frame : public dltest::DownloadTest {
protected:
    void config(const char* key, const QString& value) {
        ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("config"), QString::fromLatin1(key), value));
    }
    const DownloadDisplay& d() const { return dl_->display(); }
};

// Without keys, Form_Load falls back to its defaults. Both tooltips are built from those same
// values, so a changed default shows up in them too.
TEST_F(Frame, LoadWithoutKeysGivesTheDefaults) {
    dl_->Form_Load();
    const AppContext& c = ctx();
    EXPECT_EQ(c.gPort, QStringLiteral("1"));
    EXPECT_EQ(c.gBaud, 19200);
    EXPECT_EQ(c.gSleep, 20);
    EXPECT_EQ(c.gAnswerWait, 20);
    EXPECT_EQ(c.gModBusRetry, 3);
    EXPECT_EQ(dl_->numCicles, 15);
    EXPECT_EQ(dl_->timerInterval, 60000);
    EXPECT_EQ(d().lblFalta, QStringLiteral("15"));
    EXPECT_EQ(d().lblPuerto, QStringLiteral("1"));
    EXPECT_EQ(d().lblCOM, QStringLiteral("COM"));
    EXPECT_TRUE(d().btnIncrementalVisible);
    EXPECT_FALSE(d().btnSDCardDownloadVisible);
    EXPECT_EQ(d().image, DevicePicture::Recorder);
    EXPECT_EQ(d().connectTip, QStringLiteral("Port: 1 Baud: 19200"));
    EXPECT_EQ(d().btnIncrementalTip, QStringLiteral("Baud: 19200 Sleep: 20 AnswerWait: 20 ModbusRetry: 3"));
    EXPECT_FALSE(dl_->deviceConnected);
    EXPECT_EQ(d().lblDescargadeDatos, Translate(QStringLiteral("MAIN"), QStringLiteral("2")) + " Tarsel 1000");
}

// A port containing host:port is a network address, so the port label shows IP instead of a COM
// number.
TEST_F(Frame, LanPortShowsIp) {
    config("port", QStringLiteral("192.168.1.20:45678"));
    dl_->Form_Load();
    EXPECT_EQ(ctx().gPort, QStringLiteral("192.168.1.20:45678"));
    EXPECT_EQ(d().lblPuerto, QStringLiteral("IP"));
}

// The card type swaps which download and stop buttons are shown and puts the card path in the port
// label. A terminal-client path is shortened to its drive letter in angle brackets, and any other
// type brings the link buttons back.
TEST_F(Frame, CardConnectionType) {
    config("downloadtype", QStringLiteral("SD"));
    ctx().gSDPath = QStringLiteral("/media/card/");
    dl_->Form_Load();
    EXPECT_FALSE(d().btnIncrementalVisible);
    EXPECT_FALSE(d().btnDetenerDescargaVisible);
    EXPECT_TRUE(d().btnSDCardDownloadVisible);
    EXPECT_TRUE(d().btnDetenerDescargaSDVisible);
    EXPECT_EQ(d().image, DevicePicture::Card);
    EXPECT_EQ(d().lblCOM, QStringLiteral(">>"));
    EXPECT_EQ(d().lblPuerto, QStringLiteral("/media/card/"));
    EXPECT_FALSE(d().lineNoConect);
    // A terminal client's drive shows its letter.
    ctx().gSDPath = QStringLiteral("\\\\tsclient\\E\\");
    dl_->PintaBotones();
    EXPECT_EQ(d().lblPuerto, QStringLiteral("<E>"));
    // Any other type is the link.
    dl_->downloadType = QStringLiteral("COM");
    dl_->PintaBotones();
    EXPECT_TRUE(d().btnIncrementalVisible);
}

// In multi-IP mode the port label shows "..." and the full address moves to the tag.
TEST_F(Frame, MultiIpShowsTheAddressInTheTag) {
    ctx().gMultiIP = true;
    dl_->Form_Load();
    ctx().gPort = QStringLiteral("10.0.0.9:45678");
    dl_->PintaBotones();
    EXPECT_EQ(d().lblCOM, QStringLiteral("IP"));
    EXPECT_EQ(d().lblPuerto, QStringLiteral("..."));
    EXPECT_EQ(d().lblPuertoTag, QStringLiteral("10.0.0.9:45678"));
}

// In each case, mode, automatic mode and active state select the expected layout. For example,
// TS1000 in automatic mode but not active gets the automatic layout, an enabled grid and download
// button, a red icon and the config button. Once active, the grid and download button are disabled
// and the icon turns green. MINARO in automatic mode keeps the plain layout.
TEST_F(Frame, Layouts) {
    struct Case {
        const char* mode;
        bool autoMode, active;
        bool autoLayout, gridEnabled, downloadEnabled, green, configButton;
    };
    for (const Case& c : {Case{"TS1000", false, false, false, true, true, false, false},
                          Case{"TS1000", true, false, true, true, true, false, true},
                          Case{"TS1000", true, true, true, false, false, true, true},
                          Case{"MINARO", true, false, false, true, true, false, false}}) {
        ctx().gMode = QString::fromLatin1(c.mode);
        ctx().gAutoMode = c.autoMode;
        ctx().gAutoDownloadActive = c.active;
        // Each case uses a fresh controller, so its display comes only from that case's context
        // and not from an earlier case's painting.
        auto w = std::make_shared<DownloadController>();
        w->Form_Load();
        const DownloadDisplay& x = w->display();
        EXPECT_EQ(x.autoLayout, c.autoLayout) << c.mode << c.autoMode << c.active;
        EXPECT_EQ(x.gridEnabled, c.gridEnabled);
        EXPECT_EQ(x.btnIncrementalEnabled, c.downloadEnabled);
        EXPECT_EQ(x.icoGreen, c.green);
        EXPECT_EQ(x.icoRed, !c.green);
        EXPECT_EQ(x.configButtonEnabled, c.configButton);
    }
}

// While downloading, buttons 0 to 3 and 6 are refused and only 4 and 5 are allowed. Automatic mode
// lifts the guard even during a download.
TEST_F(Frame, ButtonBarGuard) {
    dl_->isDownloading = true;
    for (int i : {0, 1, 2, 3, 6}) EXPECT_FALSE(dl_->buttonAllowed(i)) << i;
    for (int i : {4, 5}) EXPECT_TRUE(dl_->buttonAllowed(i)) << i;
    ctx().gAutoMode = true;
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(dl_->buttonAllowed(i)) << i;
    dl_->isDownloading = false;
    ctx().gAutoMode = false;
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(dl_->buttonAllowed(i)) << i;
}

// The presenter records each box as its fields joined by '|'.
TEST_F(Frame, ConnectButtonRefusedWhileAutomaticDownloadRuns) {
    ctx().gAutoDownloadActive = true;
    dl_->MiBtn_Click(1);
    EXPECT_EQ(presenter->boxes,
              QStringList{QStringLiteral("65|Información|Debe detener las adquisiciones para usar la descarga manual.")});
}

// A number is accepted and normalized ("07" becomes "7"), then written to both the context and
// config.ini. 50, 0, text and an empty entry leave port 3 in place.
TEST_F(Frame, PortEntry) {
    struct Case {
        const char* typed;
        const char* port;  // nullptr: nothing changes
    };
    for (const Case& c : {Case{"12", "12"}, Case{"07", "7"}, Case{"50", nullptr}, Case{"0", nullptr},
                          Case{"abc", nullptr}, Case{"", nullptr}}) {
        ctx().gPort = QStringLiteral("3");
        config("port", QStringLiteral("3"));
        // This queued answer is consumed by the input prompt that lblPuerto_Click opens.
        presenter->inputs.push_back(QString::fromLatin1(c.typed));
        dl_->lblPuerto_Click();
        const QString want = c.port ? QString::fromLatin1(c.port) : QStringLiteral("3");
        EXPECT_EQ(ctx().gPort, want) << c.typed;
        EXPECT_EQ(configValue(QStringLiteral("port")), want) << c.typed;
        if (c.port) {
            // The label shows the text as typed, not the normalized port.
            EXPECT_EQ(d().lblPuerto, QString::fromLatin1(c.typed));
        }
    }
    // Boxes are never cleared between cases, so this checks the first box any case raised.
    EXPECT_TRUE(presenter->boxes.first().endsWith(dl("20")));
}

// During a download the click opens no prompt and no box, and the port stays unchanged.
TEST_F(Frame, PortEntryRefusedWhileDownloading) {
    dl_->isDownloading = true;
    presenter->inputs.push_back(QStringLiteral("12"));
    dl_->lblPuerto_Click();
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_NE(ctx().gPort, QStringLiteral("12"));
}

// Button 1 does nothing, button 2 shows calibration, and button 3 opens an input box titled TS1000
// TEST.
TEST_F(Frame, PlantLabelOpensCalibrationOrConsole) {
    dl_->lblPlanta_MouseDown(1);
    EXPECT_FALSE(d().calibrationVisible);
    EXPECT_TRUE(presenter->boxes.isEmpty());
    dl_->lblPlanta_MouseDown(2);
    EXPECT_TRUE(d().calibrationVisible);
    dl_->lblPlanta_MouseDown(3);
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_TRUE(presenter->boxes[0].startsWith(QStringLiteral("input|TS1000 TEST|")));
}

TEST_F(Frame, StopButtonAsksTheRunToStop) {
    dl_->btnDetenerDescarga_Click();
    EXPECT_TRUE(dl_->stopDownload);
}

// With one automatic device in the AUTO section, Refresh_table builds one grid row. Writes to a
// missing row or column are ignored, and cell (0, 2) reads empty.
TEST_F(Frame, OtherPartsWriteTheGridAndTheRunningState) {
    ASSERT_TRUE(ini::write(configIniPath(), QStringLiteral("AUTO"), QStringLiteral("5"), QStringLiteral("1111 2222")));
    ctx().gNumAutoDevices = 1;
    dl_->Refresh_table();
    dl_->setGridCell(1, 3, QStringLiteral("01/06/2024 08:30"));
    EXPECT_EQ(dl_->gridCell(1, 3), QStringLiteral("01/06/2024 08:30"));
    dl_->setGridCell(2, 3, QStringLiteral("x"));  // no such row
    dl_->setGridCell(1, 14, QStringLiteral("x"));
    EXPECT_TRUE(dl_->gridCell(2, 3).isEmpty());
    EXPECT_EQ(dl_->gridCell(0, 2), QString());
    // A running state turns the icon green and disables the grid and both download buttons;
    // showRunning(false) turns the icon red again and re-enables the grid.
    dl_->showRunning(true);
    EXPECT_TRUE(d().icoGreen);
    EXPECT_FALSE(d().gridEnabled);
    EXPECT_FALSE(d().btnIncrementalEnabled);
    EXPECT_FALSE(d().btnSDCardDownloadEnabled);
    dl_->showRunning(false);
    EXPECT_TRUE(d().icoRed);
    EXPECT_TRUE(d().gridEnabled);
}

// It clears isDownloading, fills the bar, resets the cycle and step labels to "-", and shows and
// enables the download button again.
TEST_F(Frame, RestoreDownloadScreen) {
    dl_->isDownloading = true;
    dl_->RestoreDownloadScreen();
    EXPECT_FALSE(dl_->isDownloading);
    EXPECT_EQ(d().downloadBar, 1.0);
    EXPECT_EQ(d().lblCicleNumber, QStringLiteral("-"));
    EXPECT_EQ(d().lblStepNumber, QStringLiteral("-"));
    EXPECT_TRUE(d().btnIncrementalVisible);
    EXPECT_TRUE(d().btnIncrementalEnabled);
}

}  // namespace
