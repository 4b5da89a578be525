// Every window and panel of the program on the smallest screen it accepts:
// an offscreen screen of 800 x 600 pixels (this test program sets it up
// before its application object exists). Each window is laid out at that
// size, and every visible control must lie inside the screen and inside
// the panel that holds it. The application folders lie in a folder of a
// long name. Screenshots go to <build>/screenshots.
#include "acquisition/cards/ui/krvtwindow.h"
#include "acquisition/ui/downloadwindow.h"
#include "devicelink/ui/blockmappanel.h"
#include "devicelink/ui/calibrationpanel.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "shell/registry/ui/controlpanelwindow.h"
#include "shell/registry/ui/plantregistrywindow.h"
#include "shell/registry/ui/registrywindows.h"
#include "shell/ui/firstlanguage.h"
#include "shell/ui/mainmenu.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/windowmodel.h"
#include "support/appenv.h"
#include "support/downloadenv.h"
#include "support/msgrecorder.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/windowhost.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

// The offscreen platform takes its screens from a file named on its
// platform argument; set before the application object is made.
const bool smallScreen = [] {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return false;  // a real screen: left as it is
    // One file per process: the test cases run as parallel processes, and a
    // shared file could be read while another process rewrites it.
    const QString file = QDir::temp().filePath(
        QStringLiteral("tarsel-screen-800x600-%1.json").arg(QCoreApplication::applicationPid()));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(R"({"screens":[{"name":"small","x":0,"y":0,"width":800,"height":600,"logicalDpiX":96,"logicalDpiY":96}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toLocal8Bit());
    return true;
}();
// The application folders of these tests lie in a folder of a long name,
// so a box that names a file (a settings file that can't be saved) shows
// a long path, as on a user's machine.
const std::unique_ptr<QTemporaryDir> longFolder = [] {
    auto dir = std::make_unique<QTemporaryDir>(
        QDir::temp().filePath(QStringLiteral("tarsel_screen_fit_in_a_folder_of_a_long_name-XXXXXX")));
    if (dir->isValid()) qputenv("TMPDIR", QFile::encodeName(dir->path()));
    return dir;
}();
[[maybe_unused]] const bool env = test::addAppEnvironment("shell_screenfit_tests", test::AppKind::Gui);

void pump(int rounds = 10) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(smallScreen);
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), test::kSmallScreen);
        app = std::make_unique<test::TempAppDir>();
        dataRoot = test::resetDownloadContext(*app, false);
        ASSERT_FALSE(dataRoot.isEmpty());
        presenter = std::make_shared<test::BoxRecorder>();
        setMessagePresenter(presenter);
        ctx().gLanguage = 44;
        resetModel();
    }
    // Every window of the program, none loaded, full windows 800 x 600.
    static void resetModel() {
        test::resetWindowModel();
        registerShellWindows();
        registerRegistryWindows();
        registerDownloadWindows();
        cards::ui::registerKrvtWindow();
        test::useWorkArea(test::kSmallScreen);
        pump();
    }
    void TearDown() override {
        WindowModel::instance().reset();
        pump();
        setMessagePresenter(nullptr);
        app.reset();
    }
    QWidget* open(const QString& name) {
        QWidget* w = WindowModel::instance().show(name);
        pump();
        return w;
    }
    static void expectFits(QWidget* w, const std::string& what) {
        ASSERT_NE(w, nullptr) << what;
        pump();
        const QStringList outside = test::controlsOutside(w);
        EXPECT_TRUE(outside.isEmpty()) << what << ":\n  " << outside.join("\n  ").toStdString();
    }
    static void shoot(QWidget* w, const QString& file) {
        const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
        QDir().mkpath(dir);
        EXPECT_TRUE(w->grab().save(dir + "/" + file));
    }
    // Three recorders in the automatic list, one reached over the LAN.
    void storeDevices() { ASSERT_TRUE(test::storeAutoDevices(dataRoot)); }

    std::unique_ptr<test::TempAppDir> app;
    QString dataRoot;
    std::shared_ptr<test::BoxRecorder> presenter;
};

TEST_F(ScreenFit, MainMenuInEveryMode) {
    for (const char* mode : {"", "KRVT", "MINARO", "WNC"}) {
        ctx().gMode = QString::fromLatin1(mode);
        expectFits(open(window::kMainMenu), std::string("main menu, mode ") + mode);
        resetModel();
    }
    ctx().gMode.clear();
}

TEST_F(ScreenFit, PlantRegistryWithItsDetails) {
    ASSERT_EQ(PlantList(dataRoot).addPlant("0012 3456", "Cold room"), PlantListResult::Done);
    auto* w = qobject_cast<PlantRegistryWindow*>(open(window::kPlants));
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->List1->count(), 0);
    w->List1_Click(w->List1->item(0));
    expectFits(w, "plant registry");
    // The eight probe names can be reached and typed into.
    for (QLineEdit* probe : w->txtSonda) EXPECT_GE(probe->width(), 60) << probe->objectName().toStdString();
    shoot(w, "registry-800x600.png");
    resetModel();
    ctx().gMode = QStringLiteral("KRVT");
    expectFits(open(window::kPlants), "plant registry, KRVT");
    ctx().gMode.clear();
}

TEST_F(ScreenFit, ControlPanelWithEveryFrame) {
    auto* w = qobject_cast<ControlPanelWindow*>(open(window::kControlPanel));
    ASSERT_NE(w, nullptr);
    w->frameExport->show();
    w->cmbLanguages->show();
    expectFits(w, "control panel");
}

TEST_F(ScreenFit, DownloadWindowInBothLayoutsWithItsPanels) {
    for (bool automatic : {false, true}) {
        ctx().gAutoMode = automatic;
        const std::string layout = automatic ? "automatic" : "manual";
        auto* w = qobject_cast<DownloadWindow*>(open(window::kDownload));
        ASSERT_NE(w, nullptr);
        expectFits(w, "download window, " + layout);
        w->FrameCal->show();
        expectFits(w, "calibration panel, " + layout);
        w->FrameCal->hide();
        w->Frame2->show();
        expectFits(w, "block map, " + layout);
        w->Frame2->hide();
        resetModel();
    }
    ctx().gAutoMode = false;
}

// The automatic panel with its device grid and the configuration panel,
// in English and in Spanish: every control on the screen (the grid
// scrolls sideways), an address can be typed in every row of the editor,
// and the grid's header texts fit the widths of their columns.
TEST_F(ScreenFit, AutomaticPanelAndDeviceGrid) {
    storeDevices();
    ctx().gAutoMode = true;
    for (int language : {44, 34}) {
        ctx().gLanguage = static_cast<qint16>(language);
        const std::string lang = "language " + std::to_string(language);
        auto* w = qobject_cast<DownloadWindow*>(open(window::kDownload));
        ASSERT_NE(w, nullptr);
        expectFits(w, "automatic panel, " + lang);
        EXPECT_TRUE(w->btnStartStop->isVisible());
        EXPECT_EQ(w->FlexRealTime->rowCount(), 3);
        EXPECT_GE(w->FlexRealTime->viewport()->width(), 400);
        EXPECT_GE(w->FlexRealTime->viewport()->height(), 40);  // a few device rows

        QHeaderView* header = w->FlexRealTime->horizontalHeader();
        for (int c = 0; c < w->FlexRealTime->columnCount(); ++c) {
            // The font the header paints the section with.
            const QTableWidgetItem* item = w->FlexRealTime->horizontalHeaderItem(c);
            const QFont font = header->model()->headerData(c, Qt::Horizontal, Qt::FontRole).value<QFont>();
            EXPECT_EQ(font, header->font());
            EXPECT_GE(QFontInfo(font).pixelSize(), 8);
            const QFontMetrics fm(font);
            const QString text = item->text();
            const QStringList lines = text.split(QLatin1Char('\n'));
            EXPECT_LE(lines.size(), 2) << text.toStdString();
            EXPECT_GE(header->height(), int(lines.size()) * fm.height()) << text.toStdString();
            for (const QString& line : lines)
                EXPECT_LE(fm.horizontalAdvance(line), header->sectionSize(c) - 6)
                    << lang << ", column " << c << ": " << text.toStdString();
        }
        // No word of a header is lost.
        EXPECT_EQ(w->FlexRealTime->horizontalHeaderItem(2)->text().simplified(), Translate("AUTODOWNLOAD", "4"));
        if (language == 44) shoot(w, "download-auto-800x600.png");

        w->MiBtn_Click(DownloadWindow::kConfig);
        pump();
        ASSERT_TRUE(w->Frame3->isVisible());
        expectFits(w, "configuration panel, " + lang);
        for (QLineEdit* dea : w->txtDEA) EXPECT_GE(dea->width(), 40) << dea->objectName().toStdString();
        if (language == 44) shoot(w, "download-config-800x600.png");
        resetModel();
    }
    ctx().gAutoMode = false;
}

TEST_F(ScreenFit, KrvtCardWindow) { expectFits(open(window::kDownloadKrvt), "KRVT card window"); }

TEST_F(ScreenFit, FirstLanguageAndMessageBox) {
    auto* first = new FirstLanguageWindow;
    first->move(100, 100);
    first->show();
    expectFits(first, "first-run language");
    first->unload();

    // A long text makes the box taller, still on the screen.
    bool checked = false;
    MsgBoxWindow::setShownHook([&checked](MsgBoxWindow* box) {
        QTimer::singleShot(0, box, [box, &checked] {
            checked = true;
            expectFits(box, "message box");
            box->okButton()->click();
        });
    });
    QString text;
    for (int i = 0; i < 60; ++i) text += QStringLiteral("word%1 ").arg(i);
    BoxPresenter boxes;
    boxes.message(text, 65, QStringLiteral("Tarsel 1000"));
    MsgBoxWindow::setShownHook({});
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace tarsel::ui
