// The automatic cycle and the Tarsel NT download hosted by the download
// window: the controller's buttons, its device grid and display, and the
// window's status icons and countdown.
#include "acquisition/autocycle/controllerhost.h"
#include "acquisition/download/downloadcontroller.h"
#include "acquisition/ui/downloadwindow.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/plantlist.h"
#include "shell/windowapis.h"
#include "support/ntfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <sys/stat.h>

using namespace tarsel;

namespace {

void click(QWidget* w) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

class HostedCycleTest : public nttest::NtTest {
protected:
    void SetUp() override {
        NtTest::SetUp();
        AppContext& c = ctx();
        c.gAutoMode = true;
        c.gMultiIP = true;
        ASSERT_TRUE(ini::write(configIniPath(), "AUTO", "210", "???? ????"));
        ASSERT_TRUE(ini::write(configIniPath(), "IP", "210", c.gPort));
        ASSERT_TRUE(ini::write(configIniPath(), "config", "cicles", "4"));
        c.gNumAutoDevices = 1;
        addRecords(0, 4);
    }
};

TEST_F(HostedCycleTest, SwitchingOnDownloadsTheListedRecorderIntoTheControllersGrid) {
    auto ctl = std::make_shared<download::DownloadController>();
    ctl->Form_Load();
    EXPECT_EQ(ctl->display().lblFalta, "4");
    ctl->btnStartStop_Click();
    const download::DownloadDisplay& d = ctl->display();
    EXPECT_TRUE(d.icoGreen);
    EXPECT_FALSE(d.gridEnabled);
    EXPECT_EQ(d.lblFalta, "4");
    EXPECT_EQ(ctl->gridCell(1, 3), "15/07/2024 16:09");
    EXPECT_EQ(ctl->gridCell(1, 5), "0.4");
    EXPECT_EQ(ctl->gridCell(1, 6), "-5.2");
    EXPECT_EQ(configValue("AUTO", "210"), "1234");
    EXPECT_EQ(configValue("LASTAUTO", "210"), "2024-07-15 16:09:00");
    EXPECT_EQ(lastDownloadedBlock(), 4);
    EXPECT_FALSE(ctl->isDownloading);
    EXPECT_TRUE(ctl->autoHost().cycle().timerActive());
    EXPECT_TRUE(presenter->boxes.isEmpty());

    ctl->btnStartStop_Click();
    EXPECT_TRUE(ctl->display().icoRed);
    EXPECT_FALSE(ctl->autoHost().cycle().timerActive());
    EXPECT_FALSE(ctl->display().lblFaltaVisible);
}

// A recorder whose plant can't be registered is logged under its own
// address and port, as a Tarsel 1000 row is, and nothing is downloaded.
TEST_F(HostedCycleTest, APlantThatCannotBeRegisteredIsLoggedUnderTheRowsDevice) {
    const QString list = PlantList(dataRoot).file();
    ASSERT_TRUE(PlantList(dataRoot).createIfMissing("TS1000"));
    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0444), 0);
    auto ctl = std::make_shared<download::DownloadController>();
    ctl->Form_Load();
    const int errorsBefore = automaticErrorCount();
    ctl->btnStartStop_Click();
    ctl->btnStartStop_Click();
    ::chmod(QFile::encodeName(list).constData(), 0644);
    const QString logged = QStringLiteral("[D2 %1] %2 %3: Permission denied")
                               .arg(ctx().gPort, dl("151"), QDir::toNativeSeparators(list));
    const QStringList errors = automaticErrorsSince(errorsBefore);
    EXPECT_TRUE(errors.contains(logged)) << errors.join("\n").toStdString();
    for (const QString& e : errors) EXPECT_FALSE(e.startsWith("[ ]")) << e.toStdString();
    QFile log(app->path() + "/acquisition.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(logged));
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

TEST_F(HostedCycleTest, DownloadButtonOfAnNtInstallationRunsTheNtDownload) {
    auto ctl = std::make_shared<download::DownloadController>();
    ctl->Form_Load();
    ctx().gAddr = QStringLiteral("D2");
    ctl->btnIncremental_Click();
    EXPECT_EQ(lastDownloadedBlock(), 4);
    EXPECT_EQ(probeRows(0).size(), 5);
    EXPECT_EQ(presenter->texts().last(), dl("101"));
    // The display is back at rest and the grid was not touched.
    EXPECT_TRUE(ctl->display().btnIncrementalVisible);
    EXPECT_EQ(ctl->display().lblStatus, QString());
    EXPECT_EQ(ctl->gridCell(1, 5), QString());
    EXPECT_FALSE(ctl->isDownloading);
}

TEST_F(HostedCycleTest, WindowIconsCountdownAndTheMainMenusSwitch) {
    ui::DownloadWindow w;
    AutoDownloadApi& api = w;
    EXPECT_FALSE(api.readingsActive());
    // The main menu of an automatic installation starts the timer only.
    api.ActivarDesactivarLecturas(true);
    EXPECT_TRUE(api.readingsActive());
    EXPECT_EQ(lastDownloadedBlock(), 0);
    // A click on the countdown runs the cycle now.
    ctx().gAutoDownloadActive = true;
    click(w.lblFalta);
    EXPECT_EQ(lastDownloadedBlock(), 4);
    api.ActivarDesactivarLecturas(false);
    EXPECT_FALSE(api.readingsActive());
    ctx().gAutoDownloadActive = false;

    // The red icon switches automatic download on, the green one off.
    click(w.icoRed);
    EXPECT_TRUE(ctx().gAutoDownloadActive);
    EXPECT_TRUE(w.controller().display().icoGreen);
    EXPECT_EQ(configValue("CONFIG", "AutodownloadActive"), "1");
    click(w.icoGreen);
    EXPECT_FALSE(ctx().gAutoDownloadActive);
    EXPECT_EQ(configValue("CONFIG", "AutodownloadActive"), "0");
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

}  // namespace
