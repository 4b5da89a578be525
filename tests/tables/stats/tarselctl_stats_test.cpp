// `tarselctl stats` on a plant decoded from a block image (as the demo's
// recorders hold it): one line per selected probe with the panel's texts,
// the ratio and the averages of averages; --csv writes statistics.csv.
#include "support/demoplant.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class StatsCommand : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;

    int run(const QStringList& args, QString* out) { return tarsel::test::runTarselctl(app.path(), args, out); }

    void SetUp() override {
        app.writeFile("config.ini", "[CONFIG]\r\nlanguage=44\r\nconstSepList=;\r\nconstSepDec=,\r\n");
        // Two probes, a sample every ten minutes (values in tenths of a degree).
        app.writeFile("day.txt",
                      "header 0:0:0 2024/5/1\n"
                      "probecfg 0:0:0 2024/5/1 probe=0:1:on:AIR probe=0:1:on:PRODUCT\n"
                      "cfgend 0:0:0\n"
                      "sample 0:0:0 200 50\n"
                      "sample 0:10:0 225 40\n"
                      "sample 0:20:0 190 45\n"
                      "sample 0:30:0 210 60\n");
        QString out;
        ASSERT_EQ(run({"mkblock", app.path() + "/day.txt", app.path() + "/day.bin"}, &out), 0) << out.toStdString();
        ASSERT_EQ(run({"decode", app.path() + "/day.bin", app.path() + "/root", "P1", "2", "--quiet"}, &out), 0)
            << out.toStdString();
        app.writeFile("root/data/P1/info.ini", "[INFO]\r\nsondaintDb=probe1\r\nintNominal=4,5\r\n");
    }
};

TEST_F(StatsCommand, OneLinePerSelectedProbe) {
    QString out;
    const QStringList base{"stats", "P1", "--data", app.path() + "/root", "--from", "2024/05/01 00:00", "--to",
                           "2024/05/01 23:00", "--select", "probe0,probe1"};
    ASSERT_EQ(run(base + QStringList{"--csv", app.path() + "/statistics.csv"}, &out), 0) << out.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << out.toStdString();
    // The names the window lists for the tags.
    EXPECT_TRUE(lines[0].startsWith("AIR ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("PRODUCT ")) << lines[1].toStdString();
    EXPECT_EQ(lines[2].left(6), "ratio|");
    EXPECT_EQ(lines[3].left(7), "avgavg|");
    EXPECT_EQ(lines[4].left(8), "lastavg|");
    QFile csv(app.path() + "/statistics.csv");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("Statistics:\r\nP1:")) << bytes.constData();
    // The name without the blanks the recorder pads it with.
    EXPECT_TRUE(bytes.contains("\r\nPRODUCT;")) << bytes.constData();

    // A bad date or a missing selection is refused.
    EXPECT_EQ(run({"stats", "P1", "--from", "2024/13/01 00:00", "--to", "2024/05/02 00:00", "--select", "probe0"},
                  &out),
              2);
    EXPECT_EQ(run({"stats", "P1", "--from", "2024/05/01 00:00", "--to", "2024/05/02 00:00"}, &out), 2);
}

TEST(StatsCommandDemo, OneLinePerSelectedProbeOnTheDemoPlant) {
    tarsel::test::DemoPlant plant;
    ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
    const QStringList tags{"probe0", "probe2", "probe5", "probe7", "device018-0"};
    const QStringList names{"COLD ROOM1", "FREEZER", "HUMIDITY", "MACHINE RM", "ENERGY"};
    QString out;
    ASSERT_EQ(tarsel::test::runTarselctl(plant.app().path(),
                                         {"stats", plant.plant(), "--data", plant.dataRoot(), "--from",
                                          "2026/03/09 12:00", "--to", "2026/03/10 12:00", "--select", tags.join(',')},
                                         &out),
              0)
        << out.toStdString();
    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), tags.size() + 3) << out.toStdString();
    for (int i = 0; i < tags.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const QStringList f = lines[i].split('|');
        ASSERT_EQ(f.size(), 7);
        EXPECT_EQ(f[0].trimmed(), names[i]);
        // A day of one-minute rows: every figure is a number, the average
        // between the minimum and the maximum.
        bool ok[6] = {};
        const double max = f[1].toDouble(&ok[0]), min = f[2].toDouble(&ok[1]), avg = f[3].toDouble(&ok[2]);
        f[4].toDouble(&ok[3]);
        f[5].toDouble(&ok[4]);
        f[6].toDouble(&ok[5]);
        for (bool b : ok) EXPECT_TRUE(b);
        EXPECT_LE(min, avg + 0.05);
        EXPECT_GE(max, avg - 0.05);
    }
    EXPECT_EQ(lines[tags.size()], "ratio|");  // the demo plant names no internal probe
}

}  // namespace
