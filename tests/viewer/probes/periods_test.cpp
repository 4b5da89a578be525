// Configuration periods: the listing rule over (date, signature) rows, the
// signature of a snapshot, the remembered choice, the Minaro order, and
// the number of queries for a long history.
#include "probetestbase.h"
#include "shell/context.h"
#include "viewer/configperiods.h"
#include "support/recordingview.h"
#include "viewer/profiles.h"

#include <sqlite3.h>

namespace tarsel::test {
namespace {

using viewer::Snapshot;

// Every caller must pass a text that parses, because the optional from parseSlashDate is
// dereferenced directly.
QDateTime d(const char* text) { return *viewer::parseSlashDate(QString::fromLatin1(text)); }

// Each case gives snapshots as (date, signature) pairs, a start, the entries expected from
// listPeriods, and its text; in every non-empty case the expected text is the last entry, and with
// no snapshots both are empty.
TEST(ConfigPeriodList, ListingRule) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> snapshots;  // date, signature
        const char* start;
        QStringList entries;
        QString text;
    };
    const Case cases[] = {
        {"same configuration 1/5/9 Jan, start 7 Jan: the newest snapshot stands for it",
         {{"2024/01/01", "A"}, {"2024/01/05", "A"}, {"2024/01/09", "A"}}, "2024/01/07 00:00",
         {"2024/01/09 00:00:00"}, "2024/01/09 00:00:00"},
        {"A, B, C with a period of 3 to 10 Jan: the end does not cut",
         {{"2024/01/01", "A"}, {"2024/01/05", "B"}, {"2024/01/20", "C"}}, "2024/01/03 00:00",
         {"2024/01/01 00:00:00", "2024/01/05 00:00:00", "2024/01/20 00:00:00"}, "2024/01/20 00:00:00"},
        {"a snapshot at the start exactly is listed directly",
         {{"2024/01/01", "A"}, {"2024/01/05 10:00", "B"}}, "2024/01/05 10:00",
         {"2024/01/01 00:00:00", "2024/01/05 10:00:00"}, "2024/01/05 10:00:00"},
        {"a repeated configuration inside the period adds nothing",
         {{"2024/01/01", "A"}, {"2024/01/05", "A"}, {"2024/01/08", "B"}, {"2024/01/09", "B"}}, "2000/01/01",
         {"2024/01/01 00:00:00", "2024/01/08 00:00:00"}, "2024/01/08 00:00:00"},
        {"A back after B is a change", {{"2024/01/01", "A"}, {"2024/01/02", "B"}, {"2024/01/03", "A"}},
         "2000/01/01", {"2024/01/01 00:00:00", "2024/01/02 00:00:00", "2024/01/03 00:00:00"},
         "2024/01/03 00:00:00"},
        {"signatures compare with case", {{"2024/01/01", "probe"}, {"2024/01/02", "Probe"}}, "2000/01/01",
         {"2024/01/01 00:00:00", "2024/01/02 00:00:00"}, "2024/01/02 00:00:00"},
        {"no snapshot", {}, "2024/01/01", {}, ""},
    };
    // ZoneGuard sets TZ only for this loop body and restores it afterwards, so every case runs
    // under both UTC and Europe/Berlin; the zone is added to each failure message.
    for (const char* zone : kZones) {
        const ZoneGuard guard(zone);
        for (const Case& c : cases) {
            std::vector<Snapshot> snaps;
            // Signatures are turned from Latin-1 as written, so the "probe"/"Probe" case reaches
            // listPeriods with its case intact.
            for (const auto& [date, sig] : c.snapshots) snaps.push_back({d(date), QString::fromLatin1(sig)});
            const auto list = viewer::listPeriods(snaps, d(c.start));
            EXPECT_EQ(list.entries, c.entries) << c.what << " " << zone;
            EXPECT_EQ(list.text, c.text) << c.what << " " << zone;
        }
    }
}

// Ids 1 to 4 dated 1, 10, 20 and 30 Jan are listed for a period from 5 Jan to 25 Jan.
TEST(ConfigPeriodList, MinaroOrder) {
    const std::vector<viewer::MinaroPeriod> rows{
        {"1", d("2024/01/01")}, {"2", d("2024/01/10")}, {"3", d("2024/01/20")}, {"4", d("2024/01/30")}};
    for (const char* zone : kZones) {
        const ZoneGuard guard(zone);
        const auto list = viewer::listMinaroPeriods(rows, d("2024/01/05"), d("2024/01/25"));
        // 1 Jan is the only row before the 5 Jan start and comes first; then come the rows inside
        // the period, 20 Jan ahead of 10 Jan; 30 Jan lies past the 25 Jan end and is absent; the
        // text is the last entry.
        EXPECT_EQ(list.entries, (QStringList{"2024/01/01 00:00:00", "2024/01/20 00:00:00", "2024/01/10 00:00:00"}));
        EXPECT_EQ(list.text, "2024/01/10 00:00:00");
        // Nothing before the start and nothing within: empty.
        EXPECT_TRUE(viewer::listMinaroPeriods(rows, d("2023/01/01"), d("2023/12/01")).entries.isEmpty());
        // Two ids with one date give two entries.
        const auto twice = viewer::listMinaroPeriods({{"1", d("2024/01/10")}, {"2", d("2024/01/10")}},
                                                     d("2024/01/05"), d("2024/01/25"));
        // Entries are not merged by date.
        EXPECT_EQ(twice.entries.size(), 2);
    }
}

TEST(ConfigPeriodList, DatesAndChoice) {
    for (const char* zone : kZones) {
        const ZoneGuard guard(zone);
        // A wall-clock time that Berlin skips stays as written.
        EXPECT_EQ(viewer::entryText(d("2021/03/28 02:30:15")), "2021/03/28 02:30:15");
        // A text that is not a date, a day that does not exist (30 Feb) and an empty text all give
        // no value.
        EXPECT_FALSE(viewer::parseSlashDate("Network 1"));
        EXPECT_FALSE(viewer::parseSlashDate("2024/02/30 10:00"));
        EXPECT_FALSE(viewer::parseSlashDate(""));
    }
    // The choice is kept only when all three conditions hold: the "5 - custom" quick selection, a
    // true flag and a non-empty remembered choice. Each of the next three checks changes one of
    // them. These checks sit outside the zone loop.
    EXPECT_TRUE(viewer::keepsNetworkChoice("5 - custom", true, "2024/01/01 00:00:00"));
    EXPECT_FALSE(viewer::keepsNetworkChoice("5 - custom", false, "2024/01/01 00:00:00"));
    EXPECT_FALSE(viewer::keepsNetworkChoice("1 - today", true, "2024/01/01 00:00:00"));
    EXPECT_FALSE(viewer::keepsNetworkChoice("5 - custom", true, ""));
}

class CalcNetworksTest : public ProbeTest {};

TEST_F(CalcNetworksTest, SignatureTakesAllThreeTables) {
    // 1 Jan and 2 Jan differ only in a digital input; 3 Jan only in a device
    // probe's address; 4 Jan repeats 3 Jan; 5 Jan has device rows only and
    // is never a snapshot date.
    std::vector<ConfigRow> rows;
    // Each day gets one analog, one digital and one device row at 08:00. The digital caption
    // changes after 01 and the device address changes from 03, so 01, 02 and 03 each have their
    // own signature and 04 matches 03.
    for (const char* day : {"01", "02", "03", "04"}) {
        const QString f = QStringLiteral("2024-01-%1 08:00:00").arg(day);
        rows.push_back({ConfigRow::Analog, f, "FRIDGE", "0", "C", true});
        rows.push_back({ConfigRow::Digital, f, QString(day) == "01" ? "DOOR" : "GATE", "0", "D", true});
        rows.push_back({ConfigRow::Device, f, "CELL", "1", "C", true, QString(day) >= "03" ? "6" : "5"});
    }
    rows.push_back({ConfigRow::Device, "2024-01-05 08:00:00", "CELL", "1", "C", true, "7"});
    ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant, rows).isEmpty());
    for (const char* zone : kZones) {
        const ZoneGuard guard(zone);
        // Emptying both tags, while keeping the texts, lets the checks below show what
        // CalcNetworks writes into them when no bounds are set: 2000/01/01 and 2099/01/01.
        s.period.setFrom({s.period.from().text, QString()});
        s.period.setTo({s.period.to().text, QString()});
        ASSERT_TRUE(viewer::CalcNetworks(s, src));
        // 04 Jan is absent because it repeats 03 Jan in all three tables. When nothing is
        // remembered, the chosen entry is the newest listed.
        EXPECT_EQ(s.configPeriods.entries(), (QStringList{"2024/01/01 08:00:00", "2024/01/02 08:00:00", "2024/01/03 08:00:00"}));
        EXPECT_EQ(s.configPeriods.chosen(), "2024/01/03 08:00:00");
        EXPECT_EQ(s.period.from().tag, "2000/01/01");
        EXPECT_EQ(s.period.to().tag, "2099/01/01");
        // A remembered choice stays, listed or not.
        ASSERT_TRUE(viewer::CalcNetworks(s, src, "2024/01/04 08:00:00"));
        EXPECT_EQ(s.configPeriods.chosen(), "2024/01/04 08:00:00");
    }
    // None of the runs, in either zone, may raise a message box.
    EXPECT_TRUE(boxes->texts().isEmpty());
}

// A profile with a custom period and an older configuration period lists
// the periods again for its period and keeps its own configuration period.
TEST_F(CalcNetworksTest, AProfileKeepsItsConfigurationPeriod) {
    // Two analog rows with different captions give two signatures, dated 1 Jan and 5 Jan.
    ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant,
                              {{ConfigRow::Analog, "2024-01-01 08:00:00", "FRIDGE", "0", "C", true},
                               {ConfigRow::Analog, "2024-01-05 08:00:00", "FREEZER", "0", "C", true}})
                     .isEmpty());
    // The global context is saved here and put back when this scope ends, including when an ASSERT
    // leaves the test early.
    struct Restore {
        AppContext saved = ctx();
        ~Restore() { ctx() = saved; }
    } restore;
    ctx() = AppContext{};
    ctx().gLanguage = 44;
    ctx().gDataPath = src.dataRoot;
    ctx().gPlantId = kProbePlant;
    ctx().gMode = "TS1000";
    test::ControllerUnderTest v;
    v.state.plantData.plantId = kProbePlant;  // as the load sets it
    v.state.plantData.hasConfig = true;
    const QString file = app->path() + "/profile.ini";
    // The profile's period runs from 2 Jan to 3 Jan with the custom quick selection, and it
    // remembers the 1 Jan configuration period.
    app->writeFile("profile.ini",
                   "[Old]\r\nfrom=2024/01/02 00:00\r\nto=2024/01/03 00:00\r\nquickSel=5- Custom period\r\n"
                   "Network=2024/01/01 08:00:00\r\n");
    ASSERT_TRUE(v.controller.applyProfile(file, "Old"));
    // 1 Jan lies before the 2 Jan start. 5 Jan lies after the 3 Jan end and is still listed. The
    // chosen entry is the profile's 1 Jan, not the newest entry.
    EXPECT_EQ(v.state.configPeriods.entries(), (QStringList{"2024/01/01 08:00:00", "2024/01/05 08:00:00"}));
    EXPECT_EQ(v.state.configPeriods.chosen(), "2024/01/01 08:00:00");
    EXPECT_TRUE(boxes->texts().isEmpty());
}

TEST_F(CalcNetworksTest, EmptyTableAndMissingDatabase) {
    // The configuration database exists but has no rows.
    ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant, {}).isEmpty());
    s.configPeriods.setChosen("2023/01/01 00:00:00");
    ASSERT_TRUE(viewer::CalcNetworks(s, src));
    EXPECT_TRUE(s.configPeriods.entries().isEmpty());
    EXPECT_EQ(s.configPeriods.chosen(), "2023/01/01 00:00:00");  // not set by the listing
    EXPECT_TRUE(s.period.from().tag.isEmpty());             // no date walked
    // No database exists for plant "other". CalcNetworks then returns false and raises exactly one
    // message, unlike CalcNetworksMinaro, which stays silent when its data.mdb is absent.
    src.plantId = "other";
    EXPECT_FALSE(viewer::CalcNetworks(s, src));
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].startsWith("Error on: CalcNetworks"));
}

// This is a sqlite3_trace_v2 callback. The context pointer is the int passed at registration, and
// it is incremented on each SQLITE_TRACE_STMT event, which SQLite fires as a statement starts
// running.
int countStatements(unsigned type, void* counter, void*, void*) {
    if (type == SQLITE_TRACE_STMT) ++*static_cast<int*>(counter);
    return 0;
}

// There are 2000 dates, one hour apart from 1 Jan 2020. The analog caption is P(i/10), so the
// signature changes every ten dates, giving 200 runs. The second run starts at i = 10, which is 10
// hours after the first date: 2020/01/01 10:00:00.
TEST_F(CalcNetworksTest, TwoThousandDatesTakeThreeQueries) {
    std::vector<ConfigRow> rows;
    const QDateTime first = d("2020/01/01");
    for (int i = 0; i < 2000; ++i) {
        const QString f = db::formatDate(first.addSecs(qint64(i) * 3600));
        // A change every tenth date.
        rows.push_back({ConfigRow::Analog, f, QStringLiteral("P%1").arg(i / 10), "0", "C", true});
        rows.push_back({ConfigRow::Digital, f, "IN", "0", "D", true});
    }
    const QString path = makeConfigDb(src.dataRoot, kProbePlant, rows);
    ASSERT_FALSE(path.isEmpty());
    db::Database config(path, db::Database::ReadOnly);
    ASSERT_TRUE(config.ok());
    int statements = 0;
    // The trace is installed after the database is opened and before readSnapshots, so only that
    // call's statements are counted: three for all 2000 dates.
    sqlite3_trace_v2(config.sql().getHandle(), SQLITE_TRACE_STMT, countStatements, &statements);
    const auto snaps = viewer::readSnapshots(config);
    ASSERT_TRUE(snaps);
    EXPECT_EQ(statements, 3);
    ASSERT_EQ(snaps->size(), 2000u);
    // The start lies before every date, so each of the 200 signature runs gives one entry.
    const auto list = viewer::listPeriods(*snaps, d("2000/01/01"));
    EXPECT_EQ(list.entries.size(), 200);
    EXPECT_EQ(list.entries[1], "2020/01/01 10:00:00");
}

TEST_F(CalcNetworksTest, MinaroPeriodsFromTheNetworkTable) {
    src.source = viewer::DataSource::Minaro;
    std::vector<MinaroResource> rows;
    for (const char* from : {"2024-01-01 00:00:00", "2024-01-10 00:00:00", "2024-01-20 00:00:00"})
        rows.push_back({from, QString(from).mid(8, 2), "Cell", "T", "t1", "analog", "C"});
    ASSERT_FALSE(makeMinaroDb(src.dataRoot, kProbePlant, rows).isEmpty());
    for (const char* zone : kZones) {
        const ZoneGuard guard(zone);
        // The period from 5 Jan to 25 Jan gives the same order checked in MinaroOrder: the row
        // before the start first, then 20 Jan ahead of 10 Jan.
        s.period.setFrom({s.period.from().text, "2024/01/05 00:00"});
        s.period.setTo({s.period.to().text, "2024/01/25 00:00"});
        ASSERT_TRUE(viewer::CalcNetworksMinaro(s, src));
        EXPECT_EQ(s.configPeriods.entries(), (QStringList{"2024/01/01 00:00:00", "2024/01/20 00:00:00", "2024/01/10 00:00:00"}));
        EXPECT_EQ(s.configPeriods.chosen(), "2024/01/10 00:00:00");
    }
    // No data.mdb: nothing listed, no message.
    src.plantId = "none";
    s.period.setFrom({s.period.from().text, QString()});
    ASSERT_TRUE(viewer::CalcNetworksMinaro(s, src));
    EXPECT_TRUE(s.configPeriods.entries().isEmpty());
    EXPECT_EQ(s.period.from().tag, "2000/01/01");
    EXPECT_TRUE(boxes->texts().isEmpty());
}

}  // namespace
}  // namespace tarsel::test
