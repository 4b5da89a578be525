// The graph window's print and picture-export hooks offscreen, on a plant
// decoded from a block image: the printer choice answered with its "PDF
// file" entry, the graph page with the probe's curve, the extra page with
// the statistics panel open, the table in column bands under the printing
// panel (and its cancel button), a cancelled choice, and the picture.
#include "chart/units.h"
#include "support/recordingview.h"
#include "support/proberowedit.h"
#include "platform/filedialog.h"
#include "shell/context.h"
#include "shell/print/printerchoice.h"
#include "shell/print/ui/printerselectwindow.h"
#include "shell/ui/startup.h"
#include "support/guiapp.h"
#include "support/paintedstate.h"
#include "support/printcheck.h"
#include "support/tarselctl.h"
#include "support/uitest.h"
#include "tables/ui/printingpanel.h"
#include "tables/tableexport.h"
#include "graphwindow/ui/graphwindow.h"
#include "viewer/windowlayout.h"
#include "support/printeranswer.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

namespace tarsel::viewer {
namespace {

// Answers the next printer choice: the PDF entry and Print, or Cancel.
void answerPrinterChoice(bool print) { test::answerPrinterChoiceSoon(print); }

class GraphPrinting : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        app->writeFile("default.ini", "[DEFAULT]\r\nPLANT=P8\r\n");
        app->writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nmode=TS1000\r\nauto=0\r\nzoomexport=2\r\n");
        QString script = "header 0:0:0 2024/5/1\nprobecfg 0:0:0 2024/5/1";
        for (int p = 0; p < 8; ++p) script += QStringLiteral(" probe=0:1:on:P%1").arg(p);
        script += "\ncfgend 0:0:0\n";
        for (int h = 0; h < 24; ++h) {
            script += QStringLiteral("sample %1:0:0").arg(h);
            for (int p = 0; p < 8; ++p) script += " " + QString::number(33018 + h * 4 + p * 10);
            script += "\n";
        }
        app->writeFile("day.txt", script.toUtf8());
        QString out;
        ASSERT_EQ(test::runTarselctl(app->path(), {"mkblock", path("day.txt"), path("day.bin")}, &out), 0);
        ASSERT_EQ(test::runTarselctl(app->path(), {"decode", path("day.bin"), app->path(), "P8", "2", "--quiet"}, &out),
                  0)
            << out.toStdString();
        ctx() = loadContext(app->path());
        ctx().gWorkAreaWidth = 28800;
        ctx().gWorkAreaHeight = 16200;
        savedPrinter_ = print::currentPrinter();
        print::currentPrinter().name.clear();
        print::currentPrinter().initialised = true;
        pdf = path("out.pdf");
        setSaveFileHook([this](const QString&, const QString&, const QString& filter) {
            return filter.contains("bmp") ? path("graph.bmp") : pdf;
        });

        auto* m = WindowModel::instance().showMainMenu();
        ASSERT_NE(m, nullptr);
        window = qobject_cast<GraphWindow*>(WindowModel::instance().show(window::kGraph));
        ASSERT_NE(window, nullptr);
        test::pump();
        // The period of the data and the selection; the axis units as the
        // screen's repaint leaves them.
        GraphState& st = test::stateOf(window->controller());
        st.period.setFrom({st.period.from().text, "2024/05/01 00:00"});
        st.period.setTo({st.period.to().text, "2024/05/02 00:00"});
        { auto drawn = st.period.drawn(); drawn.start = QDateTime(); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = QDateTime(); st.period.setDrawn(drawn); }
        ASSERT_GE(st.probes.count(), 8);
        test::changeRows(st.probes, [](viewer::ProbeRow& row) { row.colour = kWhite; });
        for (int i = 0; i < st.probes.count(); ++i)
            if (st.probes[size_t(i)].tag == "probe0") st.probes.setColour(i, 0x0000FF);
        chart::CalculaUM(st);
    }
    void TearDown() override {
        setSaveFileHook(nullptr);
        print::currentPrinter() = savedPrinter_;
        ShellTest::TearDown();
    }
    // The window's print command, the printer choice answered.
    void print(bool answer) {
        answerPrinterChoice(answer);
        window->controller().print();
    }

    GraphWindow* window = nullptr;
    QString pdf;
    print::CurrentPrinter savedPrinter_;
};

TEST_F(GraphPrinting, TheGraphPageHasTheCurveAndTheStatisticsAddTheExtraPage) {
    if (!test::hasPoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    print(true);
    ASSERT_EQ(test::pdfPageCount(pdf), 1);
    EXPECT_GT(test::redPixels(test::renderPdfPage(pdf, 1, app->path()), test::printedPlotFrame(app->path())).first,
              200);

    test::stateOf(window->controller()).view.statsShown.set(true);
    print(true);
    ASSERT_EQ(test::pdfPageCount(pdf), 2);
    EXPECT_TRUE(test::pdfPageText(pdf, 2).contains("Ratio:"));

    // A cancelled choice prints nothing, the extra page included.
    QFile::remove(pdf);
    print(false);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(GraphPrinting, TheTablePrintsInBandsUnderThePrintingPanelWhoseCancelStopsIt) {
    // The table of all eight probes, built by the table view when shown.
    GraphState& st = test::stateOf(window->controller());
    test::changeRows(st.probes, [](viewer::ProbeRow& row) { row.colour = 0x0000FF; });
    st.probes.setTableStale(true);
    window->VerTabla();
    auto* grid = window->findChild<QTableView*>("flxData");
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->model(), nullptr);
    ASSERT_EQ(grid->model()->columnCount(), 9);

    print(true);
    const int pages = test::pdfPageCount(pdf);
    ASSERT_EQ(pages, 2);  // a day of hourly rows: one page per band
    auto* panel = window->findChild<tables::ui::PrintingPanel*>("picPrinting");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    if (test::hasPoppler()) {
        EXPECT_TRUE(test::pdfPageText(pdf, 1).contains(QRegularExpression("Date\\s+P0\\s+P1\\s+P2\\s+P3\\s+P4\\s+P5\\s*\\n")));
        EXPECT_TRUE(test::pdfPageText(pdf, 2).contains(QRegularExpression("Date\\s+P6\\s+P7\\s*\\n")));
        EXPECT_TRUE(test::pdfPageText(pdf, 2).contains("Page 2"));
    }

    // The cancel button, clicked while the panel shows: the job is dropped.
    QFile::remove(pdf);
    bool shown = false;
    std::function<void()> watch = [&] {
        if (panel->isVisible()) {
            shown = true;
            panel->btnCancelPrint->click();
        } else if (!shown) {
            QTimer::singleShot(0, watch);
        }
    };
    QTimer::singleShot(0, watch);
    print(true);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(GraphPrinting, ThePictureHasTheWorkAreasSizeAndTheCurve) {
    const QString bmp = path("graph.bmp");
    window->controller().exportView(false);
    // (16200 - 960) / 2 twips would leave the plot a third of the
    // picture: it grows until the plot has half.
    ASSERT_EQ(QImageReader(bmp).size(), QSize(960, test::kLeastPictureHeight));
    EXPECT_GT(test::redPixels(QImage(bmp), test::picturePlotFrame(14400, (16200 - design::kBarraTopHeight) / 2)).first,
              100);
    EXPECT_TRUE(presenter->shown.isEmpty()) << presenter->shown.join("\n").toStdString();

    // Once more: an existing file is replaced only after a Yes.
    QFile::remove(bmp);
    window->controller().exportView(false);
    EXPECT_TRUE(QFile::exists(bmp));
    presenter->answer = kAnswerNo;
    QFile::resize(bmp, 10);
    window->controller().exportView(false);
    EXPECT_EQ(QFileInfo(bmp).size(), 10);
}

// A probe whose file is missing is left out of the page and the picture;
// the box naming it follows only a page or a picture that was written: a
// refused or failed picture (a database as target, a folder that isn't
// there) or a failed print says its failure and nothing more.
TEST_F(GraphPrinting, TheLeftOutProbesAreToldOnlyAfterAWrittenPictureOrPage) {
    GraphState& st = test::stateOf(window->controller());
    for (int i = 0; i < st.probes.count(); ++i)
        if (st.probes[size_t(i)].tag == "probe7") st.probes.setColour(i, 0xFF0000);
    ASSERT_TRUE(QFile::remove(path("data/P8/probe7.mdb")));
    const auto leftOutTold = [this] {
        int n = 0;
        for (const QString& m : presenter->shown) n += m.contains("does not exist") && m.contains("P7");
        return n;
    };
    const struct {
        const char* what;
        bool picture;
        QString target;
        bool written;
        bool fullDisk = false;
    } cases[] = {
        {"picture onto a database", true, path("data/P8/probe0.mdb"), false},
        {"picture in a missing folder", true, path("missing/graph.bmp"), false},
        {"page onto a database", false, path("data/P8/probe0.mdb"), false},
        {"page in a missing folder", false, path("missing/out.pdf"), false},
        // Drawn, then not written whole: the file-size limit stands in for
        // a full disk.
        {"page onto a full disk", false, path("full.pdf"), false, true},
        {"picture onto a full disk", true, path("full.bmp"), false, true},
        {"picture written", true, path("graph.bmp"), true},
        {"page written", false, path("out.pdf"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setSaveFileHook([&c](const QString&, const QString&, const QString&) { return c.target; });
        pdf = c.target;
        presenter->shown.clear();
        struct rlimit saved {};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        if (c.fullDisk) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit l = saved;
            l.rlim_cur = 4096;
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l), 0);
        }
        if (c.picture) window->controller().exportView(false);
        else print(true);
        if (c.fullDisk) ::setrlimit(RLIMIT_FSIZE, &saved);
        const QString told = presenter->shown.join("\n---\n");
        EXPECT_EQ(leftOutTold(), c.written ? 1 : 0) << told.toStdString();
        // A failure is told as one.
        if (!c.written) {
            EXPECT_FALSE(presenter->shown.isEmpty());
        }
        EXPECT_EQ(QFileInfo::exists(c.target) && !c.target.endsWith(".mdb"), c.written);
    }
}

// The print command and the picture export draw the period the boxes show
// and leave the screen's period, axes and geometry as the screen drew them.
TEST_F(GraphPrinting, PrintingAndThePictureLeaveTheScreensPeriodAndAxesAlone) {
    GraphState& st = test::stateOf(window->controller());
    window->controller().repaint();
    QCoreApplication::processEvents();
    ASSERT_EQ(st.period.startDate(), QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC));
    st.period.setFrom({st.period.from().text, "2024/05/01 06:00"});
    st.period.setTo({st.period.to().text, "2024/05/01 12:00"});
    st.setAxis(0, 20, 20, 1, {"20", "20", "1"});
    const QByteArray before = test::paintedState(st);

    print(true);
    EXPECT_EQ(test::pdfPageCount(pdf), 1);
    EXPECT_EQ(test::paintedState(st), before);
    window->controller().exportView(false);
    EXPECT_TRUE(QFile::exists(path("graph.bmp")));
    EXPECT_EQ(test::paintedState(st), before);
    EXPECT_EQ(st.period.startDate(), QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC));
    EXPECT_FLOAT_EQ(st.axisMax(0), 20);
}

}  // namespace
}  // namespace tarsel::viewer
