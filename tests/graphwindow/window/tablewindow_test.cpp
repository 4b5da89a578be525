// The table view in the graph window on an offscreen screen: a plant with
// probe files, its probes selected, the table shown in the grid; a reload
// marks the table stale and the next showing builds it again; the export
// button writes the table.
#include "graphwindow/ui/graphwindow.h"

#include "platform/filedialog.h"
#include "shell/context.h"
#include "shell/print/printerchoice.h"
#include "shell/print/ui/printerselectwindow.h"
#include "shell/language.h"
#include "shell/mainmenu_logic.h"
#include "shell/ui/mainmenu.h"
#include "support/recordingview.h"
#include "support/demowindow.h"
#include "support/probefixtures.h"
#include "support/sampleplant.h"
#include "support/uitest.h"
#include "tables/numbertext.h"
#include "tables/tablemodel.h"
#include "tables/ui/tablegrid.h"
#include "viewer/period.h"
#include "support/printeranswer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace tarsel::viewer {
namespace {

class TableWindowTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
        app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=123\r\n[123]\r\nplantName=North store\r\n");
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\nconstseplist=;\r\nconstsepdec=,\r\n");
        ASSERT_NO_FATAL_FAILURE(listProbes("123"));
        sample("probe0", "2024-03-01 10:00:00", 4.5);
        sample("probe0", "2024-03-01 10:02:00", 999999.0);
        sample("probe1", "2024-03-01 10:01:00", -3.25);
        sample("digit1", "2024-03-01 10:02:00", 1);
        ctx() = loadContext(app->path());
        ctx().gWorkAreaWidth = 800 * 15;
        ctx().gWorkAreaHeight = 600 * 15;
    }
    // The plant's configuration: the analog probes Room (probe1) and Air
    // (probe0) and the door contact (digit1).
    void listProbes(const QString& plant) {
        using test::ConfigRow;
        ASSERT_FALSE(test::makeConfigDb(app->path(), plant,
                                        {{ConfigRow::Analog, "2024-03-01 00:00:00", "Room", "1", "C", true, {}},
                                         {ConfigRow::Analog, "2024-03-01 00:00:00", "Air", "0", "C", true, {}},
                                         {ConfigRow::Digital, "2024-03-01 00:00:00", "Door", "1", "D", true, {}}})
                         .isEmpty());
    }
    // The table of every probe shown (three rows), then the back button.
    void showTheTableAndGoBack() {
        GraphWindow* g = open();
        ASSERT_NE(g, nullptr);
        selectAll(test::stateOf(g->controller()));
        g->MiBtn_Click(2);
        ASSERT_EQ(rows(g->controls().flxData).size(), 3);
        g->MiBtn_Click(0);
        test::pump();
    }
    void TearDown() override {
        setSaveFileHook({});
        if (printerSaved_) print::currentPrinter() = savedPrinter_;
        ShellTest::TearDown();
    }
    // The print button, the printer choice answered with its PDF entry
    // (whose file the save hook names); true when the choice was shown.
    bool printToPdf(GraphWindow* g) {
        if (!printerSaved_) savedPrinter_ = print::currentPrinter();
        printerSaved_ = true;
        print::currentPrinter().name.clear();
        print::currentPrinter().initialised = true;
        auto shown = std::make_shared<bool>(false);
        test::answerPrinterChoiceSoon(true, shown);
        g->MiBtn_Click(6);
        test::pump();
        return *shown;
    }
    print::CurrentPrinter savedPrinter_;
    bool printerSaved_ = false;
    void sample(const QString& tag, const QString& date, const QVariant& value) {
        const QString file = path("data/123/" + tag + ".mdb");
        if (!QFile::exists(file)) {
            const QString kind = tag.startsWith("digit") ? "defaultDigit" : "defaultprobe";
            ASSERT_TRUE(QFile::copy(path("data/default/" + kind + ".mdb"), file));
            QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        test::SamplePlant::exec(file, "INSERT INTO data (date, value, PF) VALUES (?, ?, 0)", {date, value});
    }
    GraphWindow* open() { return test::openGraphFromMenu(); }
    // The period of the test day and every listed probe selected, as the
    // swatch clicks leave them.
    void selectAll(GraphState& s) {
        for (int i = 0; i < s.probes.count(); ++i) s.probes.setColour(size_t(i), 0x0000FF);
        s.period.setFrom({s.period.from().text, "2024/03/01 00:00"});
        s.period.setTo({s.period.to().text, "2024/03/02 00:00"});
        { auto drawn = s.period.drawn(); drawn.start = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC); s.period.setDrawn(drawn); }
        { auto drawn = s.period.drawn(); drawn.end = QDateTime(QDate(2024, 3, 2), QTime(0, 0), Qt::UTC); s.period.setDrawn(drawn); }
        s.probes.setTableStale(true);
    }
    static QStringList rows(QTableView* grid) {
        QStringList out;
        const QAbstractItemModel* m = grid->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
            out << cells.join('|');
        }
        return out;
    }
    static QStringList headers(QTableView* grid) {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
};

TEST_F(TableWindowTest, GridShowsTheSelectedProbesAndARebuildAfterAReload) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->state().probes.count(), 3);
    selectAll(test::stateOf(g->controller()));
    QTableView* grid = g->controls().flxData;
    g->MiBtn_Click(2);
    ASSERT_EQ(g->viewMode(), viewer::ViewMode::Table);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(g->state().probes.tableStale());
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();

    // One row per time, one column per probe in name order, the headers,
    // the texts of each sample (numbers in the system's decimal sign, as the
    // statistics show them); the date in the system's short separators.
    EXPECT_EQ(headers(grid), (QStringList{"Date", "Air", "Door", "Room"}));
    const QStringList shown = rows(grid);
    ASSERT_EQ(shown.size(), 3);
    const QString dec = tarsel::tables::systemDecimal();
    EXPECT_TRUE(shown[0].endsWith(" 10:00:00|4" + dec + "5||")) << shown[0].toStdString();
    EXPECT_TRUE(shown[1].endsWith(" 10:01:00|||-3" + dec + "25")) << shown[1].toStdString();
    EXPECT_TRUE(shown[2].endsWith(" 10:02:00|NoLnk|" + tr_("GRAPHIC", "60") + "|")) << shown[2].toStdString();
    // The column layout: 2100 and 1400 twips, probe cells right-aligned,
    // their headers centred.
    EXPECT_EQ(grid->columnWidth(0), 140);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(grid->columnWidth(c), 93) << c;
    EXPECT_EQ(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::Alignment(Qt::AlignCenter));
    EXPECT_TRUE(grid->verticalHeader()->isHidden());

    // Showing the graph and the table again builds nothing new.
    sample("probe1", "2024-03-01 10:03:00", 7.0);
    g->MiBtn_Click(2);
    g->MiBtn_Click(2);
    EXPECT_EQ(rows(grid).size(), 3);
    // A reload with the graph shown marks the table stale; the next
    // showing builds it again.
    g->MiBtn_Click(2);
    ASSERT_EQ(g->viewMode(), viewer::ViewMode::Graphic);
    g->controller().reloadAll();
    EXPECT_TRUE(g->state().probes.tableStale());
    EXPECT_EQ(rows(grid).size(), 3);
    g->MiBtn_Click(2);
    EXPECT_FALSE(g->state().probes.tableStale());
    ASSERT_EQ(rows(grid).size(), 4);
    EXPECT_TRUE(rows(grid)[3].endsWith(" 10:03:00|||7")) << rows(grid)[3].toStdString();
    // A reload with the table shown rebuilds at once.
    sample("probe0", "2024-03-01 10:04:00", 32767.0);
    g->controller().reloadAll();
    ASSERT_EQ(rows(grid).size(), 5);
    EXPECT_TRUE(rows(grid)[4].endsWith(" 10:04:00|Err||")) << rows(grid)[4].toStdString();

    // The export button in table view writes what the grid shows.
    const QString target = path("table.csv");
    setSaveFileHook([&](const QString&, const QString&, const QString&) { return target; });
    g->MiBtn_Click(5);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 9);  // plant, empty, captions, five rows, the end
    EXPECT_EQ(lines[0], "123:North store\r");
    EXPECT_EQ(lines[2], "Date;Air;Door;Room;\r");
    EXPECT_TRUE(lines[7].endsWith(" 10:04:00;Err;;;\r")) << lines[7].toStdString();
    EXPECT_TRUE(presenter->shown.last().endsWith("The file has been exported.")) << presenter->shown.last().toStdString();
}

TEST_F(TableWindowTest, ANewOpeningBuildsItsOwnTableAndAFailureTriesAgain) {
    ASSERT_NO_FATAL_FAILURE(showTheTableAndGoBack());
    // The next opening lists the probes afresh: nothing is selected, and
    // the table shown is that opening's (only its header row).
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->state().probes.tableStale());
    g->MiBtn_Click(2);
    QTableView* grid = g->controls().flxData;
    EXPECT_EQ(rows(grid).size(), 0);
    EXPECT_EQ(headers(grid), QStringList{tr_("GRAPHIC", "36")});
    EXPECT_EQ(grid->columnWidth(0), 140);  // the date column alone

    // A probe file that went missing: the message names it, and the other
    // probes are shown.
    g->MiBtn_Click(2);
    selectAll(test::stateOf(g->controller()));
    ASSERT_TRUE(QFile::remove(path("data/123/probe1.mdb")));
    g->MiBtn_Click(2);
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("probe1.mdb")) << presenter->shown[0].toStdString();
    EXPECT_FALSE(g->state().probes.tableStale());
    EXPECT_EQ(rows(grid).size(), 2);  // the times of the other probes' samples
}

// Plant 456 lists the same probes as plant 123, but none of its probe
// files is a database. Its table, opened after plant 123's, shows the
// failure and an empty grid, never plant 123's rows; a print or an export
// meets the failure again and writes nothing.
TEST_F(TableWindowTest, AnotherPlantsTableIsNeitherShownNorPrintedNorExported) {
    app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=2\r\n1=123\r\n2=456\r\n[123]\r\nplantName=North "
                                      "store\r\n[456]\r\nplantName=South store\r\n");
    ASSERT_NO_FATAL_FAILURE(listProbes("456"));
    for (const char* tag : {"probe0", "probe1", "digit1"})
        app->writeFile(QStringLiteral("data/456/%1.mdb").arg(tag), QByteArray(4096, 'x'));
    ASSERT_NO_FATAL_FAILURE(showTheTableAndGoBack());

    app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=456\r\n");
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(ctx().gPlantId, "456");
    ASSERT_EQ(g->state().probes.count(), 3);
    selectAll(test::stateOf(g->controller()));
    presenter->shown.clear();
    g->MiBtn_Click(2);
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("|3051 ")) << presenter->shown[0].toStdString();
    QTableView* grid = g->controls().flxData;
    EXPECT_TRUE(rows(grid).isEmpty()) << rows(grid).join("\n").toStdString();
    // The grid says the rows could not be read, not that the period has none.
    EXPECT_EQ(headers(grid), QStringList{tr_("GRAPHIC", "922")});
    EXPECT_TRUE(g->state().probes.tableStale());

    // Print: the build fails again and says so; no printer or file is asked
    // for and nothing is written.
    int asked = 0;
    setSaveFileHook([&](const QString&, const QString&, const QString& filter) {
        ++asked;
        return path(filter.contains("pdf", Qt::CaseInsensitive) ? "table.pdf" : "table.csv");
    });
    presenter->shown.clear();
    EXPECT_FALSE(printToPdf(g));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(path("table.pdf")));
    ASSERT_EQ(presenter->shown.size(), 1) << presenter->shown.join("\n").toStdString();
    EXPECT_TRUE(presenter->shown[0].contains("|3051 ")) << presenter->shown[0].toStdString();
    EXPECT_TRUE(rows(grid).isEmpty());

    // Export: the same failure, then the export's own failure text.
    presenter->shown.clear();
    g->MiBtn_Click(5);
    EXPECT_FALSE(QFile::exists(path("table.csv")));
    ASSERT_FALSE(presenter->shown.isEmpty());
    EXPECT_TRUE(presenter->shown[0].contains("|3051 ")) << presenter->shown[0].toStdString();
    EXPECT_TRUE(presenter->shown.last().endsWith("|" + tr_("GRAPHIC", "206"))) << presenter->shown.last().toStdString();
}

// A recording presenter that also runs `whileShown` while a box stands.
struct WatchingPresenter : test::RecordingPresenter {
    std::function<void()> whileShown;
    int message(const QString& text, int style, const QString& title) override {
        const int answer = RecordingPresenter::message(text, style, title);
        if (whileShown) whileShown();
        return answer;
    }
};

// While the failure's box of plant 456 waits for its answer, the grid
// already shows its empty-table row, not plant 123's table shown before; in
// English and in Spanish, on a small and a large screen (screenshots in
// <build>/screenshots).
TEST_F(TableWindowTest, TheFailuresBoxStandsOverAnEmptiedGrid) {
    app->writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=2\r\n1=123\r\n2=456\r\n[123]\r\nplantName=North "
                                      "store\r\n[456]\r\nplantName=South store\r\n");
    ASSERT_NO_FATAL_FAILURE(listProbes("456"));
    for (const char* tag : {"probe0", "probe1", "digit1"})
        app->writeFile(QStringLiteral("data/456/%1.mdb").arg(tag), QByteArray(4096, 'x'));
    const QString dir = QDir(test::buildAppDir() + "/..").absolutePath() + "/screenshots";
    QDir().mkpath(dir);
    auto watching = std::make_shared<WatchingPresenter>();
    setMessagePresenter(watching);
    presenter = watching;
    for (const int language : {44, 34})
        for (const QSize screen : {QSize(800, 600), QSize(1280, 1024)}) {
            const std::string what = std::to_string(language) + " " + std::to_string(screen.width());
            app->writeFile("config.ini", QStringLiteral("[CONFIG]\r\nlanguage=%1\r\nmode=TS1000\r\nauto=0\r\n")
                                             .arg(language)
                                             .toUtf8());
            app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=123\r\n");
            ctx() = loadContext(app->path());
            ctx().gWorkAreaWidth = screen.width() * 15;
            ctx().gWorkAreaHeight = screen.height() * 15;
            ASSERT_NO_FATAL_FAILURE(showTheTableAndGoBack());

            app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=456\r\n");
            GraphWindow* g = open();
            ASSERT_NE(g, nullptr);
            selectAll(test::stateOf(g->controller()));
            QTableView* grid = g->controls().flxData;
            QStringList underTheBox;
            presenter->shown.clear();
            watching->whileShown = [&] {
                underTheBox = rows(grid) + headers(grid);
                g->grab().save(dir + QStringLiteral("/table-failure-%1-%2.png").arg(language).arg(screen.width()));
            };
            g->MiBtn_Click(2);
            watching->whileShown = {};
            ASSERT_EQ(presenter->shown.size(), 1) << what << presenter->shown.join("\n").toStdString();
            EXPECT_EQ(underTheBox, QStringList{tr_("GRAPHIC", "922")}) << what << underTheBox.join("\n").toStdString();
            g->MiBtn_Click(0);
            test::pump();
        }
}

// A table without rows: the print says the table's own empty text and
// asks for no printer and no file.
TEST_F(TableWindowTest, PrintingAnEmptyTableSaysNoDataBeforeAskingForAFile) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    selectAll(test::stateOf(g->controller()));
    GraphState& s = test::stateOf(g->controller());
    s.period.setFrom({s.period.from().text, "2024/04/01 00:00"});
    s.period.setTo({s.period.to().text, "2024/04/02 00:00"});
    { auto drawn = s.period.drawn(); drawn.start = QDateTime(QDate(2024, 4, 1), QTime(0, 0), Qt::UTC); s.period.setDrawn(drawn); }
    { auto drawn = s.period.drawn(); drawn.end = QDateTime(QDate(2024, 4, 2), QTime(0, 0), Qt::UTC); s.period.setDrawn(drawn); }
    g->MiBtn_Click(2);
    QTableView* grid = g->controls().flxData;
    ASSERT_TRUE(rows(grid).isEmpty());
    EXPECT_EQ(headers(grid), QStringList{tr_("GRAPHIC", "36")});
    int asked = 0;
    setSaveFileHook([&](const QString&, const QString&, const QString&) {
        ++asked;
        return path("table.pdf");
    });
    presenter->shown.clear();
    EXPECT_FALSE(printToPdf(g));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(path("table.pdf")));
    EXPECT_EQ(presenter->shown, QStringList{"65|Info|" + tr_("GRAPHIC", "36")});
    EXPECT_EQ(tr_("GRAPHIC", "36"), "No data in this period");
}

// The empty table's row is read whole in every language: the date column
// grows to its caption when 2100 twips are too narrow for it.
TEST_F(TableWindowTest, TheEmptyTablesRowIsReadWholeInSpanish) {
    app->writeFile("config.ini", "[CONFIG]\r\nlanguage=34\r\nmode=TS1000\r\nauto=0\r\n");
    ctx() = loadContext(app->path());
    ctx().gWorkAreaWidth = 800 * 15;
    ctx().gWorkAreaHeight = 600 * 15;
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    g->MiBtn_Click(2);
    auto* grid = qobject_cast<tables::TableGrid*>(g->controls().flxData);
    ASSERT_NE(grid, nullptr);
    const QString caption = tr_("GRAPHIC", "36");
    ASSERT_EQ(caption, "No hay datos en este periodo");
    ASSERT_EQ(headers(grid), QStringList{caption});
    const int text = grid->horizontalHeader()->fontMetrics().horizontalAdvance(caption);
    ASSERT_GT(text, 140);  // wider than the date column's 2100 twips
    EXPECT_GT(grid->columnWidth(0), text);
    EXPECT_EQ(grid->dateColumn()->columnWidth(0), grid->columnWidth(0));
    // A table with rows has the design's width again.
    selectAll(test::stateOf(g->controller()));
    g->MiBtn_Click(2);
    g->MiBtn_Click(2);
    ASSERT_EQ(rows(grid).size(), 3);
    EXPECT_EQ(grid->columnWidth(0), 140);
}

// A probe selected while the table is shown marks it stale; a click in
// the grid shows it, without a reload.
TEST_F(TableWindowTest, AClickInTheGridShowsAProbeSelectedInTableView) {
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    GraphState& s = test::stateOf(g->controller());
    selectAll(s);
    int room = -1;
    for (int i = 0; i < s.probes.count(); ++i) {
        if (s.probes[size_t(i)].caption == "Room") room = i;
        if (s.probes[size_t(i)].caption != "Air") s.probes.setColour(size_t(i), kWhite);
    }
    ASSERT_GE(room, 0);
    g->MiBtn_Click(2);
    QTableView* grid = g->controls().flxData;
    ASSERT_EQ(headers(grid), (QStringList{"Date", "Air"}));

    g->controller().swatchClick(room);
    ASSERT_TRUE(s.probes[size_t(room)].selected());
    EXPECT_TRUE(s.probes.tableStale());
    EXPECT_EQ(headers(grid), (QStringList{"Date", "Air"}));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(s.probes.tableStale());
    EXPECT_EQ(headers(grid), (QStringList{"Date", "Air", "Room"}));
    EXPECT_EQ(rows(grid).size(), 3);
    // A further click builds nothing new.
    // (Each build resets the grid's model.)
    QSignalSpy builds(grid->model(), &QAbstractItemModel::modelReset);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(builds.count(), 0);
}

// Scrolled to the right, the grid keeps its date column in view: a view of
// the date column alone lies over the grid's left edge, as wide as the
// column, and scrolls up and down with the grid.
TEST_F(TableWindowTest, TheDateColumnStaysInViewWhenScrollingRight) {
    for (int i = 0; i < 40; ++i) sample("probe0", QStringLiteral("2024-03-01 11:%1:00").arg(i, 2, 10, QChar('0')), i);
    GraphWindow* g = open();
    ASSERT_NE(g, nullptr);
    selectAll(test::stateOf(g->controller()));
    g->MiBtn_Click(2);
    auto* grid = qobject_cast<tables::TableGrid*>(g->controls().flxData);
    ASSERT_NE(grid, nullptr);
    grid->resize(200, 150);  // narrower than its columns, lower than its rows
    test::pump();
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
    ASSERT_GT(grid->verticalScrollBar()->maximum(), 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    grid->verticalScrollBar()->setValue(5);
    test::pump();

    QTableView* dates = grid->dateColumn();
    ASSERT_NE(dates, nullptr);
    EXPECT_TRUE(dates->isVisibleTo(grid));
    EXPECT_EQ(dates->model(), grid->model());
    EXPECT_EQ(dates->x(), grid->frameWidth());
    EXPECT_GE(dates->width(), grid->columnWidth(0));
    EXPECT_FALSE(dates->isColumnHidden(0));
    for (int c = 1; c < grid->model()->columnCount(); ++c) EXPECT_TRUE(dates->isColumnHidden(c)) << c;
    // Its first shown row is the grid's first shown row.
    EXPECT_EQ(dates->rowAt(0), grid->rowAt(0));
    EXPECT_GT(grid->rowAt(0), 0);
    // The grid's date column itself has scrolled out of sight.
    EXPECT_LT(grid->columnViewportPosition(0) + grid->columnWidth(0), 0);
}

}  // namespace
}  // namespace tarsel::viewer
