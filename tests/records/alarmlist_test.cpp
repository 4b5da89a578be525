// The alarm query: filters bound as values, codes 1 and 4 never listed,
// code texts only from the current language's file, begin/end words, date
// order, and a missing database reported with an empty list.
#include "records/alarmlist.h"
#include "support/recordplant.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::records;

namespace {

// plant holds a test database and application folder. texts has kAlarmTextCount empty entries
// except 2 and 256, so other codes print "Code: n". words gives the begin and end labels.
class AlarmListTest : public ::testing::Test {
protected:
    test::RecordPlant plant;
    QVector<QString> texts = [] {
        QVector<QString> t(kAlarmTextCount);
        t[2] = "High";
        t[256] = "Input";
        return t;
    }();
    AlarmWords words{"Begin", "End"};

    // Reads alarms.mdb from the plant with the fixture's texts and words; the default empty filter
    // lists everything.
    AlarmList read(const AlarmFilter& f = {}) { return readAlarms(plant.file("alarms.mdb"), f, texts, words); }
    static QStringList lines(const AlarmList& l) {
        QStringList out;
        // alarmCells turns a row into its displayed cells; joining them with '|' gives one
        // comparable string per row.
        for (const AlarmRow& r : l.rows) out << alarmCells(r).join('|');
        return out;
    }
};

TEST_F(AlarmListTest, CodesOneAndFourNeverShowAndOtherCodesGetTheirText) {
    // The arguments are time, resource, code, state and pf. As the expected lines show, state 1
    // prints Begin, 0 prints End, and 2 or null prints nothing. Codes 1 and 4 are dropped. An
    // empty or out-of-range text, as for 77, 9999 or -3, prints "Code: n".
    plant.alarm("2024-03-01 08:00:00", "Air", 2, 1, 10);
    plant.alarm("2024-03-01 08:01:00", "Air", 1, 1, 11);
    plant.alarm("2024-03-01 08:02:00", "Air", 4, 0, 12);
    plant.alarm("2024-03-01 08:03:00", "Door", 256, 0, 13);
    plant.alarm("2024-03-01 08:04:00", "Air", 77, 1, 14);
    plant.alarm("2024-03-01 08:05:00", "Air", 2, 2, 15);
    plant.alarm("2024-03-01 08:06:00", "Air", 9999, 1, 16);
    plant.alarm("2024-03-01 08:07:00", "Air", -3, QVariant(), 17);
    const AlarmList l = read();
    EXPECT_TRUE(l.error.isEmpty());
    EXPECT_EQ(lines(l), QStringList({"2024/03/01 08:00:00|TARSEL1000|Air|High|Begin",
                                     "2024/03/01 08:03:00|TARSEL1000|Door|Input|End",
                                     "2024/03/01 08:04:00|TARSEL1000|Air|Code: 77|Begin",
                                     "2024/03/01 08:05:00|TARSEL1000|Air|High|",
                                     "2024/03/01 08:06:00|TARSEL1000|Air|Code: 9999|Begin",
                                     "2024/03/01 08:07:00|TARSEL1000|Air|Code: -3|"}));
    // Running it twice gives the same list.
    EXPECT_EQ(lines(read()), lines(l));
}

TEST_F(AlarmListTest, PeriodAndResourceFiltersAreBoundValues) {
    plant.alarm("2024-03-01 07:59:59", "Probe 1", 2, 1, 1);
    plant.alarm("2024-03-01 08:00:00", "Probe 1", 2, 1, 2);
    plant.alarm("2024-03-02 08:00:00", "Probe 1", 2, 0, 3);
    plant.alarm("2024-03-02 08:00:30", "Probe 1", 2, 1, 4);
    plant.alarm("2024-03-01 09:00:00", "Probe 2", 2, 1, 5);
    plant.alarm("2024-03-01 09:30:00", "x' OR '1'='1", 2, 1, 6);
    // From 2024/03/01 08:00 drops 07:59:59, and to 2024/03/02 08:00 keeps 08:00:00 but drops
    // 08:00:30. Rows come in date order, so pf 6 at 09:30 precedes pf 3 of the next day. A
    // resource filter holding quotes matches only a resource stored with exactly that text.
    const struct {
        AlarmFilter filter;
        QList<qint64> pfs;
    } cases[] = {
        {{"2024/03/01 08:00", "2024/03/02 08:00", "Probe 1"}, {2, 3}},
        {{"2024/03/01 08:00", "2024/03/02 08:00", ""}, {2, 5, 6, 3}},
        {{"", "", ""}, {1, 2, 5, 6, 3, 4}},
        {{"2000/01/01", "2099/01/01", "Probe 2"}, {5}},
        {{"", "", "x' OR '1'='"}, {}},
        {{"", "", "Probe 1' OR '1'='1"}, {}},
        {{"", "", "x' OR '1'='1"}, {6}},
    };
    for (const auto& c : cases) {
        const AlarmList l = read(c.filter);
        EXPECT_TRUE(l.error.isEmpty()) << l.error.toStdString();
        QList<qint64> pfs;
        for (const AlarmRow& r : l.rows) pfs << r.pf;
        EXPECT_EQ(pfs, c.pfs) << c.filter.resource.toStdString() << " " << c.filter.fromTag.toStdString();
    }
}

// A quote in the resource filter is treated as an ordinary value: it gives no match and no error.
TEST_F(AlarmListTest, ResourceWithAQuoteListsNothingWithoutError) {
    plant.alarm("2024-03-01 08:00:00", "Air", 2, 1, 1);
    const AlarmList l = read({"", "", "x' OR '1'='1"});
    EXPECT_TRUE(l.error.isEmpty());
    EXPECT_TRUE(l.rows.isEmpty());
}

// Apostrophes in the begin and end words must reach the rows unchanged.
TEST_F(AlarmListTest, BeginAndEndWordsWithAnApostropheStillList) {
    plant.alarm("2024-03-01 08:00:00", "Air", 2, 1, 1);
    plant.alarm("2024-03-01 08:10:00", "Air", 2, 0, 2);
    words = {"Début d'alarme", "Fin d'alarme"};
    const AlarmList l = read();
    ASSERT_EQ(l.rows.size(), 2);
    EXPECT_EQ(l.rows[0].beginEnd, "Début d'alarme");
    EXPECT_EQ(l.rows[1].beginEnd, "Fin d'alarme");
}

TEST_F(AlarmListTest, RowsShowInDateOrderWhateverTheirPf) {
    plant.alarm("2024-03-01 10:00:00", "A", 2, 1, 1);
    plant.alarm("2024-03-01 09:00:00", "B", 2, 1, 2);
    const AlarmList l = read();
    ASSERT_EQ(l.rows.size(), 2);
    // B at 09:00 comes first even though its pf is higher.
    EXPECT_EQ(l.rows[0].resource, "B");
}

// A missing file is reported and is not created by the read; a file that is not a database is
// reported the same way.
TEST_F(AlarmListTest, MissingOrBrokenDatabaseGivesAnErrorAndNoRows) {
    ASSERT_TRUE(QFile::remove(plant.file("alarms.mdb")));
    AlarmList l = read();
    EXPECT_FALSE(l.error.isEmpty());
    EXPECT_TRUE(l.rows.isEmpty());
    EXPECT_FALSE(QFile::exists(plant.file("alarms.mdb")));  // nothing created

    QFile f(plant.file("alarms.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database at all, just text that is long enough to be read");
    f.close();
    l = read();
    EXPECT_FALSE(l.error.isEmpty());
    EXPECT_TRUE(l.rows.isEmpty());
}

TEST_F(AlarmListTest, AlarmTextsComeOnlyFromTheCurrentLanguageFile) {
    plant.app().writeFile("language/34.lan", "[CODEALARMS]\r\n2=Alta\r\n500=Quinientos\r\n");
    const QVector<QString> es = loadAlarmTexts(34);
    // The vector is sized one past the highest code in the file, 500, so it has 501 entries.
    ASSERT_EQ(es.size(), 501);
    EXPECT_EQ(alarmText(es, 2), "Alta");
    EXPECT_EQ(alarmText(es, 500), "Quinientos");
    // 44.lan has a text for 3, but there is no fallback.
    EXPECT_EQ(alarmText(es, 3), "Code: 3");
    EXPECT_EQ(alarmText(es, 501), "Code: 501");
    EXPECT_EQ(alarmText(es, -1), "Code: -1");
    // 44.lan loads texts of its own, here one for 256, and these are not used when 34 is loaded.
    EXPECT_FALSE(loadAlarmTexts(44)[256].isEmpty());
}

}  // namespace
