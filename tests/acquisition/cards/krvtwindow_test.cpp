// frmDownloadKRVT offscreen: its load, button bar, connect, detection and
// import through the window, and a screenshot in <build>/screenshots.
#include "cardsfixture.h"

#include "acquisition/cards/ui/krvtwindow.h"
#include "shell/context.h"
#include "shell/ui/buttonbar.h"
#include "shell/ui/tarselwindow.h"
#include "shell/ui/windowmodel.h"
#include "support/guiapp.h"
#include "support/windowhost.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace tarsel::cards::test {
namespace {

using ui::KrvtWindow;

// Handles pending events three times, so that work the window queues (showing, loading, unloading)
// is done before the test checks it. The Back step relies on this to see the window gone.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class KrvtWindowTest : public CardTest {
protected:
    // The GUI application has to exist before the fixture's own setup. The window model is reset
    // before the window is registered, so that no window from an earlier test is still loaded and
    // kDownloadKrvt can be shown.
    void SetUp() override {
        tarsel::test::ensureGuiApp();
        CardTest::SetUp();
        tarsel::test::resetWindowModel();
        ui::registerKrvtWindow();
    }
    // Empties the window model before the fixture's teardown, the reverse of the order in SetUp.
    void TearDown() override {
        WindowModel::instance().reset();
        CardTest::TearDown();
    }
    // qobject_cast yields nullptr if the model shows nothing or something other than a KrvtWindow,
    // which is why the first test asserts non-null.
    KrvtWindow* open() {
        auto* w = qobject_cast<KrvtWindow*>(WindowModel::instance().show(window::kDownloadKrvt));
        settle();
        return w;
    }
    // One log file (a header line, a blank line and one sample) and three empty companion files.
    // The connect test expects exactly these four names, in this order, in the directory listing.
    void makeCard() {
        cardFile("0042_LOG.REC", "Date;Time;Flags;PROBE1\r\n\r\n15/07/2024;14:05:00;0;21.5C\r\n");
        for (const char* f : {"a.his", "a.sts", "a.sys"}) cardFile(f, "");
    }
};

// Only the baud rate is configured, so the connect tooltip shows port 1 beside it. The drive label
// is taken as it stands from the context's last drive.
TEST_F(KrvtWindowTest, LoadsWithItsCaptionsAndLinkSettings) {
    setConfig("baud", "9600");
    ctx().gLastDrive = "/media/old/";
    KrvtWindow* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->lblTopBack->text(), text("GENERAL", "1"));
    EXPECT_EQ(w->lblTopConnect->text(), text("DOWNLOAD", "4"));
    EXPECT_EQ(w->lblTopDetect->text(), text("DOWNLOAD", "5"));
    EXPECT_EQ(w->lblTopDownload->text(), text("DOWNLOAD", "6"));
    EXPECT_EQ(w->lblTopMinimize->text(), text("GENERAL", "4"));
    EXPECT_EQ(w->btnIncremental->text(), text("DOWNLOAD", "6"));
    EXPECT_EQ(w->lblStatusTitle->text(), text("DOWNLOAD", "9"));
    EXPECT_EQ(w->lblDrive->text(), "/media/old/");
    EXPECT_EQ(w->buttons().button(KrvtWindow::kConnect)->toolTip(), "Port: 1 Baud: 9600");
    EXPECT_TRUE(w->lblDetallesAvanzado->isReadOnly());
    EXPECT_FALSE(w->cardConnected());
    EXPECT_EQ(w->geometry().size(), QSize(1280, 800));
}

TEST_F(KrvtWindowTest, ConnectListsTheCardAndTheButtonBarFollowsTheFlags) {
    makeCard();
    KrvtWindow* w = open();
    // The download caption before any connect does nothing.
    w->btnIncremental->setEnabled(false);
    // With no card connected, the download button stays disabled and no box is shown.
    w->MiBtn_Click(KrvtWindow::kDownload);
    EXPECT_FALSE(w->btnIncremental->isEnabled());
    EXPECT_TRUE(shown().isEmpty());

    // Detect finds the card folder and shows it with a trailing slash.
    w->MiBtn_Click(KrvtWindow::kDetect);
    EXPECT_EQ(w->lblDrive->text(), card() + "/");
    // The queued input answers the question connect asks, and it ends up in the plant label
    // "KRVT-Truck".
    presenter->inputs = {"Truck"};
    w->MiBtn_Click(KrvtWindow::kConnect);
    EXPECT_TRUE(w->cardConnected());
    EXPECT_FALSE(w->isDownloading());
    EXPECT_EQ(w->lblStatus->text(), text("DOWNLOAD", "2"));
    EXPECT_EQ(w->lblPlanta->text(), "KRVT-Truck");
    EXPECT_EQ(w->lblDetallesAvanzado->toPlainText(),
              "Directory content:\n0042_LOG.REC\na.his\na.sts\na.sys\n");
    w->MiBtn_Click(KrvtWindow::kDownload);
    EXPECT_TRUE(w->btnIncremental->isEnabled());

    // Screenshots go to a "screenshots" folder beside the application's build folder, created if
    // missing.
    const QString dir = QDir(tarsel::test::buildAppDir() + "/..").absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    EXPECT_TRUE(w->grab().save(dir + "/frmDownloadKRVT.png"));

    // Back: the main menu, and the window is unloaded.
    QPointer<KrvtWindow> guard(w);
    w->MiBtn_Click(KrvtWindow::kBack);
    settle();
    EXPECT_TRUE(guard.isNull());
    EXPECT_NE(WindowModel::instance().loaded(window::kMainMenu), nullptr);
}

// Download is clicked without a detect or connect, so the window must find the card on its own
// first. The plant label joins the log file's 0042 prefix and the typed name.
TEST_F(KrvtWindowTest, ImportFindsTheCardFirstWhenNotConnected) {
    makeCard();
    KrvtWindow* w = open();
    presenter->inputs = {"Cold store"};
    w->btnDownload->click();
    EXPECT_EQ(shown().first(), "Datos encontrados en " + card() + "/");
    EXPECT_EQ(shown().last(), "Descarga completada!");
    EXPECT_EQ(count("KRVT-0042", "probe0.mdb"), 1);
    EXPECT_EQ(w->downloadBar1->width(), w->lblRef->width());
    EXPECT_EQ(w->lblPlanta->text(), "KRVT-0042-Cold store");

    // Without a card nothing is imported.
    QDir(card()).removeRecursively();
    QDir().mkpath(card());
    presenter->boxes.clear();
    w->btnDownload->click();
    EXPECT_EQ(shown(), QStringList{"USB Halvex data card not detected"});
    EXPECT_EQ(w->lblDrive->text(), "-");
    EXPECT_EQ(w->lblStatus->text(), text("DOWNLOAD", "3"));

    // Restoring the screen puts "-" back in the cycle number and empties the status.
    w->RestoreDownloadScreen();
    EXPECT_EQ(w->lblCicleNumber->text(), "-");
    EXPECT_EQ(w->lblStatus->text(), "");
}

}  // namespace
}  // namespace tarsel::cards::test
