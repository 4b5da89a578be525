// Configuration periods and resources of the alarm list, probe renames of
// the audit trail, all from one read of config.mdb.
#include "records/confighistory.h"
#include "support/recordplant.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::records;

namespace {

// Each test starts from its own plant, so config.mdb holds only the rows that test adds through
// config() and the plant's probe, input and net helpers.
class ConfigHistoryTest : public ::testing::Test {
protected:
    test::RecordPlant plant;

    // Reads config.mdb again on every call, so rows added after an earlier read are seen;
    // AnalogOnly leaves the digital inputs unread, as the last check of
    // NetworkProbesAndInputsChangeTheSignature shows.
    ConfigHistory history(HistoryTables t = HistoryTables::All) {
        return readConfigHistory(plant.file("config.mdb"), t);
    }
    // One configuration: probe 0 named by its signature letter.
    void config(const QString& date, const QString& sig) {
        // Both probes share one timestamp, so each call writes one configuration, and two calls
        // with the same letter differ only in their date.
        plant.probe(date + " 00:00:00", 0, sig);
        plant.probe(date + " 00:00:00", 1, "Second");
    }
};

// To stays 2023/05/01 in every case, yet the first case lists 06-05 and 09-20: only From narrows
// the list. In the first case 01-10 is listed and 03-01 is not, since 03-01 repeats A; in the
// fourth the repeated 03-01 is the one listed, as the newest date before From.
TEST_F(ConfigHistoryTest, ConfigurationDateLists) {
    const struct {
        QStringList dates;  // "date=signature"
        QString from;
        QStringList listed;
    } cases[] = {
        {{"2023-01-10=A", "2023-03-01=A", "2023-06-05=B", "2023-09-20=C"},
         "2023/04/01 00:00",
         {"2023/01/10 00:00:00", "2023/06/05 00:00:00", "2023/09/20 00:00:00"}},
        {{"2023-01-10=A", "2023-03-01=A", "2023-06-05=B", "2023-09-20=C"},
         "2023/10/01 00:00",
         {"2023/09/20 00:00:00"}},
        {{"2023-06-05=A"}, "2023/04/01 00:00", {"2023/06/05 00:00:00"}},
        {{"2023-01-10=A", "2023-03-01=A"}, "2023/10/01 00:00", {"2023/03/01 00:00:00"}},
        {{"2023-01-10=A", "2023-03-01=A", "2023-06-05=A", "2023-09-20=B"},
         "2023/02/01 00:00",
         {"2023/01/10 00:00:00", "2023/09/20 00:00:00"}},
    };
    for (const auto& c : cases) {
        // A fresh plant per case keeps one case's dates out of the next case's config.mdb.
        test::RecordPlant fresh;
        for (const QString& d : c.dates) {
            const QStringList p = d.split('=');
            fresh.probe(p[0] + " 00:00:00", 0, p[1]);
            fresh.probe(p[0] + " 00:00:00", 1, "Second");
        }
        const ConfigHistory h = readConfigHistory(fresh.file("config.mdb"), HistoryTables::All);
        ASSERT_TRUE(h.error.isEmpty()) << h.error.toStdString();
        PeriodBox from{"", c.from}, to{"", "2023/05/01 00:00"};
        const NetworkList n = calcNetworks(h, from, to);
        EXPECT_EQ(n.dates, c.listed) << c.dates.join(',').toStdString() << " from " << c.from.toStdString();
        // In every case here the current configuration is the newest listed date.
        EXPECT_EQ(n.current, c.listed.last());
    }
}

// With no configuration rows the empty tags stay empty, and loadResources still gives its blank
// first entry.
TEST_F(ConfigHistoryTest, EmptyTagsGetTheDefaultsOnlyWhenDatesExist) {
    PeriodBox from, to;
    NetworkList n = calcNetworks(history(), from, to);
    EXPECT_TRUE(n.dates.isEmpty());
    EXPECT_EQ(from.tag, "");
    EXPECT_EQ(to.tag, "");
    EXPECT_EQ(loadResources(history(), ""), QStringList({""}));

    config("2023-01-10", "A");
    // Once one date exists, both empty tags get the defaults 2000/01/01 and 2099/01/01.
    n = calcNetworks(history(), from, to);
    EXPECT_EQ(from.tag, "2000/01/01");
    EXPECT_EQ(to.tag, "2099/01/01");
    EXPECT_EQ(from.text, "");  // the shown texts are not touched
    EXPECT_EQ(n.dates, QStringList({"2023/01/10 00:00:00"}));
}

TEST_F(ConfigHistoryTest, ResourcesOfTheChosenDate) {
    const QString d1 = "2023-01-10 00:00:00", d2 = "2023-06-05 08:30:00";
    plant.probe(d1, 0, "Air");
    plant.probe(d1, 1, "Old product", false);
    plant.input(d1, 0, "Door");
    plant.probe(d2, 0, "Air");
    plant.probe(d2, 1, "Product");
    plant.probe(d2, 2, "Spare", false);
    plant.input(d2, 0, "Door");
    plant.input(d2, 1, "Defrost", false);
    plant.netProbe(d2, 5, 0, "Net probe");
    plant.netDevice(d2, 5, "Chiller", false);
    plant.netDevice(d2, 6, "Fan", true);
    const ConfigHistory h = history();
    // An empty or unparsable date gives the newest configuration's resources after the blank
    // entry. Spare and Defrost, added with false, are absent, the net probe is not listed, while
    // Chiller is listed although its flag is false.
    EXPECT_EQ(loadResources(h, ""), QStringList({"", "Air", "Product", "Door", "Chiller", "Fan"}));
    EXPECT_EQ(loadResources(h, "not a date"), loadResources(h, ""));
    // An exact date gives that configuration's list; Old product is absent as it was added with
    // false.
    EXPECT_EQ(loadResources(h, "2023/01/10 00:00:00"), QStringList({"", "Air", "Door"}));
    // A date matching no configuration gives only the blank entry, not the nearest earlier
    // configuration.
    EXPECT_EQ(loadResources(h, "2023/02/02 00:00:00"), QStringList({""}));
}

TEST_F(ConfigHistoryTest, NetworkProbesAndInputsChangeTheSignature) {
    config("2023-01-10", "A");
    config("2023-03-01", "A");
    plant.input("2023-03-01 00:00:00", 0, "Door");
    PeriodBox from{"", "2023/02/01 00:00"}, to;
    // Probe names are the same on both dates, and From lies after 01-10, yet both dates are
    // listed: the Door input on 03-01 is enough to tell them apart.
    EXPECT_EQ(calcNetworks(history(), from, to).dates,
              QStringList({"2023/01/10 00:00:00", "2023/03/01 00:00:00"}));
    // The audit trail reads the analog probes only.
    EXPECT_TRUE(history(HistoryTables::AnalogOnly).dates[1].digital.isEmpty());
}

TEST_F(ConfigHistoryTest, MissingDatabaseIsAnError) {
    ASSERT_TRUE(QFile::remove(plant.file("config.mdb")));
    const ConfigHistory h = history();
    EXPECT_FALSE(h.error.isEmpty());
    EXPECT_TRUE(h.dates.isEmpty());
    // A failed read still gives loadResources its blank entry.
    EXPECT_EQ(loadResources(h, ""), QStringList({""}));
}

// Renames: probe number, then the names by date.
struct RenameCase {
    const char* what;
    // Each tuple is written as one configuration row of one probe; a null QVariant gives a null
    // name.
    QList<std::tuple<QString, int, QVariant>> rows;  // fecha, probe, name
    QString from, to;
    QStringList expected;  // "date|info|old|new"
};

// The cases show the rules: a probe missing from a configuration keeps its last name; a change to
// an empty name is listed but one from an empty or null name is not; To is compared as text, so
// "08:00" stops before 08:00:00 while a From of "08:00" lets it in.
TEST_F(ConfigHistoryTest, ProbeRenames) {
    const QString t1 = "2024-02-01 08:00:00", t2 = "2024-03-01 08:00:00", t3 = "2024-03-05 10:00:00",
                  t4 = "2024-03-10 10:00:00";
    const RenameCase cases[] = {
        {"twice in the period",
         {{t1, 0, "Air"}, {t2, 0, "Air 2"}, {t3, 0, "Air 3"}},
         "2024/02/15 00:00",
         "2024/04/01 00:00",
         {"2024/03/01 08:00:00|Probe 1 name|Air|Air 2", "2024/03/05 10:00:00|Probe 1 name|Air 2|Air 3"}},
        {"before the period",
         {{t1, 1, "A"}, {t2, 1, "B"}, {t4, 1, "C"}},
         "2024/03/05 00:00",
         "2024/04/01 00:00",
         {"2024/03/10 10:00:00|Probe 2 name|B|C"}},
        {"missing probe keeps its name",
         {{t1, 2, "A"}, {t1, 0, "x"}, {t2, 0, "x"}, {t3, 2, "Z"}},
         "2024/01/01 00:00",
         "2024/04/01 00:00",
         {"2024/03/05 10:00:00|Probe 3 name|A|Z"}},
        {"empty names",
         {{t1, 0, "A"}, {t2, 0, ""}, {t3, 0, "B"}, {t1, 3, QVariant()}, {t2, 3, "Named"}},
         "2024/01/01 00:00",
         "2024/04/01 00:00",
         {"2024/03/01 08:00:00|Probe 1 name|A|"}},
        {"To minute compared as text",
         {{t1, 0, "A"}, {t2, 0, "B"}},
         "2024/01/01 00:00",
         "2024/03/01 08:00",
         {}},
        {"From minute compared as text",
         {{t1, 0, "A"}, {t2, 0, "B"}},
         "2024/03/01 08:00",
         "2024/04/01 00:00",
         {"2024/03/01 08:00:00|Probe 1 name|A|B"}},
        {"empty To lists nothing", {{t1, 0, "A"}, {t2, 0, "B"}}, "", "", {}},
        {"empty From has no lower bound",
         {{t1, 0, "A"}, {t2, 0, "B"}},
         "",
         "2024/04/01 00:00",
         {"2024/03/01 08:00:00|Probe 1 name|A|B"}},
    };
    for (const RenameCase& c : cases) {
        test::RecordPlant fresh;
        // PFs start at 100 and rise per row, so every configuration row has its own PF.
        qint64 pf = 100;
        for (const auto& [fecha, probe, name] : c.rows) fresh.probe(fecha, probe, name, true, pf++);
        const ConfigHistory h = readConfigHistory(fresh.file("config.mdb"), HistoryTables::AnalogOnly);
        ASSERT_TRUE(h.error.isEmpty()) << h.error.toStdString();
        QStringList got;
        // info() numbers the probe from one, so probe 0 shows as "Probe 1 name".
        for (const RenameRow& r : probeRenames(h, c.from, c.to))
            got << QStringList{r.date, r.info(), r.oldName, r.newName}.join('|');
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

// Of the two rows of probe 7, the rename takes the PF of the later row, 700, not 500.
TEST_F(ConfigHistoryTest, RenameRowCarriesThePfOfTheConfigurationRow) {
    plant.probe("2024-02-01 08:00:00", 7, "A", true, 500);
    plant.probe("2024-03-01 08:00:00", 7, "B", true, 700);
    // An empty From has no lower bound and 2099/01/01 lies after both rows, so the single rename
    // is found.
    const auto renames = probeRenames(history(HistoryTables::AnalogOnly), "", "2099/01/01");
    ASSERT_EQ(renames.size(), 1);
    EXPECT_EQ(renames[0].pf, 700);
    EXPECT_EQ(renames[0].info(), "Probe 8 name");
}

}  // namespace
