// Settings files that can't be read or saved, told in the program's own box
// on the 800 x 600 screen, in English and in Spanish: the box names the file
// (at a long path) and the reason in the user's language, fits the screen
// with no text cut and is answered by its OK button.
//   - config.ini leads onto a database: told at start-up, before the
//     first-run language window;
//   - default.ini write-protected: a plant chosen in the plant registry
//     holds for the run (main menu, graph window) and the box says so;
//   - config.ini write-protected: the control panel's failed save names it.
#include "platform/clock.h"
#include "platform/ini.h"
#include "platform/trace.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/mainmenu_logic.h"
#include "shell/msgboxlook.h"
#include "shell/plantlist.h"
#include "shell/registry/ui/controlpanelwindow.h"
#include "shell/registry/ui/plantregistrywindow.h"
#include "shell/registry/ui/registrywindows.h"
#include "shell/ui/mainmenu.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/splash.h"
#include "shell/ui/startup.h"
#include "shell/ui/windowmodel.h"
#include "support/probefixtures.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/uitest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

struct SeenBox {
    QString text;
    QString okText;        // "" when the box has no visible OK button
    QStringList outside;   // controls off the screen
    QStringList cut;       // texts cut
};

// Every box goes through the program's own box window; each is recorded
// when shown and answered with its OK button.
class SettingsFaults : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), test::kSmallScreen);
        qunsetenv("TARSEL_AUTOANSWER");
        qputenv("TARSEL_TRACE", (traceDir.path() + "/trace.txt").toUtf8());
        trace::reset();
        setWaitScale(0.05);
        scope = std::make_unique<test::ModelScope>();
        registerRegistryWindows();
        app = std::make_unique<test::TempAppDir>();
        // The folder of a long name that screenfit_test.cpp sets up.
        ASSERT_GE(app->path().size(), 80) << app->path().toStdString();
        ini::takeUnreadableFiles();
        ctx() = AppContext{};
        ctx().gDataPath = app->path();
        ctx().gWorkPath = app->path();
        ctx().gLanguage = qint16(language());
        ctx().gAutoMode = false;
        test::useWorkArea(test::kSmallScreen);
        setMessagePresenter(std::make_shared<BoxPresenter>());
        MsgBoxWindow::setShownHook([this](MsgBoxWindow* box) {
            QTimer::singleShot(0, box, [this, box] {
                order << QStringLiteral("box");
                const bool ok = box->okButton()->isVisible();
                boxes.push_back({box->textLabel()->text(), ok ? box->okButton()->text() : QString(),
                                 test::controlsOutside(box), test::textsCut(box)});
                if (ok) box->okButton()->click();
                else box->answer(kAnswerClosed);
            });
        });
    }
    void TearDown() override {
        MsgBoxWindow::setShownHook({});
        setMessagePresenter(nullptr);
        releaseInstanceLock();
        setCommandLine(QString());
        scope.reset();
        for (const QString& f : writeProtected) QFile(f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        app.reset();
        qunsetenv("TARSEL_TRACE");
        trace::reset();
        setWaitScale(1.0);
    }

    int language() const { return GetParam(); }
    QString text(const char* section, const char* key) const {
        return Translate(QString::fromLatin1(section), QString::fromLatin1(key), language());
    }
    QString native(const QString& relative) const { return QDir::toNativeSeparators(app->path() + "/" + relative); }
    void writeProtect(const QString& relative) {
        const QString f = app->path() + "/" + relative;
        ASSERT_TRUE(QFile(f).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        writeProtected << f;
    }
    QStringList traceLines() const {
        QFile f(traceDir.path() + "/trace.txt");
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The one box shown: its text, its OK button in the user's language, and
    // the box whole on the screen.
    void expectOneBox(const QString& wanted) {
        ASSERT_EQ(boxes.size(), 1u) << language();
        const SeenBox& b = boxes.front();
        // A path too wide for the screen may be broken (zero-width spaces).
        EXPECT_EQ(QString(b.text).remove(QChar(0x200B)), keepNumbersWhole(wanted)) << language();
        EXPECT_FALSE(b.okText.isEmpty()) << language();
        EXPECT_TRUE(b.outside.isEmpty()) << b.outside.join("\n").toStdString();
        EXPECT_TRUE(b.cut.isEmpty()) << b.cut.join("\n").toStdString();
    }

    QTemporaryDir traceDir;
    std::unique_ptr<test::ModelScope> scope;
    std::unique_ptr<test::TempAppDir> app;
    QStringList writeProtected;
    std::vector<SeenBox> boxes;
    QStringList order;
};

TEST_P(SettingsFaults, ConfigOnADatabaseIsToldBeforeTheFirstRunLanguageWindow) {
    ASSERT_TRUE(test::makeOneProbePlant(app->path(), "P1"));
    ASSERT_TRUE(QFile::link(app->path() + "/data/P1/probe0.mdb", app->path() + "/config.ini"));
    StartupHooks hooks = guiStartupHooks();
    hooks.screenSize = [] { return QSize(800, 600); };
    hooks.systemLanguage = [this] { return language(); };
    hooks.chooseFirstLanguage = [this] { order << QStringLiteral("first-run language"); };
    auto* splash = new SplashWindow;
    splash->Form_Load(QString(), hooks);

    expectOneBox(text("GENERAL", "102") + "\n" + native("config.ini") + ": " + text("FILES", "19"));
    EXPECT_EQ(order, (QStringList{"box", "first-run language"}));
    // Nothing was logged instead, and the database is left as it was.
    EXPECT_FALSE(QFileInfo::exists(app->path() + "/acquisition.log"));
    EXPECT_TRUE(QFileInfo(app->path() + "/config.ini").isSymLink());
}

TEST_P(SettingsFaults, PlantChosenWhileDefaultIniIsWriteProtectedHoldsForTheRun) {
    for (const char* key : {"0012 3456", "0099 8877"}) {
        ASSERT_TRUE(test::makeOneProbePlant(app->path(), key));
        ASSERT_EQ(PlantList(app->path()).addPlant(key, "Room"), PlantListResult::Done);
    }
    app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=0012 3456\r\n");
    writeProtect("default.ini");

    auto* w = qobject_cast<PlantRegistryWindow*>(WindowModel::instance().show(window::kPlants));
    ASSERT_NE(w, nullptr);
    QListWidgetItem* chosen = nullptr;
    for (int i = 0; i < w->List1->count(); ++i)
        if (w->List1->item(i)->data(Qt::UserRole).toString().startsWith("0099 8877\t")) chosen = w->List1->item(i);
    ASSERT_NE(chosen, nullptr);
    w->List1_Click(chosen);
    expectOneBox(text("PLANTLIST", "108") + "\n" + native("default.ini") + ": " + text("FILES", "24"));
    EXPECT_EQ(ini::read(app->path() + "/default.ini", "DEFAULT", "PLANT"), "0012 3456");

    // Back in the main menu, and on to the graph: the chosen plant.
    w->MiBtn_Click(PlantRegistryWindow::kBack);
    test::pump(30);
    auto* menu = qobject_cast<MainMenuWindow*>(test::visibleWindow(window::kMainMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->lblCurrentPlant()->text(), "0099 8877");
    menu->MiBtn_Click(menu::kGraph);
    ASSERT_TRUE(test::pumpUntil([this] { return traceLines().filter("LOAD frmGrafico").size() > 0; }, 10000));
    EXPECT_EQ(traceLines().filter("LOAD frmGrafico"), QStringList{"LOAD frmGrafico 0099 8877"});
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_P(SettingsFaults, ControlPanelSaveNamesConfigIniAndTheReason) {
    app->writeFile("config.ini", QStringLiteral("[CONFIG]\r\nlanguage=%1\r\n").arg(language()).toUtf8());
    writeProtect("config.ini");
    auto* w = qobject_cast<ControlPanelWindow*>(WindowModel::instance().show(window::kControlPanel));
    ASSERT_NE(w, nullptr);
    w->MiBtn_Click(ControlPanelWindow::kExportConfig);
    w->txtSepDec->setText(",");
    w->txtSepMil->setText(".");
    w->txtSepList->setText(";");
    w->btnSave_Click();
    expectOneBox(text("CONTROLPANEL", "102") + "\n" + native("config.ini") + ": " + text("FILES", "24"));
    EXPECT_TRUE(w->frameExport->isVisible());
    EXPECT_EQ(ini::read(app->path() + "/config.ini", "CONFIG", "constSepList"), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, SettingsFaults, ::testing::Values(44, 34),
                         [](const ::testing::TestParamInfo<int>& i) { return i.param == 44 ? "English" : "Spanish"; });

}  // namespace
}  // namespace tarsel::ui
