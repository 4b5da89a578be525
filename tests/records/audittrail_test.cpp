// The audit-trail query: event texts of the power, clock and parameter
// rows, filters bound as values, renames added for every type and type
// 003, PF order, and a missing database reported.
#include "records/audittrail.h"
#include "shell/language.h"
#include "support/recordplant.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::records;

namespace {

class AuditTrailTest : public ::testing::Test {
protected:
    test::RecordPlant plant;
    TextLookup text = [](const QString& s, const QString& k) { return Translate(s, k); };

    void SetUp() override {
        // Parameter texts of this test: 2:9 is missing on purpose.
        plant.app().writeFile("language/44.lan",
                              "[PARAMETRES]\r\n1=Power on\r\n2=Clock change\r\n3=On\r\n4=Off\r\n5=Status\r\n"
                              "1:17=Offset 1\r\n");
    }
    QStringList lines(const AuditFilter& f) {
        const AuditTrail t = readAuditTrail(plant.file("system.mdb"), plant.file("config.mdb"), f, text);
        EXPECT_TRUE(t.error.isEmpty()) << t.error.toStdString();
        QStringList out;
        for (const AuditRow& r : t.rows)
            out << auditCells(r).join('|') + "|" + (r.pfNull ? QString() : QString::number(r.pf));
        return out;
    }
};

TEST_F(AuditTrailTest, EventTexts) {
    const struct {
        const char* value;
        const char* row;  // type|info|old|new
    } cases[] = {
        {"001|Power", "001|Power on|--|--"},
        {"002|2024/03/01 09:15:30", "002|Clock change|2024/03/01 08:00:00|2024/03/01 09:15:30"},
        {"003|5|0|1", "003|Status|Off|On"},
        {"003|5|1|0", "003|Status|On|Off"},
        {"003|1:17|0.5|-1.2", "003|Offset 1|0.5|-1.2"},
        {"003|2:9|C|F", "003|PAR:2:9|C|F"},
        {"003|2:9", "003|PAR:2:9||"},
        {"004|what", "|||"},
        {"", "|||"},
        {"00", "|||"},
    };
    for (const auto& c : cases) {
        const AuditRow r = eventRow("2024-03-01 08:00:00", QString::fromUtf8(c.value), 7, text);
        EXPECT_EQ(QStringList({r.type, r.info, r.oldValue, r.newValue}).join('|'), QString::fromUtf8(c.row))
            << c.value;
        // A known event keeps its date and PF; a row of an unknown type is
        // empty in every column.
        const bool known = !r.type.isEmpty();
        EXPECT_EQ(r.date, known ? "2024/03/01 08:00:00" : "") << c.value;
        EXPECT_EQ(r.pfNull, !known) << c.value;
        if (known) {
            EXPECT_EQ(r.pf, 7);
        }
    }
}

TEST_F(AuditTrailTest, TypeAndPeriodFiltersWithRenamesInPfOrder) {
    plant.event("2024-03-01 08:00:00", "001|Power", 30);
    plant.event("2024-03-01 09:00:00", "002|2024/03/01 09:30:00", 10);
    plant.event("2024-03-02 10:00:00", "003|1:17|1|2", 50);
    plant.event("2024-02-01 10:00:00", "003|5|0|1", 5);
    plant.event("2024-03-01 11:00:00", QVariant(), 60);
    plant.probe("2024-01-01 00:00:00", 0, "Air", true, 1);
    plant.probe("2024-03-01 12:00:00", 0, "Air 2", true, 40);

    const QString from = "2024/03/01 00:00", to = "2024/03/03 00:00";
    EXPECT_EQ(lines({from, to, ""}),
              QStringList({"|||||",  // the unknown event: empty, its PF too, so first
                           "2024/03/01 09:00:00|002|Clock change|2024/03/01 09:00:00|2024/03/01 09:30:00|10",
                           "2024/03/01 08:00:00|001|Power on|--|--|30",
                           "2024/03/01 12:00:00|003|Probe 1 name|Air|Air 2|40",
                           "2024/03/02 10:00:00|003|Offset 1|1|2|50"}));
    EXPECT_EQ(lines({from, to, "002 - Clock"}),
              QStringList({"2024/03/01 09:00:00|002|Clock change|2024/03/01 09:00:00|2024/03/01 09:30:00|10"}));
    EXPECT_EQ(lines({from, to, "003 - Parameters"}),
              QStringList({"2024/03/01 12:00:00|003|Probe 1 name|Air|Air 2|40",
                           "2024/03/02 10:00:00|003|Offset 1|1|2|50"}));
    // No limits: every event; no rename, the To tag being empty.
    EXPECT_EQ(lines({"", "", ""}).size(), 5);
    // A typed filter text cannot change the statement.
    EXPECT_TRUE(lines({"", "", "x' OR '1'='1"}).isEmpty());
}

TEST_F(AuditTrailTest, MissingSystemDatabaseGivesAnErrorAndNoRows) {
    ASSERT_TRUE(QFile::remove(plant.file("system.mdb")));
    const AuditTrail t = readAuditTrail(plant.file("system.mdb"), plant.file("config.mdb"), {}, text);
    EXPECT_FALSE(t.error.isEmpty());
    EXPECT_TRUE(t.rows.isEmpty());
    EXPECT_FALSE(QFile::exists(plant.file("system.mdb")));
}

TEST_F(AuditTrailTest, MissingConfigDatabaseKeepsTheEventsAndReportsIt) {
    plant.event("2024-03-01 08:00:00", "001|Power", 30);
    ASSERT_TRUE(QFile::remove(plant.file("config.mdb")));
    AuditTrail t = readAuditTrail(plant.file("system.mdb"), plant.file("config.mdb"), {}, text);
    EXPECT_FALSE(t.error.isEmpty());
    EXPECT_EQ(t.rows.size(), 1);
    // Type 002 needs no renames and so no config.mdb.
    t = readAuditTrail(plant.file("system.mdb"), plant.file("config.mdb"), {"", "", "002"}, text);
    EXPECT_TRUE(t.error.isEmpty());
}

}  // namespace
