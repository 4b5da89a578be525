// tarselctl print graph, print table and export-bmp on a plant decoded
// from a block image: a one-page landscape PDF and a BMP of the work
// area's size, both with the selected probe's curve inside the plot area,
// and the table in column bands.
#include "support/guiapp.h"
#include "support/printcheck.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "viewer/windowlayout.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <signal.h>

namespace {

class PrintCommands : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;
    QString root;

    int run(const QStringList& args, QString* out) { return tarsel::test::runTarselctl(app.path(), args, out); }

    void SetUp() override {
        root = app.path() + "/root";
        decodeDay("P1", {"AIR", "PRODUCT"});
    }
    // A day of half-hourly samples of `probes` decoded into plant `plant`.
    void decodeDay(const QString& plant, const QStringList& probes) {
        QString script = "header 0:0:0 2024/5/1\nprobecfg 0:0:0 2024/5/1";
        for (const QString& p : probes) script += " probe=0:1:on:" + p;
        script += "\ncfgend 0:0:0\n";
        for (int h = 0; h < 24; ++h)
            for (int m : {0, 30}) {
                script += QStringLiteral("sample %1:%2:0").arg(h).arg(m);
                for (int p = 0; p < probes.size(); ++p) script += " " + QString::number(33018 + h * 4 + p * 10);
                script += "\n";
            }
        app.writeFile(plant + ".txt", script.toUtf8());
        QString out;
        const QString txt = app.path() + "/" + plant + ".txt", bin = app.path() + "/" + plant + ".bin";
        ASSERT_EQ(run({"mkblock", txt, bin}, &out), 0) << out.toStdString();
        ASSERT_EQ(run({"decode", bin, root, plant, "2", "--quiet"}, &out), 0) << out.toStdString();
    }
};

TEST_F(PrintCommands, ExportBmpHasTheWorkAreaSizeLessTheHeaderHalved) {
    const QString bmp = app.path() + "/g.bmp";
    QString out;
    ASSERT_EQ(run({"export-bmp", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00",
                   "--work-area", "28800x16200", "--zoomexport", "2", "--out", bmp},
                  &out),
              0)
        << out.toStdString();
    QFile f(bmp);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(2) == "BM");
    // (16200 - 960) / 2 twips would leave the plot a third of the picture:
    // it grows until the plot has half.
    const int height = tarsel::test::kLeastPictureHeight;
    EXPECT_EQ(QImageReader(bmp).size(), QSize(960, height));
    EXPECT_EQ(out.trimmed(), QStringLiteral("960x%1").arg(height));
    // Without --select the load's selection is drawn; with probe0 selected its
    // curve (red, 15 twips a pixel) stands inside the plot frame.
    ASSERT_EQ(run({"export-bmp", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00",
                   "--select", "probe0", "--work-area", "28800x16200", "--zoomexport", "2", "--out", bmp},
                  &out),
              0)
        << out.toStdString();
    const QRect plot = tarsel::test::picturePlotFrame(14400, (16200 - tarsel::viewer::design::kBarraTopHeight) / 2);
    const auto [in, outside] = tarsel::test::redPixels(QImage(bmp), plot);
    EXPECT_GT(in, 200);
    EXPECT_LE(outside, 11 * 11);  // the legend's swatch
    // Without --work-area the picture takes the screen's work area, as the
    // window's export does (tarselctl runs on the same offscreen screen).
    tarsel::test::ensureGuiApp();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(run({"export-bmp", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00",
                   "--select", "probe0", "--out", bmp},
                  &out),
              0)
        << out.toStdString();
    const double screenHeight = (screen.y() + screen.height()) * 15 - tarsel::viewer::design::kBarraTopHeight;
    EXPECT_EQ(QImageReader(bmp).size(),
              QSize(screen.width(), std::max(int(std::lround(screenHeight / 15)), tarsel::test::kLeastPictureHeight)))
        << out.toStdString();
    // A refused plant key and a missing --out write nothing.
    EXPECT_EQ(run({"export-bmp", "../x", "--data", root, "--out", app.path() + "/x.bmp"}, &out), 2);
    EXPECT_EQ(run({"export-bmp", "P1", "--data", root}, &out), 2);
    EXPECT_FALSE(QFile::exists(app.path() + "/x.bmp"));
}

TEST_F(PrintCommands, PrintGraphWritesOneLandscapePage) {
    const QString pdf = app.path() + "/g.pdf";
    QString out;
    ASSERT_EQ(run({"print", "graph", "P1", "--data", root, "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00",
                   "--select", "probe1", "--pdf", pdf},
                  &out),
              0)
        << out.toStdString();
    EXPECT_EQ(tarsel::test::pdfPageCount(pdf), 1);
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (pdfinfo.isEmpty()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    tarsel::test::ChildProgram p;
    p.start(pdfinfo, {pdf});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());  // landscape

    // The curve: the page rendered at 144 dpi (10 twips a pixel) has the
    // probe's colour inside the plot frame.
    if (tarsel::test::hasPoppler()) {
        const auto [in, outside] = tarsel::test::redPixels(tarsel::test::renderPdfPage(pdf, 1, app.path()),
                                                           tarsel::test::printedPlotFrame(app.path()));
        EXPECT_GT(in, 200);
        EXPECT_LE(outside, 16 * 16);  // the legend's swatch
    }

    // The selected probe stands in the legend; an unknown one is refused.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    tarsel::test::ChildProgram t;
    t.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(t.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(t.readAllStandardOutput()).contains("PRODUCT"));  // probe1
    EXPECT_EQ(run({"print", "graph", "P1", "--data", root, "--select", "probe9", "--pdf", app.path() + "/n.pdf"}, &out), 2);
    EXPECT_FALSE(QFile::exists(app.path() + "/n.pdf"));
}

TEST_F(PrintCommands, WithTheStatisticsPanelASecondPageHoldsTheRatio) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    for (const QString& what : {QStringLiteral("graph"), QStringLiteral("extra")}) {
        const QString pdf = app.path() + "/" + what + ".pdf";
        QString out;
        ASSERT_EQ(run({"print", what, "P1", "--data", root, "--from", "2024/05/01 00:00", "--to",
                       "2024/05/02 00:00", "--select", "probe0", "--stats", "1", "--pdf", pdf},
                      &out),
                  0)
            << out.toStdString();
        const int pages = what == "graph" ? 2 : 1;
        EXPECT_EQ(tarsel::test::pdfPageCount(pdf), pages);
        if (pdftotext.isEmpty()) continue;
        tarsel::test::ChildProgram t;
        t.start(pdftotext, {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
        ASSERT_TRUE(t.waitForFinished(20000));
        const QString text = QString::fromUtf8(t.readAllStandardOutput());
        EXPECT_TRUE(text.contains("Ratio:")) << text.toStdString();
        EXPECT_TRUE(text.contains("AIR")) << text.toStdString();
    }
}

TEST_F(PrintCommands, PrintTableOfEightProbesGivesTwoBandsWithTheDateOnEveryPage) {
    decodeDay("P8", {"P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7"});
    const QString pdf = app.path() + "/t.pdf";
    QString out;
    ASSERT_EQ(run({"print", "table", "P8", "--data", root, "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00",
                   "--select", "probe0,probe1,probe2,probe3,probe4,probe5,probe6,probe7", "--pdf", pdf},
                  &out),
              0)
        << out.toStdString();
    const int pages = tarsel::test::pdfPageCount(pdf);
    EXPECT_EQ(out.trimmed(), QStringLiteral("pages %1").arg(pages));
    ASSERT_EQ(pages % 2, 0);  // both bands take as many pages
    if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const QRegularExpression firstBand("Date\\s+P0\\s+P1\\s+P2\\s+P3\\s+P4\\s+P5\\s*\\n");
    const QRegularExpression secondBand("Date\\s+P6\\s+P7\\s*\\n");
    for (int page = 1; page <= pages; ++page) {
        const QString text = tarsel::test::pdfPageText(pdf, page);
        EXPECT_TRUE(text.contains(page <= pages / 2 ? firstBand : secondBand)) << page << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page))) << page;
    }
    // The last hour's row stands in both bands.
    EXPECT_TRUE(tarsel::test::pdfPageText(pdf, pages / 2).contains("2024/05/01 23:30:00"));
    EXPECT_TRUE(tarsel::test::pdfPageText(pdf, pages).contains("2024/05/01 23:30:00"));
    // No probe selected: nothing printed, no file.
    ASSERT_EQ(run({"print", "table", "P8", "--data", root, "--select", "probe9", "--pdf", app.path() + "/n.pdf"}, &out), 2);
    EXPECT_FALSE(QFile::exists(app.path() + "/n.pdf"));
}

// A print stopped by SIGTERM or SIGINT while its new file has a private
// name (held at the moment before the rename) removes it; the target is not
// made, an earlier file stays.
TEST_F(PrintCommands, AStoppedPrintLeavesNoTemporaryFile) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        const QString folder = app.path() + QStringLiteral("/out%1").arg(sig);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString pdf = folder + "/g.pdf";
        tarsel::test::ChildProgram p;
        p.setProcessEnvironment(tarsel::test::programEnvironment(app.path(), {"TARSEL_PAUSE_AT=newfilenamed:1"}));
        p.start(tarsel::test::tarselctlPath(), {"print", "graph", "P1", "--data", root, "--from", "2024/05/01 00:00",
                                                "--to", "2024/05/02 00:00", "--pdf", pdf});
        QByteArray said;
        ASSERT_TRUE(p.waitForPause("newfilenamed", &said)) << said.toStdString();
        const QStringList temps = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(temps.size(), 1) << temps.join(' ').toStdString();
        EXPECT_GT(QFileInfo(folder + "/" + temps[0]).size(), 0);
        ASSERT_EQ(::kill(pid_t(p.processId()), sig), 0);
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
}

}  // namespace
