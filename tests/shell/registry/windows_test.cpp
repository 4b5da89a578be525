// The plant registry and control panel windows, offscreen: their buttons,
// messages and hand-overs, and a screenshot of each in <build>/screenshots.
#include "registry_fixture.h"

#include "platform/db.h"
#include "platform/filedialog.h"
#include "shell/acquisition_lock.h"
#include "shell/registry/ui/controlpanelwindow.h"
#include "shell/registry/ui/plantregistrywindow.h"
#include "shell/registry/ui/registrywindows.h"
#include "shell/ui/tarselwindow.h"
#include "shell/ui/windowmodel.h"
#include "support/windowhost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;
using namespace tarsel::ui;

namespace {

QString screenshotDir() {
    // Screenshots go to a screenshots folder beside the built application's folder, made if
    // missing.
    const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    return dir;
}

void settle() {
    // Three rounds, so events posted while the earlier ones are handled get handled too.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

class Windows : public regtest::RegistryTest {
protected:
    void SetUp() override {
        // The GUI application must exist before SetUp creates any window.
        regtest::ensureApp();
        RegistryTest::SetUp();
        test::resetWindowModel();
        registerRegistryWindows();
        addPlant("1111 2222", "Freezer room");
        addPlant("3333 4444", "Lab");
        // The other text is stored with CRLF, which the window shows as plain newlines.
        ASSERT_TRUE(plants().setOther("1111 2222", "north wall\r\nsecond line"));
    }
    void TearDown() override {
        setSaveFileHook(nullptr);
        WindowModel::instance().reset();
        RegistryTest::TearDown();
    }
    template <typename W>
    W* open(const QString& name) {
        // qobject_cast gives nullptr when the shown window is not a W, which the tests check with
        // ASSERT_NE.
        auto* w = qobject_cast<W*>(WindowModel::instance().show(name));
        settle();
        return w;
    }
    void click(PlantRegistryWindow* w, const QString& key) {
        for (int i = 0; i < w->List1->count(); ++i) {
            // Entries are matched by their UserRole data, the key followed by a tab, and the click
            // handler is called directly rather than through a mouse event.
            if (w->List1->item(i)->data(Qt::UserRole).toString().startsWith(key + "\t")) {
                w->List1_Click(w->List1->item(i));
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << key.toStdString();
    }
};

TEST_F(Windows, PlantRegistryListsChoosesAndSaves) {
    auto* w = open<PlantRegistryWindow>(window::kPlants);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->entries(), (QStringList{"1111 2222\t -> Freezer room", "3333 4444\t -> Lab"}));
    // Until a plant is chosen, the serial shows "-", the name is read-only and the search button
    // is hidden outside MINARO mode.
    EXPECT_EQ(w->txtSerial->text(), "-");
    EXPECT_TRUE(w->txtName->isReadOnly());
    EXPECT_FALSE(w->buttons().button(PlantRegistryWindow::kSearch)->isVisible());

    // Save and delete before a plant is chosen do nothing.
    w->MiBtn_Click(PlantRegistryWindow::kSave);
    w->MiBtn_Click(PlantRegistryWindow::kDelete);
    EXPECT_TRUE(presenter->boxes.isEmpty());

    click(w, "1111 2222");
    EXPECT_EQ(w->txtSerial->text(), "1111 2222");
    EXPECT_FALSE(w->txtSerial->isEnabled());
    EXPECT_FALSE(w->txtName->isReadOnly());
    // Choosing a plant locks the serial, unlocks the name, turns the stored CRLF into newlines and
    // makes the plant current.
    EXPECT_EQ(w->txtOther->toPlainText(), "north wall\nsecond line");
    EXPECT_EQ(ctx().gPlantId, "1111 2222");
    w->grab().save(screenshotDir() + "/frmPlantas.png");

    w->txtName->setText("Freezer north");
    w->txtOther->setPlainText("one\ntwo");
    // txtSonda index 2 is probe 3, as the plant-list check below reads it.
    w->txtSonda[2]->setText("Door");
    w->MiBtn_Click(PlantRegistryWindow::kSave);
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_EQ(presenter->boxes[0].text, translate("PLANTLIST", "100"));
    EXPECT_EQ(presenter->boxes[0].style, 65);
    EXPECT_EQ(plants().plantName("1111 2222"), "Freezer north");
    // The saved text goes back with CRLF line ends.
    EXPECT_EQ(plants().other("1111 2222"), "one\r\ntwo");
    EXPECT_EQ(plants().probe("1111 2222", 3), "Door");
}

TEST_F(Windows, DeleteAsksThenRemovesOrRefuses) {
    auto* w = open<PlantRegistryWindow>(window::kPlants);
    click(w, "1111 2222");

    presenter->questionAnswer = kAnswerNo;
    // A No answer to the question, which names the plant as key:name, leaves both plants listed.
    w->MiBtn_Click(PlantRegistryWindow::kDelete);
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_EQ(presenter->boxes[0].style, 36);
    EXPECT_TRUE(presenter->boxes[0].text.contains("1111 2222:Freezer room")) << presenter->boxes[0].text.toStdString();
    EXPECT_EQ(w->entries().size(), 2);

    // A database of the plant is open: refused with PLANTLIST/102.
    presenter->questionAnswer = kAnswerYes;
    const QString file = plantDir("1111 2222") + "/system.mdb";
    {
        SQLite::Database make(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        make.exec("CREATE TABLE t (a)");
    }
    {
        // The database stays open only inside this block, so the refusal is checked while the file
        // is in use and the later delete can remove it.
        db::Database open(file);
        ASSERT_TRUE(open.ok());
        w->MiBtn_Click(PlantRegistryWindow::kDelete);
    }
    EXPECT_EQ(presenter->boxes.last().text, translate("PLANTLIST", "102"));
    EXPECT_EQ(w->entries().size(), 2);
    EXPECT_EQ(w->txtSerial->text(), "1111 2222");

    // The plant list can't be saved: refused with PLANTLIST/107 naming
    // it, and nothing deleted.
    const QString list = path("data/plants.lst");
    // A read-only plants.lst makes saving the list fail; the mode is restored right after the
    // click so the final delete and the teardown can write it.
    ASSERT_EQ(::chmod(QFile::encodeName(list).constData(), 0444), 0);
    w->MiBtn_Click(PlantRegistryWindow::kDelete);
    ::chmod(QFile::encodeName(list).constData(), 0644);
    EXPECT_EQ(presenter->boxes.last().style, 17);
    EXPECT_EQ(presenter->boxes.last().text, translate("PLANTLIST", "107") + "\n" + QDir::toNativeSeparators(list) +
                                                ": Permission denied");
    EXPECT_EQ(w->entries().size(), 2);
    EXPECT_EQ(w->txtSerial->text(), "1111 2222");
    // The plant folder is still there: the refused save removed nothing.
    EXPECT_TRUE(QFileInfo::exists(plantDir("1111 2222") + "/config.mdb"));

    presenter->boxes.clear();
    w->MiBtn_Click(PlantRegistryWindow::kDelete);
    // With nothing in the way, the delete clears the form, the current plant and the plant folder.
    EXPECT_EQ(presenter->boxes.size(), 1);  // only the question
    EXPECT_EQ(w->entries(), QStringList{"3333 4444\t -> Lab"});
    EXPECT_EQ(w->txtSerial->text(), "");
    EXPECT_EQ(ctx().gPlantId, "");
    EXPECT_TRUE(w->txtName->isReadOnly());
    EXPECT_FALSE(QFileInfo::exists(plantDir("1111 2222")));
}

// A deletion refused for a run names that run only: a download of this
// plant here, or another program's download of another plant of the data
// folder, which the box does not call one of this plant.
TEST_F(Windows, ADeletionRefusedForARunNamesTheRunningOne) {
    const QString pid = QString::number(QCoreApplication::applicationPid());
    const struct {
        const char* name;
        std::function<std::function<void()>()> start;  // starts the run, gives what ends it
        QString running;
    } cases[] = {
        {"download of this plant",
         [] {
             EXPECT_TRUE(acquisition::tryAcquire("1111 2222", "download"));
             return [] { acquisition::release(); };
         },
         "download of plant 1111 2222 (process " + pid + ")"},
        {"another program's download of another plant",
         [this, pid] {
             // As another process holds it: the lock file locked, its note written.
             const int fd = ::open(QFile::encodeName(path("data/acquisition.lock")).constData(), O_RDWR | O_CREAT, 0644);
             // flock locks taken through separate open() calls conflict even inside one process,
             // so the code under test finds this lock held; the note's lines give the run, the
             // plant and the process.
             EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
             const QByteArray note = "download\n3333 4444\n" + pid.toLatin1() + "\n";
             EXPECT_EQ(::write(fd, note.constData(), size_t(note.size())), note.size());
             // Closing the descriptor releases the flock.
             return [fd] { ::close(fd); };
         },
         "download of plant 3333 4444 (process " + pid + ")"},
    };
    auto* w = open<PlantRegistryWindow>(window::kPlants);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The plant is chosen again for each case, and the boxes of the previous case are cleared.
        click(w, "1111 2222");
        presenter->boxes.clear();
        const std::function<void()> end = c.start();
        w->MiBtn_Click(PlantRegistryWindow::kDelete);
        // The run ends right after the click and before the checks, so no lock outlives its case.
        end();
        ASSERT_EQ(presenter->boxes.size(), 2);  // the question, the refusal
        EXPECT_EQ(presenter->boxes.last().text.toStdString(),
                  (translate("PLANTLIST", "111") + "\nRunning now: " + c.running).toStdString());
        EXPECT_TRUE(QFileInfo::exists(plantDir("1111 2222") + "/config.mdb"));
    }
}

TEST_F(Windows, ExportAsksBeforeReplacingAFile) {
    auto* w = open<PlantRegistryWindow>(window::kPlants);
    const QString target = path("export.csv");
    QString offered;
    // The hook records the initial path offered by the save dialog and answers with export.csv.
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return target;
    });
    w->MiBtn_Click(PlantRegistryWindow::kExport);
    EXPECT_TRUE(offered.endsWith("/Plant List.csv")) << offered.toStdString();
    EXPECT_EQ(presenter->texts(), QStringList{translate("GRAPHIC", "205")});
    const QByteArray first = app->readFile("export.csv");
    // The fixture's semicolon list separator divides the exported fields.
    EXPECT_TRUE(first.contains("3333 4444; -> Lab;"));

    presenter->questionAnswer = kAnswerNo;
    ASSERT_TRUE(plants().setPlantName("3333 4444", "Renamed"));
    w->LoadPlants();
    // The file now exists and the No answer refuses to replace it, so the renamed plant never
    // reaches the file.
    w->MiBtn_Click(PlantRegistryWindow::kExport);
    EXPECT_EQ(presenter->boxes.last().text, translate("GRAPHIC", "204"));
    EXPECT_EQ(presenter->boxes.last().title, "Alert");
    EXPECT_EQ(app->readFile("export.csv"), first);

    // Cancelling the dialog ends the export silently.
    const int boxes = int(presenter->boxes.size());
    setSaveFileHook([](const QString&, const QString&, const QString&) { return QString(); });
    w->MiBtn_Click(PlantRegistryWindow::kExport);
    EXPECT_EQ(presenter->boxes.size(), boxes);
}

TEST_F(Windows, MinaroModeOffersTheSearch) {
    ctx().gMode = "MINARO";
    {
        QDir().mkpath(path("database"));
        SQLite::Database db(path("database/plants.mdb").toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // This plants table has only the name column.
        db.exec("CREATE TABLE plants (plantname TEXT); INSERT INTO plants VALUES ('Abbey'), ('Cellar'), ('Dock')");
    }
    auto* w = open<PlantRegistryWindow>(window::kPlants);
    EXPECT_TRUE(w->buttons().button(PlantRegistryWindow::kSearch)->isVisible());
    EXPECT_FALSE(w->TXTBusca->isVisible());
    EXPECT_EQ(w->entries().size(), 3);
    w->MiBtn_Click(PlantRegistryWindow::kSearch);
    EXPECT_TRUE(w->TXTBusca->isVisible());
    w->TXTBusca->setText("c");
    // Typing filters at once and ignores case: c matches Cellar and Dock but not Abbey.
    EXPECT_EQ(w->entries(), (QStringList{"Cellar", "Dock"}));
}

TEST_F(Windows, BackReturnsToTheMainMenu) {
    QPointer<PlantRegistryWindow> w = open<PlantRegistryWindow>(window::kPlants);
    w->MiBtn_Click(PlantRegistryWindow::kBack);
    settle();
    // The window goes away through a deferred delete; posted deletions are flushed so the QPointer
    // can show it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_NE(WindowModel::instance().loaded(window::kMainMenu), nullptr);
    EXPECT_TRUE(WindowModel::instance().loaded(window::kMainMenu)->isVisible());
}

TEST_F(Windows, ControlPanelSeparators) {
    auto* w = open<ControlPanelWindow>(window::kControlPanel);
    ASSERT_NE(w, nullptr);
    // The export settings frame stays hidden until its tile is clicked, and then shows the
    // fixture's separators.
    EXPECT_FALSE(w->frameExport->isVisible());
    w->MiBtn_Click(ControlPanelWindow::kExportConfig);
    EXPECT_TRUE(w->frameExport->isVisible());
    EXPECT_EQ(w->txtSepDec->text(), ",");
    EXPECT_EQ(w->txtSepList->text(), ";");
    w->grab().save(screenshotDir() + "/frmControlPanel.png");

    w->txtSepList->setText(";;");
    w->btnSave->click();
    EXPECT_EQ(presenter->texts(), QStringList{translate("CONTROLPANEL", "100")});
    EXPECT_EQ(presenter->boxes[0].style, 1);
    EXPECT_TRUE(w->frameExport->isVisible());
    // A rejected list separator keeps the frame open and writes no config.ini.
    EXPECT_FALSE(QFile::exists(path("config.ini")));

    // A double quote no CSV reader could tell from quoting: refused alike.
    w->txtSepList->setText("\"");
    w->btnSave->click();
    EXPECT_EQ(presenter->texts(), (QStringList{translate("CONTROLPANEL", "100"), translate("CONTROLPANEL", "100")}));
    EXPECT_TRUE(w->frameExport->isVisible());
    EXPECT_FALSE(QFile::exists(path("config.ini")));

    // A sign or a character of the dates would rewrite the exported values:
    // refused with its reason, nothing stored.
    w->txtSepList->setText("-");
    w->btnSave->click();
    EXPECT_EQ(presenter->texts().last(), translate("CONTROLPANEL", "103").arg("-"));
    w->txtSepList->setText("/");
    w->btnSave->click();
    // Only the first 30 characters of the formatted message are compared.
    EXPECT_TRUE(presenter->texts().last().startsWith(translate("CONTROLPANEL", "104").arg("/").left(30)))
        << presenter->texts().last().toStdString();
    EXPECT_TRUE(w->frameExport->isVisible());
    EXPECT_FALSE(QFile::exists(path("config.ini")));

    w->txtSepDec->setText(".");
    w->txtSepList->setText(",");
    // A valid pair is saved to config.ini, applied to the context and closes the frame.
    w->btnSave->click();
    EXPECT_EQ(presenter->boxes.last().text, translate("CONTROLPANEL", "101"));
    EXPECT_FALSE(w->frameExport->isVisible());
    EXPECT_EQ(ini::read(path("config.ini"), "CONFIG", "constSepList"), ",");
    EXPECT_EQ(ctx().gSepDec, ".");

    w->MiBtn_Click(ControlPanelWindow::kExportConfig);
    // Cancel closes the frame as well.
    w->btnCancel->click();
    EXPECT_FALSE(w->frameExport->isVisible());
}

// The highlight frame of each tile goes round the tile's whole caption, in
// English and in Spanish (longer, on two lines): it never draws over the
// text, and the frames of neighbouring tiles stay apart.
TEST_F(Windows, ControlPanelHighlightGoesRoundItsCaption) {
    for (int language : {44, 34}) {
        ctx().gLanguage = qint16(language);
        auto* w = open<ControlPanelWindow>(window::kControlPanel);
        ASSERT_NE(w, nullptr);
        const char* names[] = {"lblExportConfig", "lblLanguage", "lblLegalParameters"};
        QRect before;
        for (int i = 0; i < 3; ++i) {
            auto* cap = w->findChild<QLabel*>(QString::fromLatin1(names[i]));
            ASSERT_NE(cap, nullptr) << names[i];
            // The highlight of tile i is the button kExportConfig + i, so the three tiles' buttons
            // are numbered in this order.
            MiBtn* hot = w->buttons().button(ControlPanelWindow::kExportConfig + i);
            ASSERT_EQ(hot->parentWidget(), cap->parentWidget());
            EXPECT_TRUE(hot->geometry().contains(cap->geometry()))
                << language << " " << names[i] << ": frame " << hot->geometry().x() << "," << hot->geometry().width()
                << " caption " << cap->geometry().x() << "," << cap->geometry().width();
            // The caption must be tall enough for its wrapped text at its own width.
            EXPECT_LE(cap->heightForWidth(cap->width()), cap->height()) << language << " " << names[i];
            if (i > 0) {
                EXPECT_FALSE(hot->geometry().intersects(before)) << language << " " << names[i];
            }
            before = hot->geometry();
        }
        // Highlights the language tile for the hover screenshot.
        w->PintaBtn(ControlPanelWindow::kLanguage);
        w->grab().save(screenshotDir() + QStringLiteral("/frmControlPanel-hover-%1.png").arg(language));
        // The model is reset and the windows registered again, so the next language opens a new
        // panel.
        WindowModel::instance().reset();
        settle();
        test::resetWindowModel();
        registerRegistryWindows();
    }
    // Puts the fixture's language back for the rest of the test.
    ctx().gLanguage = 44;
}

TEST_F(Windows, ControlPanelLanguageTakesEffectOnLeaving) {
    app->writeFile("language/languages.lan",
                   "[LANGUAGES]\r\nNum=2\r\n1=English\r\n2=Deutsch\r\n[CODES]\r\n1=44\r\n2=49\r\n[TABLES]\r\n49=0\r\n");
    app->writeFile("language/49.lan", "[GENERAL]\r\n1=Zurück\r\n");
    auto* w = open<ControlPanelWindow>(window::kControlPanel);
    EXPECT_EQ(w->cmbLanguages->currentText(), "English");
    EXPECT_FALSE(w->cmbLanguages->isVisible());
    w->MiBtn_Click(ControlPanelWindow::kLanguage);
    EXPECT_TRUE(w->cmbLanguages->isVisible());
    w->cmbLanguages->setCurrentIndex(1);
    EXPECT_EQ(ctx().gLanguage, 44);  // not before leaving
    w->MiBtn_Click(ControlPanelWindow::kBack);
    settle();
    EXPECT_EQ(ctx().gLanguage, 49);
    // Leaving applies the choice to the context and stores it in config.ini.
    EXPECT_EQ(ini::read(path("config.ini"), "CONFIG", "language"), "49");
    // A window opened afterwards shows the new language.
    auto* again = open<ControlPanelWindow>(window::kControlPanel);
    bool found = false;
    for (QLabel* l : again->findChildren<QLabel*>()) found = found || l->text() == QString::fromUtf8("Zurück");
    EXPECT_TRUE(found);
}

TEST_F(Windows, ControlPanelOpensTheAuditTrailOnlyWithPlantData) {
    ctx().gPlantId = "3333 4444";
    // Without config.mdb, plant 3333 4444 has no data, so the audit trail does not open.
    QFile::remove(plantDir("3333 4444") + "/config.mdb");
    QPointer<ControlPanelWindow> w = open<ControlPanelWindow>(window::kControlPanel);
    w->MiBtn_Click(ControlPanelWindow::kLegal);
    settle();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(presenter->boxes.size(), 1);  // GENERAL/101
    EXPECT_EQ(WindowModel::instance().loaded(window::kLegal), nullptr);

    app->writeFile("data/3333 4444/config.mdb", "x");
    // With config.mdb back, the panel gives way to the audit trail window and is deleted.
    w->MiBtn_Click(ControlPanelWindow::kLegal);
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    auto* legal = WindowModel::instance().loaded(window::kLegal);
    ASSERT_NE(legal, nullptr);
    EXPECT_TRUE(legal->isVisible());
    // Its back button returns to the control panel.
    QMetaObject::invokeMethod(legal, [legal] { static_cast<FullWindow*>(legal)->buttons().clicked(0); });
    settle();
    auto* panel = WindowModel::instance().loaded(window::kControlPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
}

}  // namespace
