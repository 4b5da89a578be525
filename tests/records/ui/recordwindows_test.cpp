// The alarm list and the audit trail offscreen, on a fixed clock: their
// load, filters, date picker, export, back buttons, read errors, and the
// layout on an 800 x 600 screen (screenshots in <build>/screenshots).
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "records/ui/alarmwindow.h"
#include "records/ui/legalwindow.h"
#include "records/ui/recordwindows.h"
#include "shell/context.h"
#include "shell/print/printerchoice.h"
#include "shell/print/ui/printerselectwindow.h"
#include "shell/ui/windowmodel.h"
#include "support/guiapp.h"
#include "support/msgrecorder.h"
#include "support/recordplant.h"
#include "support/screenfit.h"
#include "support/testenv.h"
#include "support/windowhost.h"
#include "support/printeranswer.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <functional>
#include <gtest/gtest.h>

namespace tarsel::records::ui {
namespace {

// Runs three passes of posted events so that show(), layout and any queued load finish. It then
// delivers deferred deletes, so a window that closed itself is already destroyed when a QPointer
// to it is checked.
void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for the control panel. It is a bare window registered under the panel's name, so the
// audit trail's back button has a window to show without building the real panel.
class PanelStandIn : public tarsel::ui::TarselWindow {
public:
    PanelStandIn() : TarselWindow(window::kControlPanel) {}
};

class RecordWindows : public ::testing::Test {
protected:
    void SetUp() override {
        test::ensureGuiApp();
        plant = std::make_unique<test::RecordPlant>();
        presenter = std::make_shared<test::LineRecorder>();
        setMessagePresenter(presenter);
        // Every period tag follows from this instant. The alarm list's default day runs from
        // 2024/03/04 10:30 to 2024/03/05 10:30. The audit trail's span starts 365 days back, on
        // 2023/03/06, because it holds 29 February.
        setFixedNow(QDateTime(QDate(2024, 3, 5), QTime(10, 30), Qt::UTC));
        test::resetWindowModel();
        WindowModel::instance().registerWindow(window::kControlPanel, [] { return new PanelStandIn; });
        // The lambda reads gPlantId when it is called, not now. The plant test below replaces it
        // with one over a local string.
        registerRecordWindows([] { return ctx().gPlantId; });
        // Last day: 2024/03/04 10:30 to 2024/03/05 10:30.
        plant->alarm("2024-03-04 09:00:00", "Air", 2, 1, 1);
        // The 09:00 alarm lies before From (10:30 the day before) and never shows. In the first
        // test the Air row, whose fourth argument is 0, reads End, and the Door row with 1 reads
        // Begin.
        plant->alarm("2024-03-04 11:00:00", "Air", 2, 0, 2);
        plant->alarm("2024-03-05 08:00:00", "Door", 256, 1, 3);
        plant->alarm("2024-03-05 08:05:00", "Door", 4, 1, 4);
        // There are two configurations. The one dated 2024-03-01 is in force at From, so
        // txtNetwork lists only its date and cmbDevices its resources. The Spare probe, given
        // false, is not offered.
        plant->probe("2024-01-01 00:00:00", 0, "Air", true, 10);
        plant->probe("2024-01-01 00:00:00", 1, "Spare", false, 10);
        plant->input("2024-01-01 00:00:00", 0, "Door");
        plant->probe("2024-03-01 00:00:00", 0, "Air room", true, 20);
        plant->probe("2024-03-01 00:00:00", 1, "Spare", false, 20);
        plant->input("2024-03-01 00:00:00", 0, "Door");
        // The 2023-01-01 event falls before the audit trail's From of 2023/03/06 10:30, so only
        // the later rows appear in that list.
        plant->event("2023-01-01 00:00:00", "001|Power", 5);
        plant->event("2024-03-01 08:00:00", "001|Power", 30);
        plant->event("2024-03-02 09:00:00", "002|2024/03/02 09:30:00", 40);
    }
    void TearDown() override {
        // Undoes every hook that SetUp or a test installed, so the save hook, fixed clock and
        // message recorder never carry over into the next test.
        WindowModel::instance().reset();
        setSaveFileHook(nullptr);
        setFixedNow(QDateTime());
        setMessagePresenter(nullptr);
    }
    template <class W>
    W* open(const QString& name) {
        // Shows the named window through the model and lets it settle. qobject_cast gives null
        // when the window is missing or of another type, and the tests assert against that.
        auto* w = qobject_cast<W*>(WindowModel::instance().show(name));
        settle();
        return w;
    }
    static QStringList column(RecordWindow* w, int col) {
        QStringList out;
        // value() yields an empty string for a row shorter than col.
        for (const QStringList& r : w->model()->rows()) out << r.value(col);
        return out;
    }

    std::unique_ptr<test::RecordPlant> plant;
    std::shared_ptr<test::LineRecorder> presenter;
};

TEST_F(RecordWindows, AlarmListLoadsTheLastDayWithEveryResource) {
    auto* w = open<AlarmWindow>(window::kAlarms);
    ASSERT_NE(w, nullptr);
    // Any box at load means a read failed; the joined texts are printed to show which one.
    EXPECT_TRUE(presenter->boxes.isEmpty()) << presenter->boxes.join('\n').toStdString();
    EXPECT_EQ(w->period()->from.tag, "2024/03/04 10:30");
    EXPECT_EQ(w->period()->to.tag, "2024/03/05 10:30");
    // Only the first character of the quick selection is checked, so the check holds whatever the
    // rest of the caption reads.
    EXPECT_TRUE(w->period()->cmbQuickSel->currentText().startsWith('2'));
    EXPECT_EQ(column(w, 2), QStringList({"Air", "Door"}));
    EXPECT_EQ(column(w, 3), QStringList({"High temperature", "Digital input alarm"}));
    EXPECT_EQ(column(w, 4), QStringList({"End", "Begin"}));
    EXPECT_EQ(w->model()->columnCount(), 5);
    EXPECT_EQ(w->model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(), "Begin/End");
    EXPECT_EQ(w->lblHeader->text(), "Alarm list");
    // The configuration in force at From and the resources of the newest.
    QStringList dates;
    // Every item is read, not only the current one, so an extra configuration date would fail the
    // check.
    for (int i = 0; i < w->txtNetwork->count(); ++i) dates << w->txtNetwork->itemText(i);
    EXPECT_EQ(dates, QStringList({"2024/03/01 00:00:00"}));
    QStringList resources;
    for (int i = 0; i < w->cmbDevices->count(); ++i) resources << w->cmbDevices->itemText(i);
    EXPECT_EQ(resources, QStringList({"", "Air room", "Door"}));
    // The first, empty entry means no resource filter, and it is the one selected.
    EXPECT_EQ(w->cmbDevices->currentText(), "");
    // The boxes ignore typing.
    EXPECT_TRUE(w->period()->txtFrom->isReadOnly());
}

// Each window reads the plant its opener named when it was made, also when
// the context names another plant by the time it reads.
TEST_F(RecordWindows, AWindowReadsThePlantItsOpenerNamed) {
    QString opened = ctx().gPlantId;
    // opened is captured by reference, so the factory reads it each time a window is made.
    // gPlantId is pointed elsewhere before any window opens.
    registerRecordWindows([&opened] { return opened; });
    ctx().gPlantId = "other";
    auto* w = open<AlarmWindow>(window::kAlarms);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(column(w, 2), QStringList({"Air", "Door"}));
    // A second query after opening must still read the plant named at creation, not the context's
    // current one.
    w->GetAlarms();
    EXPECT_EQ(column(w, 2), QStringList({"Air", "Door"}));
    auto* l = open<LegalWindow>(window::kLegal);
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->model()->rowCount(), 0);
    EXPECT_TRUE(presenter->boxes.isEmpty()) << presenter->boxes.join('\n').toStdString();
}

TEST_F(RecordWindows, ALanguageWithApostrophesStillListsAlarms) {
    // This language file has apostrophes in its texts, a UTF-8 accent and CRLF line ends, and a
    // code text only for 256. Setting gLanguage to 34 then selects it.
    plant->app().writeFile("language/34.lan",
                           "[ALARMS]\r\n50=D\xc3\xa9""but d'alarme\r\n51=Fin d'alarme\r\n[CODEALARMS]\r\n256=Porte\r\n");
    ctx().gLanguage = 34;
    auto* w = open<AlarmWindow>(window::kAlarms);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(presenter->boxes.isEmpty());
    // The texts arrive whole, apostrophes included, and no error box appears.
    EXPECT_EQ(column(w, 4), QStringList({"Fin d'alarme", QString::fromUtf8("D\xc3\xa9""but d'alarme")}));
    // Code texts come from this language's file only.
    EXPECT_EQ(column(w, 3), QStringList({"Code: 2", "Porte"}));
}

TEST_F(RecordWindows, HoverHighlightsOneButtonAndTheBackgroundClearsIt) {
    auto* w = open<AlarmWindow>(window::kAlarms);
    // PintaBtn takes a button index. kNoButton, as passed for the background, leaves highlighted()
    // at -1.
    w->PintaBtn(RecordWindow::kExport);
    EXPECT_EQ(w->buttons().state().highlighted(), RecordWindow::kExport);
    w->PintaBtn(RecordWindow::kBack);
    EXPECT_EQ(w->buttons().state().highlighted(), RecordWindow::kBack);
    w->PintaBtn(kNoButton);
    EXPECT_EQ(w->buttons().state().highlighted(), -1);
}

// A record list's print to a PDF file offers a file named after the plant
// the window was opened for, also once the main menu has chosen another.
TEST_F(RecordWindows, ThePdfFileOfferedIsNamedAfterTheWindowsPlant) {
    // The current printer is global, so it is saved here and restored at the end. For the print
    // calls it holds an empty name marked initialised.
    const print::CurrentPrinter saved = print::currentPrinter();
    print::currentPrinter().name.clear();
    print::currentPrinter().initialised = true;
    QString offered;
    // The hook records the offered file name and returns no choice, so the check rests only on the
    // offered name.
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return QString();  // no file chosen: nothing is printed
    });
    struct Case {
        const char* what;
        std::function<RecordWindow*()> open;
    } cases[] = {
        {"alarm list", [this] { return open<AlarmWindow>(window::kAlarms); }},
        {"audit trail", [this] { return open<LegalWindow>(window::kLegal); }},
    };
    for (const Case& c : cases) {
        // P1 is set before opening and Other after, so a name taken from the context at print time
        // would read Other.pdf.
        ctx().gPlantId = "P1";
        RecordWindow* w = c.open();
        ASSERT_NE(w, nullptr) << c.what;
        ctx().gPlantId = "Other";
        offered.clear();
        test::answerPrinterChoiceSoon();
        w->PrintTable();
        // fileName() drops the folder, so only the name is compared.
        EXPECT_EQ(QFileInfo(offered).fileName().toStdString(), "P1.pdf") << c.what;
    }
    ctx().gPlantId = "P1";
    print::currentPrinter() = saved;
}

TEST_F(RecordWindows, AlarmResourceFilterRunsOnRefreshOnly) {
    auto* w = open<AlarmWindow>(window::kAlarms);
    // setEditText changes only the box's text; the model keeps the two loaded rows until the
    // refresh.
    w->cmbDevices->setEditText("Door");
    EXPECT_EQ(w->model()->rowCount(), 2);
    w->btnRefreshAll_Click();
    EXPECT_EQ(column(w, 2), QStringList({"Door"}));
    // A text with quotes is taken as a plain resource name. It matches nothing and raises no box.
    w->cmbDevices->setEditText("x' OR '1'='1");
    w->btnRefreshAll_Click();
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_TRUE(presenter->boxes.isEmpty());
    // A quick range resets the resource filter.
    w->period()->cmbQuickSel->setCurrentIndex(2);
    w->period()->cmbQuickSel_Click();
    EXPECT_EQ(w->cmbDevices->currentText(), "");
    EXPECT_EQ(w->period()->from.tag, "2024/02/27 10:30");
    EXPECT_EQ(w->model()->rowCount(), 0);  // no query until refresh
    w->btnRefreshAll_Click();
    EXPECT_EQ(w->model()->rowCount(), 3);
}

TEST_F(RecordWindows, DatePickerWritesOnlyValidDates) {
    auto* w = open<AlarmWindow>(window::kAlarms);
    PeriodControls* p = w->period();
    // The picker opens on From's own value, so its minute box reads 30 and its day box 04.
    p->btnFrom_Click();
    EXPECT_TRUE(p->Calendar->isVisible());
    EXPECT_EQ(p->Calendar->cmbMinute->currentText(), "30");
    EXPECT_EQ(p->Calendar->cmbDay->currentText(), "04");
    p->Calendar->cmbHour->setEditText("14");
    p->Calendar->cmbMinute->setEditText("07");
    // OK writes a valid date into both the tag and the shown text: 14:07 on the same day gives
    // 2024/03/04 14:07.
    p->btnOkCalendar_Click();
    EXPECT_FALSE(p->Calendar->isVisible());
    EXPECT_EQ(p->from.tag, "2024/03/04 14:07");
    EXPECT_EQ(p->txtFrom->text(), p->from.text);
    p->btnTo_Click();
    // 31 April does not exist, so OK leaves To at 2024/03/05 10:30.
    p->Calendar->cmbDay->setEditText("31");
    p->Calendar->cmbMonth->setEditText("04");
    p->btnOkCalendar_Click();
    EXPECT_EQ(p->to.tag, "2024/03/05 10:30");
    p->btnTo_Click();
    // Cancel discards the year typed, whatever its value.
    p->Calendar->cmbYear->setEditText("2030");
    p->btnCancelCalendar_Click();
    EXPECT_EQ(p->to.tag, "2024/03/05 10:30");
}

TEST_F(RecordWindows, MissingDatabasesGiveAMessageAndAnEmptyList) {
    // Removing both databases yields one box for each, an empty list, and a resource box holding
    // only its empty entry. The window still opens.
    ASSERT_TRUE(QFile::remove(plant->file("alarms.mdb")));
    ASSERT_TRUE(QFile::remove(plant->file("config.mdb")));
    auto* w = open<AlarmWindow>(window::kAlarms);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->model()->rowCount(), 0);
    EXPECT_EQ(presenter->boxes.size(), 2) << presenter->boxes.join('\n').toStdString();
    EXPECT_EQ(w->cmbDevices->count(), 1);
    EXPECT_TRUE(w->isVisible());
    w->btnRefreshAll_Click();  // still usable
    // Boxes are counted across the whole test: the refresh adds a third, and the audit trail
    // without system.mdb adds a fourth.
    EXPECT_EQ(presenter->boxes.size(), 3);

    ASSERT_TRUE(QFile::remove(plant->file("system.mdb")));
    auto* l = open<LegalWindow>(window::kLegal);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->model()->rowCount(), 0);
    EXPECT_EQ(presenter->boxes.size(), 4);
}

TEST_F(RecordWindows, AuditTrailLoadsTheLastYearAndGoesBackToTheControlPanel) {
    auto* w = open<LegalWindow>(window::kLegal);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->period()->from.tag, "2023/03/06 10:30");
    EXPECT_EQ(w->period()->to.tag, "2024/03/05 10:30");
    EXPECT_TRUE(w->period()->cmbQuickSel->currentText().startsWith('5'));
    EXPECT_EQ(w->cmbType->currentText(), "");
    // There are four types, the first one empty.
    EXPECT_EQ(w->cmbType->count(), 4);
    // The list holds three rows in the order 003, 001, 002, and the first row's description reads
    // Probe 1 name.
    EXPECT_EQ(column(w, 1), QStringList({"003", "001", "002"}));
    EXPECT_EQ(column(w, 2).first(), "Probe 1 name");
    EXPECT_EQ(w->model()->columnCount(), 5);

    // A type choice queries on refresh; a quick range queries at once.
    w->cmbType->setCurrentIndex(2);
    EXPECT_EQ(w->model()->rowCount(), 3);
    w->btnRefreshAll_Click();
    EXPECT_EQ(column(w, 1), QStringList({"002"}));
    // Index 0 is the last hour, with From at 09:30; no event lies in it.
    w->period()->cmbQuickSel->setCurrentIndex(0);
    w->period()->cmbQuickSel_Click();
    EXPECT_EQ(w->period()->from.tag, "2024/03/05 09:30");
    EXPECT_EQ(w->model()->rowCount(), 0);

    // The guard turns null once the back button has closed and deleted the window, which settle()
    // completes.
    QPointer<LegalWindow> guard(w);
    w->MiBtn_Click(RecordWindow::kBack);
    settle();
    EXPECT_TRUE(guard.isNull());
    // The audit trail goes back to the control panel, so the panel must be loaded and visible.
    auto* panel = WindowModel::instance().loaded(window::kControlPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(RecordWindows, AlarmBackShowsTheMainMenu) {
    // The alarm list's back button leads to the main menu, unlike the audit trail's.
    QPointer<AlarmWindow> w = open<AlarmWindow>(window::kAlarms);
    w->MiBtn_Click(RecordWindow::kBack);
    settle();
    EXPECT_TRUE(w.isNull());
    ASSERT_NE(WindowModel::instance().loaded(window::kMainMenu), nullptr);
    EXPECT_TRUE(WindowModel::instance().loaded(window::kMainMenu)->isVisible());
}

TEST_F(RecordWindows, ExportAsksBeforeReplacingAndWritesTheList) {
    // The hook always answers with this path, so the export writes into the plant's application
    // folder.
    const QString target = plant->app().path() + "/Legal.csv";
    QString offered;
    setSaveFileHook([&](const QString&, const QString& initial, const QString&) {
        offered = initial;
        return target;
    });
    auto* w = open<LegalWindow>(window::kLegal);
    w->MiBtn_Click(RecordWindow::kExport);
    EXPECT_TRUE(offered.endsWith("/Legal.csv")) << offered.toStdString();
    EXPECT_EQ(presenter->boxes.last(), "65|Tarsel 1000|The file has been exported.");
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    f.close();
    EXPECT_TRUE(written.startsWith("Date;Type;Description;Old value;New value;\r\n"));
    // The export holds a header line plus the three rows of the year, so four CRLF line ends. Each
    // line uses ';' between fields and ends with one.
    EXPECT_EQ(written.count("\r\n"), 4);

    // The replace question now answers No. The file holding "old" must keep its content, and an
    // alert box must be the last one recorded.
    presenter->questionAnswer = kAnswerNo;
    QFile::remove(target);
    QFile stale(target);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    w->MiBtn_Click(RecordWindow::kExport);
    EXPECT_TRUE(presenter->boxes.last().startsWith("36|Alert|"));
    ASSERT_TRUE(stale.open(QIODevice::ReadOnly));
    EXPECT_EQ(stale.readAll(), "old");
    stale.close();

    // Cancel in the save box: nothing at all.
    setSaveFileHook([](const QString&, const QString&, const QString&) { return QString(); });
    // Counting boxes before the click shows that a cancel adds none.
    const auto shown = presenter->boxes.size();
    w->MiBtn_Click(RecordWindow::kExport);
    EXPECT_EQ(presenter->boxes.size(), shown);
}

// An empty list is not exported: both windows say "No data in this period"
// in the user's language before any file is asked for.
TEST_F(RecordWindows, AnEmptyListSaysSoBeforeTheFileIsAskedFor) {
    // Counts how often the save box would open; an empty list must stop before it.
    int asked = 0;
    setSaveFileHook([&](const QString&, const QString&, const QString&) {
        ++asked;
        return plant->app().path() + "/list.csv";
    });
    const int saved = ctx().gLanguage;
    const struct {
        int language;
        const char* box;
    } languages[] = {
        {44, "65|Tarsel 1000|No data in this period"},
        {34, "65|Tarsel 1000|No hay datos en este periodo"},
    };
    for (const QString& name : {QString(window::kAlarms), QString(window::kLegal)}) {
        for (const auto& l : languages) {
            // SCOPED_TRACE names the window and the language in any failure inside the loop.
            SCOPED_TRACE(name.toStdString() + " " + std::to_string(l.language));
            ctx().gLanguage = l.language;
            auto* w = open<RecordWindow>(name);
            ASSERT_NE(w, nullptr);
            // The last hour holds no record.
            w->period()->cmbQuickSel->setCurrentIndex(0);
            w->period()->cmbQuickSel_Click();
            // The refresh makes both windows query the empty hour, since the alarm list queries
            // only on refresh.
            w->btnRefreshAll_Click();
            ASSERT_EQ(w->model()->rowCount(), 0) << w->period()->from.tag.toStdString();
            // Cleared so the check below sees only the export's own boxes.
            presenter->boxes.clear();
            w->MiBtn_Click(RecordWindow::kExport);
            EXPECT_EQ(asked, 0);
            EXPECT_EQ(presenter->boxes, QStringList{QString::fromUtf8(l.box)});
            // No file may be created either.
            EXPECT_FALSE(QFileInfo::exists(plant->app().path() + "/list.csv"));
        }
    }
    ctx().gLanguage = saved;
}

TEST_F(RecordWindows, BothWindowsFitAnEightHundredBySixHundredScreen) {
    // The work area is set at 15 units per pixel: 800 * 15 by 600 * 15 gives the 800 x 600 window
    // the size check expects.
    ctx().gWorkAreaWidth = 800 * 15;
    ctx().gWorkAreaHeight = 600 * 15;
    for (const QString& name : {window::kAlarms, window::kLegal}) {
        auto* any = WindowModel::instance().show(name);
        settle();
        // dynamic_cast tells a window of another class apart; its class name is printed on
        // failure.
        auto* w = dynamic_cast<RecordWindow*>(any);
        ASSERT_NE(w, nullptr) << name.toStdString() << " " << (any ? any->metaObject()->className() : "none");
        // The picker and frameRegenerando are shown so that their bounds are checked too.
        w->period()->btnFrom_Click();  // the picker too
        w->frameRegenerando->show();
        settle();
        EXPECT_EQ(w->size(), QSize(800, 600)) << name.toStdString();
        const QRect inside = w->rect();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // Hidden widgets and separate top-level windows are not part of the layout being
            // checked.
            if (!c->isVisible() || c->isWindow()) continue;
            // Maps each child's origin into window coordinates, so nested widgets are compared
            // against the window itself.
            const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
            EXPECT_TRUE(inside.contains(r)) << name.toStdString() << " " << c->objectName().toStdString() << " "
                                            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        }
        // The grid shows its columns and at least some rows.
        EXPECT_GE(w->flxData->height(), 300);
        // The screenshots go to a folder next to the build's application folder, for a look by
        // eye.
        const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
        QDir().mkpath(dir);
        w->grab().save(dir + "/" + name + "-800x600.png");
    }
}

// The list uses the window's width: at 800 and at 1280 pixels, in English
// and in Spanish, the grid reaches the window's right margin, every column
// shows its title and texts whole (long old and new values too) and no
// sideways scrolling is needed; the panel and the grid stand right of the
// orange side bar. The filter panel's boxes share one font, read whole.
TEST_F(RecordWindows, TheAuditTrailListUsesTheWindowsWidth) {
    // This adds a long new value that its column must show whole.
    plant->event("2024-03-04 12:00:00", "002|2024/03/04 11:58:07", 50);
    // The whole context is saved and restored, since each pass changes the language and the work
    // area.
    const AppContext saved = ctx();
    for (int language : {44, 34})
        for (QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
            for (const QString& name : {window::kLegal, window::kAlarms}) {
                ctx().gLanguage = qint16(language);
                ctx().gWorkAreaWidth = screen.width() * 15;
                ctx().gWorkAreaHeight = screen.height() * 15;
                const std::string what = name.toStdString() + " " + std::to_string(language) + " " +
                                         std::to_string(screen.width());
                auto* w = dynamic_cast<RecordWindow*>(WindowModel::instance().show(name));
                settle();
                ASSERT_NE(w, nullptr);
                ASSERT_EQ(w->size(), screen);
                const QRect grid = w->flxData->geometry();
                // The grid's right edge must lie within 12 pixels of the window's width, so the
                // grid reaches the right margin.
                EXPECT_GE(grid.right(), screen.width() - 12) << what;
                EXPECT_GT(w->info->geometry().left(), w->lateral()->geometry().right()) << what;
                EXPECT_GT(w->lblHeader->geometry().left(), w->lateral()->geometry().right()) << what;
                // A horizontal scroll maximum of 0 means all columns fit.
                EXPECT_EQ(w->flxData->horizontalScrollBar()->maximum(), 0) << what;
                int columns = 0;
                for (int c = 0; c < w->model()->columnCount(); ++c) columns += w->flxData->columnWidth(c);
                // The column widths together must fill the viewport to within 2 pixels.
                EXPECT_GE(columns, w->flxData->viewport()->width() - 2) << what;
                EXPECT_EQ(test::textsCut(w).join("\n").toStdString(), "") << what;
                // One font for the panel's boxes, in the texts they show: the
                // edit fields of the lists (the quick selection's too) and
                // the period boxes.
                QSet<int> sizes;
                // Only the panel's direct children count; each combo box adds its own font and its
                // edit field's.
                for (QComboBox* b : w->info->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
                    sizes << QFontInfo(b->font()).pixelSize();
                    if (b->lineEdit()) sizes << QFontInfo(b->lineEdit()->font()).pixelSize();
                }
                for (QLineEdit* e : w->info->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
                    sizes << QFontInfo(e->font()).pixelSize();
                // Exactly one pixel size must be shared by all the boxes, and it must be at least
                // 10.
                EXPECT_EQ(sizes.size(), 1) << what;
                EXPECT_GE(*sizes.begin(), 10) << what;
                const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
                QDir().mkpath(dir);
                w->grab().save(dir + QStringLiteral("/%1-%2-%3.png").arg(name).arg(language).arg(screen.width()));
                // The model is reset and set up again as in SetUp, so the next pass builds new
                // windows with the new language and size.
                WindowModel::instance().reset();
                test::resetWindowModel();
                WindowModel::instance().registerWindow(window::kControlPanel, [] { return new PanelStandIn; });
                registerRecordWindows([] { return ctx().gPlantId; });
            }
        }
    ctx() = saved;
}

// Every text of both windows is read whole, on the smallest and a larger
// screen, in English and in Spanish: the filter captions, the period boxes
// with their minutes, the configuration dates, the resources, the list.
TEST_F(RecordWindows, EveryTextFitsInBothLanguagesAndSizes) {
    // A long resource name and long old and new values.
    plant->probe("2024-03-04 00:00:00", 0, "COLD ROOM1", true, 30);
    // A probe added on 2024-03-04 makes COLD ROOM1 a resource of the newest configuration, and
    // this alarm puts that long name in the list.
    plant->alarm("2024-03-04 12:00:00", "COLD ROOM1", 2, 1, 5);
    plant->event("2024-03-04 12:00:00", "002|2024/03/04 11:58:07", 50);
    const AppContext saved = ctx();
    for (int language : {44, 34})
        for (QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
            ctx().gLanguage = qint16(language);
            ctx().gWorkAreaWidth = screen.width() * 15;
            ctx().gWorkAreaHeight = screen.height() * 15;
            for (const QString& name : {window::kAlarms, window::kLegal}) {
                auto* w = dynamic_cast<RecordWindow*>(WindowModel::instance().show(name));
                settle();
                ASSERT_NE(w, nullptr);
                // The From picker is opened so its boxes are checked for cut texts as well.
                w->period()->btnFrom_Click();  // the picker too
                settle();
                // textsCut lists every text that does not show whole; the message names the
                // window, language and width.
                EXPECT_EQ(test::textsCut(w).join("\n").toStdString(), "")
                    << name.toStdString() << " " << language << " " << screen.width();
                WindowModel::instance().reset();
                test::resetWindowModel();
                WindowModel::instance().registerWindow(window::kControlPanel, [] { return new PanelStandIn; });
                registerRecordWindows([] { return ctx().gPlantId; });
            }
        }
    ctx() = saved;
}

}  // namespace
}  // namespace tarsel::records::ui
