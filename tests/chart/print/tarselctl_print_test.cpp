// tarselctl print graph and export-bmp on a plant decoded from a block
// image: a one-page landscape PDF and a BMP of the work area's size.
#include "support/guiapp.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "viewer/windowlayout.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

class PrintCommands : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;
    QString root;

    int run(const QStringList& args, QString* out) { return tarsel::test::runTarselctl(app.path(), args, out); }

    void SetUp() override {
        root = app.path() + "/root";
        app.writeFile("day.txt",
                      "header 0:0:0 2024/5/1\n"
                      "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:PRODUCT\n"
                      "cfgend 0:0:0\n"
                      "sample 0:0:0 33018 32900\n");
        QString out;
        ASSERT_EQ(run({"mkblock", app.path() + "/day.txt", app.path() + "/day.bin"}, &out), 0) << out.toStdString();
        ASSERT_EQ(run({"decode", app.path() + "/day.bin", root, "P1", "2", "--quiet"}, &out), 0) << out.toStdString();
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
    const int height = int((16200 - tarsel::viewer::design::kBarraTopHeight) / 2 / 15);
    EXPECT_EQ(QImageReader(bmp).size(), QSize(960, height));
    EXPECT_EQ(out.trimmed(), QStringLiteral("960x%1").arg(height));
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
    QProcess p;
    p.start(pdfinfo, {pdf});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b"))) << info.toStdString();
    const QRegularExpressionMatch m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+)").match(info);
    ASSERT_TRUE(m.hasMatch());
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());  // landscape

    // The selected probe stands in the legend; an unknown one is refused.
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess t;
    t.start(pdftotext, {pdf, "-"});
    ASSERT_TRUE(t.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(t.readAllStandardOutput()).contains("PRODUCT"));  // probe1
    EXPECT_EQ(run({"print", "graph", "P1", "--data", root, "--select", "probe9", "--pdf", app.path() + "/n.pdf"}, &out), 1);
    EXPECT_FALSE(QFile::exists(app.path() + "/n.pdf"));
}

TEST_F(PrintCommands, WithTheStatisticsPanelASecondPageHoldsTheRatio) {
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    for (const QString what : {QStringLiteral("graph"), QStringLiteral("extra")}) {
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
        QProcess t;
        t.start(pdftotext, {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
        ASSERT_TRUE(t.waitForFinished(20000));
        const QString text = QString::fromUtf8(t.readAllStandardOutput());
        EXPECT_TRUE(text.contains("Ratio:")) << text.toStdString();
        EXPECT_TRUE(text.contains("AIR")) << text.toStdString();
    }
}

}  // namespace
