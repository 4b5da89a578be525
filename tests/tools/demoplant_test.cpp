// The demo plant (`tarselctl demo-plant`, tests/support/demoplant.h): the
// demo recorder's card, imported by the card import, gives the plant that
// the demo of scripts/run.sh shows and other tests read.
#include "chart/selection.h"
#include "platform/ini.h"
#include "support/demoplant.h"
#include "support/tarselctl.h"
#include "viewer/proberows.h"
#include "viewer/profiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <csignal>
#include <gtest/gtest.h>
#include <set>

namespace {

using namespace tarsel;
using tarsel::test::DemoPlant;

// Three days and a half: from 2026/03/07 00:00 to 2026/03/10 12:00.
constexpr int kRows = 3 * 1440 + 12 * 60 + 1;

// Fixture whose tests all read one DemoPlant through a raw static pointer, built in the first
// SetUp and deleted in TearDownTestSuite; ASecondDemoImportIntoTheSameRootIsRefused checks that
// its data stays unchanged, so the order of the tests does not matter.
class DemoPlantTest : public ::testing::Test {
protected:
    // Made by the first test that needs it, not in the suite's set-up: a
    // failure there (a sanitizer report of the program that makes it)
    // would only skip the tests.
    void SetUp() override {
        if (!plant_) plant_ = new DemoPlant;
    }
    static void TearDownTestSuite() {
        delete plant_;
        plant_ = nullptr;
    }
    static DemoPlant& plant() { return *plant_; }

    // Opened read-only, so no check can change the shared plant's databases.
    static SQLite::Database open(const QString& file) {
        return SQLite::Database(file.toStdString(), SQLite::OPEN_READONLY);
    }
    // Runs a query and returns one string per result row, its cells as text joined by '|'; "SELECT
    // min(value), max(value)" gives one entry "low|high", which callers split back on '|'.
    static QStringList column(const QString& file, const char* sql) {
        SQLite::Database d = open(file);
        SQLite::Statement st(d, sql);
        QStringList out;
        while (st.executeStep()) {
            QStringList cells;
            for (int c = 0; c < st.getColumnCount(); ++c) cells << QString::fromStdString(st.getColumn(c).getString());
            out << cells.join('|');
        }
        return out;
    }

private:
    static DemoPlant* plant_;
};
DemoPlant* DemoPlantTest::plant_ = nullptr;

TEST_F(DemoPlantTest, EightProbesADoorAndAnEnergyMeterWithOneRowAMinute) {
    ASSERT_TRUE(plant().ok()) << plant().output().toStdString();
    const QString config = plant().file("config");
    // The analog table lists the eight probes by numsonda with trimmed names, type and active
    // flag; the digital table holds only the door, and net 1 holds the meter at address 18.
    EXPECT_EQ(column(config, "SELECT numsonda, trim(nombre), tipo, activo FROM config_net0_A ORDER BY numsonda"),
              (QStringList{"0|COLD ROOM1|C|1", "1|COLD ROOM2|C|1", "2|FREEZER|C|1", "3|DISPATCH|C|1",
                           "4|PRODUCT|C|1", "5|HUMIDITY|%HR|1", "6|OUTSIDE|C|1", "7|MACHINE RM|C|1"}));
    EXPECT_EQ(column(config, "SELECT numsonda, trim(nombre), tipo FROM config_net0_D"), QStringList{"0|DOOR|D"});
    EXPECT_EQ(column(config, "SELECT direccion, numsonda, trim(nombre), tipo FROM config_net1_A"),
              QStringList{"18|0|ENERGY|kWh"});

    // Every file: one row a minute over the whole span; the analog rows'
    // PF keys rise (digital rows carry none).
    for (const char* tag : {"probe0", "probe1", "probe2", "probe3", "probe4", "probe5", "probe6", "probe7", "digit0",
                            "device018-0"}) {
        SCOPED_TRACE(tag);
        // kRows = 3*1440 + 12*60 + 1 = 5041: three days of minutes plus twelve hours, plus one
        // because the first and the last minute are both counted; count(DISTINCT date) equal to
        // count(*) means no minute appears twice.
        EXPECT_EQ(column(plant().file(tag), "SELECT count(*), count(DISTINCT date), min(date), max(date) FROM data"),
                  QStringList{QString("%1|%1|2026-03-07 00:00:00|2026-03-10 12:00:00").arg(kRows)});
        const bool digital = QString(tag).startsWith("digit");
        // Every analog row must have a non-zero PF and no digital row may have one.
        EXPECT_EQ(column(plant().file(tag), "SELECT count(*) FROM data WHERE PF <> 0"),
                  QStringList{QString::number(digital ? 0 : kRows)});
        if (!digital) {
            // Joining each row to the row with the next rowid finds any step where PF fails to
            // rise; no such pair means PF strictly increases in insertion order.
            EXPECT_EQ(column(plant().file(tag),
                             "SELECT count(*) FROM data a JOIN data b ON b.rowid = a.rowid + 1 WHERE b.PF <= a.PF"),
                      QStringList{"0"});
        }
    }
    // Registered as a card import registers a recorder.
    const QString list = plant().dataRoot() + "/data/plants.lst";
    // The plant's key sits at entry "1" of GENERAL in plants.lst, and its own section carries the
    // plant name.
    EXPECT_EQ(ini::read(list, "GENERAL", "1"), test::kDemoPlantKey);
    EXPECT_EQ(ini::read(list, test::kDemoPlantKey, "plantname"), "Demo cold store");
}

TEST_F(DemoPlantTest, RecordingsHaveTheShapesOfAColdStore) {
    ASSERT_TRUE(plant().ok()) << plant().output().toStdString();
    struct Range {
        const char* tag;
        double low, high;
    };
    // Every value within its probe's believable range, and the range used.
    const Range ranges[] = {{"probe0", 0.5, 9}, {"probe1", 2.5, 10}, {"probe2", -23, -2}, {"probe3", 6, 12},
                            {"probe4", 2, 3.5}, {"probe5", 60, 95}, {"probe6", 0, 25}, {"probe7", 15, 32}};
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.tag);
        const QStringList mm = column(plant().file(r.tag), "SELECT min(value), max(value) FROM data");
        ASSERT_EQ(mm.size(), 1);
        const QStringList v = mm[0].split('|');
        EXPECT_GE(v[0].toDouble(), r.low);
        EXPECT_LE(v[1].toDouble(), r.high);
        // The spread must exceed 0.5, so a flat series lying inside the range still fails.
        EXPECT_GT(v[1].toDouble() - v[0].toDouble(), 0.5);
    }
    // The door opens only in working hours, several times a day.
    EXPECT_EQ(column(plant().file("digit0"),
                     "SELECT count(*) FROM data WHERE value <> 0 AND (substr(date, 12, 5) < '07:00' OR "
                     "substr(date, 12, 5) >= '19:00')"),
              QStringList{"0"});
    // More than 100 minutes with the door open over the whole span.
    EXPECT_GT(column(plant().file("digit0"), "SELECT count(*) FROM data WHERE value <> 0")[0].toInt(), 100);
    // The energy meter counts up and never back.
    EXPECT_EQ(column(plant().file("device018-0"),
                     "SELECT count(*) FROM data a JOIN data b ON b.rowid = a.rowid + 1 WHERE b.value < a.value"),
              QStringList{"0"});
    const QStringList meter = column(plant().file("device018-0"), "SELECT min(value), max(value) FROM data");
    // The meter's reading must rise by more than 300 between the smallest and largest value.
    EXPECT_GT(meter[0].split('|')[1].toDouble() - meter[0].split('|')[0].toDouble(), 300);
    // Alarms: the door left open each day, the freezer's door ajar on the second day.
    EXPECT_EQ(column(plant().file("alarms"),
                     "SELECT date, trim(resource), resourcecode, beginend FROM data WHERE resourcecode = '2P'"),
              (QStringList{"2026-03-08 15:20:00|FREEZER|2P|1", "2026-03-08 15:40:00|FREEZER|2P|0"}));
    // Exactly four begin records (beginend = 1) with code '0D' over the span.
    EXPECT_EQ(column(plant().file("alarms"), "SELECT count(*) FROM data WHERE resourcecode = '0D' AND beginend = 1"),
              QStringList{"4"});
}

TEST_F(DemoPlantTest, TheDemoProfileSelectsEveryProbeOfTheList) {
    ASSERT_TRUE(plant().ok()) << plant().output().toStdString();
    const QString file = viewer::profileFile(plant().app().path(), plant().dataRoot(), viewer::DataSource::Ts1000, plant().plant());
    ASSERT_TRUE(viewer::profileEntries(file).contains(test::kDemoProfile));

    viewer::GraphState st;
    viewer::ProbeSources src;
    src.dataRoot = plant().dataRoot();
    src.plantId = plant().plant();
    src.source = viewer::DataSource::Ts1000;
    // Fills st.probes from the plant's files; ten are expected: the eight analog probes, the door
    // and the meter, which the checks below find at indexes 8 and 9.
    ASSERT_TRUE(viewer::CalcularSondas(st, src).ok);
    ASSERT_EQ(st.probes.count(), 10);
    // The profile's values are applied first; the selection and the digital lanes are then worked
    // out from the state they leave.
    const viewer::ProfileValues values = viewer::readProfile(file, test::kDemoProfile, ".");
    viewer::applyProfileValues(st, values);
    chart::GetSelectionFromMemory(st);
    chart::CalculaPosicionesDigitales(st, viewer::DataSource::Ts1000);

    std::set<quint32> colours;
    for (int i = 0; i < st.probes.count(); ++i) {
        SCOPED_TRACE(st.probes[i].caption.toStdString());
        EXPECT_TRUE(st.probes[i].selected());
        colours.insert(st.probes[i].colour);
    }
    // Ten distinct colours means no two probes share one.
    EXPECT_EQ(colours.size(), 10u);
    EXPECT_EQ(st.probes[8].tag, "digit0");
    EXPECT_EQ(st.probes[8].laneTag, "0");
    EXPECT_EQ(st.probes[9].tag, "device018-0");
    // The last day before the end, with axes for the degrees, the humidity
    // and the meter's reading.
    EXPECT_TRUE(values.quickSel.startsWith('2'));
    EXPECT_EQ(values.fromTag, "2026/03/09 12:00");
    EXPECT_EQ(values.toTag, "2026/03/10 12:00");
    EXPECT_EQ(values.axisTexts[0].min, "-30");
    EXPECT_EQ(values.axisTexts[1].max, "100");
    const QStringList meter = column(plant().file("device018-0"), "SELECT min(value), max(value) FROM data");
    // The value_or defaults make a missing axis fail: 1e9 is above any reading the meter can have,
    // and -1e9 is below it.
    EXPECT_LE(values.axisMin[2].value_or(1e9), meter[0].split('|')[0].toDouble());
    EXPECT_GE(values.axisMax[2].value_or(-1e9), meter[0].split('|')[1].toDouble());
}

TEST_F(DemoPlantTest, ASecondDemoImportIntoTheSameRootIsRefused) {
    ASSERT_TRUE(plant().ok()) << plant().output().toStdString();
    const QString before = column(plant().file("probe0"), "SELECT count(*) FROM data")[0];
    QString out;
    // The second import into the same root must exit 2 and leave probe0's row count as it was.
    EXPECT_EQ(test::makeDemoPlant(plant().app().path(), plant().dataRoot(), {}, &out), 2);
    EXPECT_EQ(column(plant().file("probe0"), "SELECT count(*) FROM data")[0], before);
}

TEST(DemoPlantCommand, RefusesBadArguments) {
    test::TempAppDir app;
    const QString root = app.path() + "/dataroot";
    // Each set is refused on its own: --days 0, 15 or "x", an end in month 13, --end with no
    // value, and a colour "red".
    const QStringList bad[] = {{"--days", "0"}, {"--days", "15"}, {"--days", "x"}, {"--end", "2026/13/01 00:00"},
                               {"--end"}, {"--colour", "red"}};
    for (const QStringList& extra : bad) {
        SCOPED_TRACE(extra.join(' ').toStdString());
        QString out;
        const int code = test::runTarselctl(app.path(), QStringList{"demo-plant", root} + extra, &out);
        EXPECT_NE(code, 0);
        // A refused run may not leave a plant folder behind in the data root.
        EXPECT_FALSE(QDir(root + "/data/" + test::kDemoPlantKey).exists());
    }
}

// scripts/demo.sh lays out the demo of scripts/run.sh with the demo plant
// in its data root (and starts the simulator, ended here).
TEST(DemoScript, LaysOutTheDemoWithTheDemoPlant) {
    QTemporaryDir tmp;
    const QString demo = tmp.path() + "/demo";
    test::ChildProgram p;
    p.setProgram("bash");
    p.setArguments({test::sourceDir() + "/scripts/demo.sh", QFileInfo(test::buildAppDir()).path(), demo});
    p.start();
    const bool ended = p.waitForFinished(60000);
    // The pid file is read even when the script timed out or failed, so the simulator it started
    // is signalled before the ASSERTs below can return.
    QFile pidFile(demo + "/sim.pid");
    if (pidFile.open(QIODevice::ReadOnly)) {
        const qint64 sim = pidFile.readAll().trimmed().toLongLong();
        // Values of 0 and 1 are skipped: kill with pid 0 signals the whole process group, and pid
        // 1 is init.
        if (sim > 1) ::kill(pid_t(sim), SIGTERM);
    }
    ASSERT_TRUE(ended);
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString list = demo + "/dataroot/data/plants.lst";
    EXPECT_EQ(ini::read(list, test::kDemoPlantKey, "plantname"), "Demo cold store");
    const QString folder = demo + "/dataroot/data/" + test::kDemoPlantKey;
    // Checks the first and last analog files, the door's and the meter's.
    for (const char* tag : {"probe0", "probe7", "digit0", "device018-0"})
        EXPECT_TRUE(QFileInfo::exists(folder + "/" + tag + ".mdb")) << tag;
    EXPECT_TRUE(viewer::profileEntries(folder + "/profile.ini").contains(test::kDemoProfile));
}

}  // namespace
