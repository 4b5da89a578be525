// The download window offscreen: both layouts with the device grid filled
// (screenshots in <build>/screenshots), the button bar, the hosted panels,
// the configuration panel, and a download shown while it runs.
#include "acquisition/ui/downloadwindow.h"
#include "devicelink/transport.h"
#include "devicelink/ui/blockmappanel.h"
#include "devicelink/ui/calibrationpanel.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "shell/ui/tarselwindow.h"
#include "shell/ui/windowmodel.h"
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/appenv.h"
#include "support/blockbuilder.h"
#include "support/downloadenv.h"
#include "support/msgrecorder.h"
#include "support/windowhost.h"
#include "support/testenv.h"
#include "acquisition/cards/sddownload.h"
#include "platform/folderlock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::ui;

namespace {

// Registers the GUI test environment during static initialization, before any test runs; the
// constant is never read, and maybe_unused keeps the compiler quiet about it.
[[maybe_unused]] const bool env = test::addAppEnvironment("acquisition_downloadui_tests", test::AppKind::Gui);

using Presenter = test::LineRecorder;

// Five rounds, each flushing deferred deletes after processing events, so work that one round's
// handlers post (repaints, queued slots, deleteLater from an unload) is finished before a test
// asserts; one round can leave such follow-up events pending.
void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The folder sits in the parent of the build app directory; mkpath runs on every call and its
// result is not checked, so a missing folder only shows up as a failed save in shoot().
QString screenshotDir() {
    const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

// Each test gets a fresh temporary app folder, download context, window model and simulated
// Tarsel1000 recorder at address D2, reached over TCP through the port key of config.ini.
class DownloadWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wait scale is global, so TearDown must put it back to 1.0; at 0.01 every wait of the
        // code under test is cut to a hundredth.
        setWaitScale(0.01);
        app = std::make_unique<test::TempAppDir>();
        // The recorder at D2: the download button's own default is 01.
        dataRoot = test::resetDownloadContext(*app, false);
        // An ASSERT in SetUp ends SetUp only; gtest then skips the test body and still runs
        // TearDown.
        ASSERT_FALSE(dataRoot.isEmpty());
        ctx().gSerialToEthernet = true;
        presenter = std::make_shared<Presenter>();
        setMessagePresenter(presenter);
        test::resetWindowModel();
        registerDownloadWindows();

        sim = std::make_unique<sim::Simulator>();
        // The device is owned by the simulator; the pointer stays valid until sim.reset() in
        // TearDown.
        device = &sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        QString error;
        // Port 0 lets the system choose a free port; tcpAddress() then reports the one actually
        // bound, which is what goes into config.ini.
        ASSERT_TRUE(sim->listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
        ASSERT_TRUE(ini::write(configIniPath(), "config", "port", sim->tcpAddress()));
        // No pause after an exchange: a slow line with sleep 0 keeps the
        // pause of the context (0).
        ASSERT_TRUE(ini::write(configIniPath(), "config", "baud", "4800"));
        ASSERT_TRUE(ini::write(configIniPath(), "config", "sleep", "0"));
    }
    // Windows are dropped and their deferred deletes flushed first, while the simulator, presenter
    // and app folder they may still use exist; release() frees the acquisition lock in case a run
    // left it held, and the app folder goes last.
    void TearDown() override {
        WindowModel::instance().reset();
        settle();
        frmModBus().closeAll();
        sim.reset();
        setMessagePresenter(nullptr);
        acquisition::release();
        app.reset();
        setWaitScale(1.0);
    }
    // Three devices in the list, one reached over the LAN, one downloaded
    // long ago.
    void storeDevices() { ASSERT_TRUE(test::storeAutoDevices(dataRoot)); }
    // A ring whose blocks 2 and 3 hold samples.
    void ring() {
        using namespace tarsel::test;
        // Each of blocks 2 and 3 gets a header dated 2024-05-b and 20 samples at minute i with raw
        // values 32808 to 32827; only block 2 also carries a probe configuration naming one probe
        // "Air".
        for (int b = 2; b <= 3; ++b) {
            BlockBuilder img;
            img.header(timeWord(0, 0, 0), {2024, 5, b});
            if (b == 2)
                img.probeConfig(timeWord(0, 0, 0), {2024, 5, b},
                                probeConfigWords({{0, 1, true, "Air"}}, {}));
            for (int i = 0; i < 20; ++i) img.sample(timeWord(1, i, 0), {32768 + 40 + i});
            device->storage.setBlock(b, img.image());
        }
        // current = 3 matches the last block written above, so the ring holds exactly the two
        // filled blocks.
        sim::RingSpec spec;
        spec.fbs = 2;
        spec.fbe = 200;
        spec.current = 3;
        // attachRing returns nullptr when it cannot attach to the device at D2; the ASSERT stops
        // the test before any download runs on an empty ring.
        ASSERT_NE(sim::attachRing(*sim, 0xD2, spec), nullptr);
    }
    // qobject_cast yields nullptr if the model shows nothing or something other than a
    // DownloadWindow, which the tests check with ASSERT_NE; settle() lets the layout and deferred
    // setup finish.
    DownloadWindow* open() {
        auto* w = qobject_cast<DownloadWindow*>(WindowModel::instance().show(window::kDownload));
        settle();
        return w;
    }
    // EXPECT rather than ASSERT, so a failed grab or save is reported without ending the test.
    void shoot(QWidget* w, const QString& name) {
        settle();
        const QImage shot = w->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(screenshotDir() + "/" + name));
    }

    std::unique_ptr<test::TempAppDir> app;
    QString dataRoot;
    std::shared_ptr<Presenter> presenter;
    std::unique_ptr<sim::Simulator> sim;
    sim::Device* device = nullptr;
};

// Before the connect the device grid frame is hidden, the configuration button disabled and the
// not-connected line shown; the connect fills the plant label and details with the recorder's
// serial and leaves three rows, one per stored device.
TEST_F(DownloadWindowTest, ManualLayoutAfterAConnect) {
    storeDevices();
    ring();
    DownloadWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->Frame4->isVisible());
    EXPECT_FALSE(w->buttons().button(DownloadWindow::kConfig)->isEnabled());
    EXPECT_TRUE(w->lineNoConect->isVisible());
    w->MiBtn_Click(DownloadWindow::kConnect);
    settle();
    EXPECT_EQ(w->lblPlanta->text(), QStringLiteral("0012 3456-Cold room"));
    EXPECT_FALSE(w->lineNoConect->isVisible());
    EXPECT_TRUE(w->lblDetallesAvanzado->text().contains(QStringLiteral("0012 3456")));
    EXPECT_EQ(w->FlexRealTime->rowCount(), 3);
    shoot(w, "download-manual.png");
}

// In automatic mode the device grid frame is placed below Frame1; column 13 holds a row's network
// address, and colours and texts of columns 3 to 5 are checked per row as stored by
// storeDevices().
TEST_F(DownloadWindowTest, AutomaticLayoutWithTheDeviceGrid) {
    storeDevices();
    ctx().gAutoMode = true;
    DownloadWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Frame4->isVisible());
    EXPECT_TRUE(w->icoRed->isVisible());
    EXPECT_FALSE(w->icoGreen->isVisible());
    ASSERT_EQ(w->FlexRealTime->rowCount(), 3);
    EXPECT_EQ(w->FlexRealTime->item(0, 2)->text(), QStringLiteral("0012 3456"));
    EXPECT_EQ(w->FlexRealTime->item(1, 13)->text(), QStringLiteral("192.168.1.20:45678"));
    EXPECT_EQ(w->FlexRealTime->item(1, 3)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(w->FlexRealTime->item(0, 3)->foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(w->FlexRealTime->item(0, 4)->foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(w->FlexRealTime->item(1, 4)->text(), QStringLiteral("Freezer 2"));
    EXPECT_TRUE(w->FlexRealTime->item(0, 5)->text().isEmpty());
    EXPECT_GT(w->Frame4->y(), w->Frame1->geometry().bottom());
    shoot(w, "download-auto.png");

    // A click on a row selects its device.
    emit w->FlexRealTime->cellClicked(1, 0);
    EXPECT_EQ(ctx().gAddr, QStringLiteral("11"));
    EXPECT_EQ(ctx().gPort, QStringLiteral("192.168.1.20:45678"));
    EXPECT_EQ(w->lblPlanta->text(), QStringLiteral("Seleccionada TS1000:1:1  192.168.1.20:45678"));
}

// The configuration panel replaces Frame1; removing plant 0 clears only its own fields, so the 7
// typed into field 3 survives; after saving, AUTO/7 holds that row's serial, AUTO/5 of the removed
// row is gone, and the grid is rebuilt with three rows.
TEST_F(DownloadWindowTest, ConfigurationPanelEditsTheList) {
    storeDevices();
    ctx().gAutoMode = true;
    DownloadWindow* w = open();
    w->MiBtn_Click(DownloadWindow::kConfig);
    settle();
    ASSERT_TRUE(w->Frame3->isVisible());
    EXPECT_TRUE(w->frame5->isVisible());
    EXPECT_FALSE(w->Frame1->isVisible());
    EXPECT_EQ(w->txtDEA[0]->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtSerial[2]->text(), QStringLiteral("???? ????"));
    EXPECT_EQ(w->txtDEA[3]->text(), QStringLiteral("--"));
    EXPECT_TRUE(w->txtSerial[0]->isReadOnly());
    shoot(w, "download-config.png");
    w->txtDEA[3]->setText(QStringLiteral("7"));
    w->btnRemovePlant[0]->click();
    EXPECT_TRUE(w->txtDEA[0]->text().isEmpty());
    EXPECT_EQ(w->txtDEA[3]->text(), QStringLiteral("7"));  // typing survives the clear
    w->btnSaveConfigAuto->click();
    settle();
    EXPECT_FALSE(w->Frame3->isVisible());
    EXPECT_TRUE(w->Frame1->isVisible());
    EXPECT_EQ(ctx().gNumAutoDevices, 3);
    EXPECT_EQ(w->FlexRealTime->rowCount(), 3);
    EXPECT_EQ(ini::read(configIniPath(), "AUTO", "7"), QStringLiteral("???? ????"));
    EXPECT_TRUE(ini::read(configIniPath(), "AUTO", "5").isEmpty());
}

// No devices are stored here; the Ctrl modifier alone opens the calibration panel, placed right of
// Frame1.
TEST_F(DownloadWindowTest, CtrlClickOnThePlantShowsCalibration) {
    DownloadWindow* w = open();
    EXPECT_FALSE(w->FrameCal->isVisible());
    w->lblPlanta_MouseDown(Qt::ControlModifier);
    settle();
    EXPECT_TRUE(w->FrameCal->isVisible());
    EXPECT_GT(w->FrameCal->x(), w->Frame1->geometry().right());
    EXPECT_FALSE(w->Frame2->isVisible());  // the block map is never offered
}

// In manual mode Back unloads the window (the QPointer nulls only after the deferred delete that
// settle() runs) and loads the main menu; in automatic mode Back only hides it, and the model
// still holds the same object under kDownload.
TEST_F(DownloadWindowTest, BackUnloadsOrHidesByMode) {
    DownloadWindow* w = open();
    QPointer<DownloadWindow> manual(w);
    w->MiBtn_Click(DownloadWindow::kBack);
    settle();
    EXPECT_TRUE(manual.isNull());
    EXPECT_NE(WindowModel::instance().loaded(window::kMainMenu), nullptr);

    ctx().gAutoMode = true;
    QPointer<DownloadWindow> automatic(open());
    automatic->MiBtn_Click(DownloadWindow::kBack);
    settle();
    ASSERT_FALSE(automatic.isNull());
    EXPECT_FALSE(automatic->isVisible());
    EXPECT_EQ(WindowModel::instance().loaded(window::kDownload), automatic.data());
}

// The flag is set directly on the controller, without a real download; Back must then neither
// unload nor hide the window.
TEST_F(DownloadWindowTest, ButtonBarRefusesWhileDownloading) {
    DownloadWindow* w = open();
    QPointer<DownloadWindow> self(w);
    w->controller().isDownloading = true;
    w->MiBtn_Click(DownloadWindow::kBack);
    settle();
    EXPECT_FALSE(self.isNull());
    EXPECT_TRUE(w->isVisible());
    // Cleared so the window is idle again when TearDown resets the window model.
    w->controller().isDownloading = false;
}

TEST_F(DownloadWindowTest, DownloadIsShownWhileItRuns) {
    ring();
    // Queued answer for the input prompt the download shows, here the plant name.
    presenter->inputs << QStringLiteral("Cold room");
    DownloadWindow* w = open();
    // Sample what the window shows in the middle of the second block.
    QString status, step, block;
    int bar = -1;
    bool stopShown = false;
    // base is a copy taken before set(), so the wrapper can forward every request to the original
    // handler instead of to itself.
    auto& table = sim->operations(sim::Family::Tarsel1000);
    const sim::OperationTable base = table;
    // Held in a shared_ptr so every copy of the handler lambda counts on the same integer.
    auto n = std::make_shared<int>(0);
    // The snapshot is taken inside the simulator's handler, that is while the download is still
    // running; it fires once, on the 768th request whose byte 2 is 0x80.
    table.set(0x1F, [&, base, n](sim::Device& d, const QByteArray& r) {
        if (static_cast<quint8>(r[2]) == 0x80 && ++*n == 512 + 256) {
            status = w->lblStatus->text();
            step = w->lblStepNumber->text();
            block = w->lblBlockNumber->text();
            bar = w->downloadBar1->width();
            stopShown = w->btnDetenerDescarga->isVisible() && !w->btnIncremental->isVisible();
        }
        return base.handle(d, r);
    });
    w->btnIncremental->click();
    settle();
    // Expected mid-run state: the second of two steps, block 3 in progress, the bar about half of
    // the reference label (within 2 pixels), and the stop button shown in place of the incremental
    // one.
    EXPECT_TRUE(status.startsWith(Translate("DOWNLOAD", "18") + QStringLiteral(" [2/2] ")));
    EXPECT_EQ(step, QStringLiteral("2/2"));
    EXPECT_EQ(block, QStringLiteral("3"));
    EXPECT_NEAR(bar, w->lblRef->width() / 2, 2);
    EXPECT_TRUE(stopShown);
    // The display is reset at the end.
    EXPECT_TRUE(w->lblStatus->text().isEmpty());
    EXPECT_TRUE(w->btnIncremental->isVisible());
    EXPECT_EQ(w->lblStepNumber->text(), QStringLiteral("-"));
    // The stored position of plant "0012 3456" is read back from the plant list after the run.
    EXPECT_EQ(PlantList(dataRoot).lastDownloadedBlock("0012 3456"), 1);
    EXPECT_TRUE(presenter->boxes.contains(QStringLiteral("65|Tarsel 1000|") + Translate("DOWNLOAD", "101")));
}

// The controller is kept through sharedController() so it outlives the window that is unloaded on
// the 100th matching request; the run must still finish, keep its stored position and clear
// isDownloading.
TEST_F(DownloadWindowTest, WindowClosedDuringADownloadLeavesTheRunSafe) {
    ring();
    presenter->inputs << QStringLiteral("Cold room");
    DownloadWindow* w = open();
    auto controller = w->sharedController();
    auto& table = sim->operations(sim::Family::Tarsel1000);
    const sim::OperationTable base = table;
    auto n = std::make_shared<int>(0);
    table.set(0x1F, [base, n](sim::Device& d, const QByteArray& r) {
        if (static_cast<quint8>(r[2]) == 0x80 && ++*n == 100) WindowModel::instance().unload(window::kDownload);
        return base.handle(d, r);
    });
    w->btnIncremental->click();
    settle();
    EXPECT_EQ(WindowModel::instance().loaded(window::kDownload), nullptr);
    EXPECT_EQ(PlantList(dataRoot).lastDownloadedBlock("0012 3456"), 1);
    EXPECT_FALSE(controller->isDownloading);
}

// Paints of a label: its text at each paint, and whether a write held the
// plant folder `folder` then.
class PaintedTexts : public QObject {
public:
    // The filter is installed on the label at construction; it holds only a raw pointer, so the
    // label must outlive this object.
    PaintedTexts(QLabel* label, QString folder) : label_(label), folder_(std::move(folder)) {
        label->installEventFilter(this);
    }
    // Paints repeat, so one text may appear many times in a row; the test collapses those runs.
    QStringList inHold;  // the texts painted while the plant was held, one a paint
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Records the text only for paints of this label that happen while folderlock::writerIn()
        // reports a writer in the folder; returning false lets every paint go on.
        if (watched == label_ && e->type() == QEvent::Paint && folderlock::writerIn(folder_)) inHold << label_->text();
        return false;
    }

private:
    QLabel* label_;
    QString folder_;
};

// An NT card imported in the window: each chunk of lines is stored probe by
// probe inside one hold of the plant, where no event runs, and the details
// box is painted with each probe's step as it comes (" Download step... 1"
// to 8), not only with the last one once the hold is let go.
TEST_F(DownloadWindowTest, AnNtCardImportPaintsEachProbesStep) {
    // Answer for the plant-name prompt of the import.
    presenter->inputs << QStringLiteral("Cold room");
    DownloadWindow* w = open();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->lblDetallesAvanzado->isVisible());
    // Eight probes and three chunks of lines (a chunk is 1,000 lines).
    const QByteArray dashes(40, '-');
    // Header: a dashed line, the recorder line with serial 42, eight probe names and the date
    // 01/03/2024; the card file below is named after that serial.
    QByteArray file = dashes + "\r\nTarsel NT  S/N: 42\r\n" + dashes + "\r\n";
    for (int p = 1; p <= 8; ++p) file += "T" + QByteArray::number(p) + ": Probe " + QByteArray::number(p) + "\r\n";
    file += dashes + "\r\n01/03/2024\r\n";
    constexpr int kLines = 2500;
    // Lines are 10 s apart from 00:00:00, so the last (n = 2499) is at 06:56:30 and no time wraps
    // past midnight; each probe value is p + n % 7, between 0 and 13.
    for (int n = 0; n < kLines; ++n) {
        file += QByteArray::number(n + 1) + " " + QTime(0, 0).addSecs(n * 10).toString("HH:mm:ss").toLatin1();
        for (int p = 0; p < 8; ++p) file += " " + QByteArray::number(p + n % 7);
        file += "\r\n";
    }
    QTemporaryDir card;
    QFile f(card.path() + "/0042_A.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(file), file.size());
    f.close();
    // The trailing slash is added because the card path is joined with file names directly.
    ctx().gSDPath = card.path() + "/";
    // The plant folder is created before the import so the watcher can test the writer lock on
    // that path from the first paint on.
    const QString folder = dataRoot + "/data/42";
    ASSERT_TRUE(QDir().mkpath(folder));
    PaintedTexts painted(w->lblDetallesAvanzado, folder);

    // The import runs synchronously on the window's controller; paints recorded meanwhile can only
    // happen inside the import's own event processing.
    const cards::SdImportResult r = cards::btnSDCardDownload_Click(w->controller());
    ASSERT_EQ(r.plants.size(), 1);
    EXPECT_FALSE(r.plants[0].storeFailed);
    // Each chunk's steps in order, each painted inside its hold.
    QStringList steps;
    // Consecutive duplicates are collapsed; 2,500 lines in chunks of 1,000 make three chunks, so
    // 24 step texts are expected, 1 to 8 three times.
    for (const QString& t : painted.inHold)
        if (steps.isEmpty() || steps.last() != t) steps << t;
    QStringList expected;
    for (int chunk = 0; chunk < 3; ++chunk)
        for (int p = 1; p <= 8; ++p) expected << QStringLiteral(" Download step... %1").arg(p);
    EXPECT_EQ(steps.join(", ").toStdString(), expected.join(", ").toStdString());
}

}  // namespace
