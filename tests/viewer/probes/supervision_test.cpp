// Probe lists of the supervision products: ZHQ set-up file, WNC set-up
// database, Minaro network table with its search and fixed filters.
#include "probetestbase.h"
#include "shell/context.h"
#include "viewer/probeselector.h"
#include "viewer/supervisionprobes.h"

namespace tarsel::test {
namespace {

// Fixture for the ZHQ and WNC lists; its rows() flattens the built list so a whole list can be
// compared in one expectation.
class SupervisionTest : public ProbeTest {
protected:
    // Every row as "caption|unit|source|column".
    QStringList rows() const {
        QStringList out;
        // The loop goes to count(), the number of rows in use, rather than to the container's
        // size.
        for (int i = 0; i < s.probes.count(); ++i)
            out << s.probes[i].caption + "|" + s.probes[i].unit + "|" + s.probes[i].source + "|" + s.probes[i].column;
        return out;
    }
};

TEST(SupervisionRules, ProbeCountsAndNames) {
    // Only the exact texts "1", "3", "7" and "15" map to 1 to 4 probes. Any other text gives 3,
    // including "5", "03", the empty text and "15 " with a trailing space.
    const std::pair<const char*, int> numPb[] = {{"1", 1}, {"3", 2}, {"7", 3}, {"15", 4}, {"5", 3},
                                                 {"03", 3}, {"", 3}, {"15 ", 3}};
    for (const auto& [text, n] : numPb) EXPECT_EQ(viewer::zhqProbeCount(text), n) << text;
    // The set-up values 3, 7 and 15 become 2, 3 and 4 probes. 1, 2 and 5 pass through unchanged,
    // and 0 or a negative value gives 0.
    const std::pair<int, int> probes[] = {{3, 2}, {7, 3}, {15, 4}, {1, 1}, {2, 2}, {0, 0}, {5, 5}, {-3, 0}};
    for (const auto& [v, n] : probes) EXPECT_EQ(viewer::wncProbeCount(v), n) << v;
    EXPECT_EQ(*viewer::deviceDataName("0", "1"), "dev00_01");
    EXPECT_EQ(*viewer::deviceDataName("15", "15"), "dev15_15");
    // A device number of three digits keeps only its last two: 123 gives "23". The probe number is
    // padded to two digits: 5 gives "05".
    EXPECT_EQ(*viewer::deviceDataName("123", "5"), "dev23_05");
    // A device part that is not a number, or a negative probe part, gives no name at all.
    EXPECT_FALSE(viewer::deviceDataName("../", "1"));
    EXPECT_FALSE(viewer::deviceDataName("1", "-2"));
    EXPECT_TRUE(viewer::isSampleColumn("1"));
    // Column texts from 1 to 2500 are accepted. 12345, a text with other characters after the
    // number, and an empty text are all refused.
    EXPECT_TRUE(viewer::isSampleColumn("2500"));
    EXPECT_FALSE(viewer::isSampleColumn("12345"));
    EXPECT_FALSE(viewer::isSampleColumn("1;x"));
    EXPECT_FALSE(viewer::isSampleColumn(""));
    // A double quote inside the name is doubled, and the whole name is wrapped in double quotes.
    EXPECT_EQ(viewer::quoteIdentifier("a\"b"), "\"a\"\"b\"");
}

TEST_F(SupervisionTest, ZhqSetupFile) {
    src.source = viewer::DataSource::Zhq;
    // Nothing there: no row, no message.
    viewer::CalcularSondasInteractive(s, src);
    EXPECT_EQ(s.probes.count(), 0);
    // Sections [0], [18] (no N) and [256] give no row. For the others the section number n names
    // device dev(n/16)_(n%16): 17 gives dev01_01, 32 gives dev02_00 and 255 gives dev15_15. NumPb
    // passes through zhqProbeCount, so 3 gives 2 rows and 5 gives 3 rows.
    ASSERT_FALSE(makeZhqSetup(src.clientPath, kProbePlant,
                              "[0]\r\nN=Zero\r\n"
                              "[1]\r\nN=One\r\nNumPb=1\r\nU=F\r\n"
                              "[17]\r\nN=Freezer\r\nNumPb=3\r\n"
                              "[18]\r\nU=C\r\nNumPb=3\r\n"
                              "[32]\r\nN=Quad\r\nU=F\r\nNumPb=15\r\n"
                              "[255]\r\nN=Last & co\r\nNumPb=5\r\n"
                              "[256]\r\nN=Beyond\r\n")
                     .isEmpty());
    viewer::CalcularSondasInteractive(s, src);
    // Each caption is the section's N followed by the probe's number in brackets. The column holds
    // that same number, and a section without U shows C.
    EXPECT_EQ(rows(), (QStringList{"One [1]|F|dev00_01|1", "Freezer [1]|C|dev01_01|1", "Freezer [2]|C|dev01_01|2",
                                   "Quad [1]|Bar|dev02_00|1", "Quad [2]|Bar|dev02_00|2", "Quad [3]|C|dev02_00|3",
                                   "Quad [4]|Bar|dev02_00|4", "Last & co [1]|C|dev15_15|1",
                                   "Last & co [2]|C|dev15_15|2", "Last & co [3]|C|dev15_15|3"}));
    EXPECT_EQ(s.probes[0].unitColour, viewer::kTypeRed);
    EXPECT_EQ(s.probes[1].unitColour, viewer::kTypeBlue);
    // The fourth row, the first row of the "Quad" section with unit Bar, is expected to get the
    // tag A.
    EXPECT_EQ(s.probes[3].tag, "A");
    // A set-up file that is read without trouble raises no box.
    EXPECT_TRUE(boxes->texts().isEmpty());
}

TEST_F(SupervisionTest, WncSetupDatabase) {
    src.source = viewer::DataSource::Wnc;
    // The unit table maps 1 to C and 2 to F. The cache is cleared so that this freshly written
    // file is read, not a copy kept from an earlier test.
    app->writeFile("drivers/um.cfg", "[UM]\r\n1=C\r\n2=F\r\n");
    ini::clearCache();
    // The record whose first field is 4 gives no row, nor do "None" with 0 probes or "Evil" with
    // device "../x". The rows that are left come out ordered by device name (dev01_05, dev02_01,
    // dev03_12), not in the order the records were written. 15 probes becomes 4 rows.
    ASSERT_FALSE(makeWncSetup(src.pathZhq, kProbePlant,
                              {{4, "Old", 1, "0", "1", 0},
                               {9, "Cold room", 3, "3", "12", 0},
                               {9, "Two", 2, "1", "5", 1},
                               {9, "None", 0, "1", "1", 0},
                               {9, "Quad", 15, "2", "1", 7},
                               {9, "Evil", 1, "../x", "1", 0}})
                     .isEmpty());
    viewer::CalcularSondasInteractive(s, src);
    EXPECT_EQ(rows(), (QStringList{"Twos1|F|dev01_05|1", "Twos2|F|dev01_05|2", "Quads1|C|dev02_01|1",
                                   "Quads2|C|dev02_01|2", "Quads3|C|dev02_01|3", "Quads4|C|dev02_01|4",
                                   "Cold rooms1|C|dev03_12|1", "Cold rooms2|C|dev03_12|2"}));
    EXPECT_EQ(s.probes[0].unitColour, viewer::kTypeRed);
    EXPECT_EQ(s.probes[2].unitColour, viewer::kTypeBlue);
    // An empty table gives no row.
    ASSERT_FALSE(makeWncSetup(src.pathZhq, kProbePlant, {}).isEmpty());
    viewer::CalcularSondasInteractive(s, src);
    EXPECT_EQ(s.probes.count(), 0);
}

// Fixture for the Minaro network table. One database holds valid records, one record whose table
// text is not a usable name, and one record with another date and key that falls outside the
// chosen period.
class MinaroTest : public SupervisionTest {
protected:
    void SetUp() override {
        SupervisionTest::SetUp();
        src.source = viewer::DataSource::Minaro;
        const QString f = "2024-01-10 00:00:00";
        ASSERT_FALSE(makeMinaroDb(src.dataRoot, kProbePlant,
                                  {{f, "1", "Tank 2", "Temperature", "r04", "analog", "C"},
                                   {f, "1", "Cell 4", "Probe 1", "r01", "analog", "%HR"},
                                   {f, "1", "Cold room", "Temperature", "r02", "Analog", "C"},
                                   {f, "1", "Tank 1", "Door", "r03", "", ""},
                                   {f, "1", "Abc+ x", "Level", "r05", "digital", ""},
                                   {f, "1", "Evil", "Drop", "r06; DROP TABLE NETWORK", "analog", "C"},
                                   {"2024-01-20 00:00:00", "2", "Other", "T", "r07", "analog", "C"}},
                                  {"r06; DROP TABLE NETWORK"})
                         .isEmpty());
        // The chosen period is written with slashes, while the records store the same date with
        // dashes.
        s.configPeriods.setChosen("2024/01/10 00:00:00");
    }
    // Sets the search text, sets the fixed filters with their count kept in step, and clears
    // earlier boxes. It then sends key 13 (Enter), which the handler must swallow by returning 0,
    // and returns the rows left shown, each as "caption|unit|tag".
    QStringList shown(const QString& search, const QStringList& fixed = {}) {
        s.probes.setSearchText(search);
        s.plantData.fixedFilters = fixed;
        s.plantData.fixedFilterCount = int(fixed.size());
        boxes->boxes.clear();
        EXPECT_EQ(viewer::txtSearch_KeyPress(s, src, 13), 0);
        return shownRows();
    }
};

TEST_F(MinaroTest, RowsOrderedByCoordinates) {
    ASSERT_TRUE(viewer::GUIProbes(s, src));
    // The order follows the sources r01 to r05, not the names or the order of insertion. Only the
    // exact type text "analog" keeps the record's unit: "Analog", an empty type and "digital" all
    // show D.
    EXPECT_EQ(rows(), (QStringList{"Cell 4 [Probe 1]|%HR|r01|0", "Cold room [Temperature]|D|r02|0",
                                   "Tank 1 [Door]|D|r03|0", "Tank 2 [Temperature]|C|r04|0",
                                   "Abc+ x [Level]|D|r05|0"}));
    EXPECT_EQ(s.probes[0].tooltip, "Cell 4 :Probe 1");
    EXPECT_EQ(s.probes[0].tag, "A");
    EXPECT_EQ(s.probes[1].tag, "D");
    EXPECT_EQ(s.probes[1].unitColour, viewer::kTypeRed);
    EXPECT_EQ(s.probes[3].unitColour, viewer::kTypeBlue);
    // The record naming no table is left out, once.
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].contains("Evil :Drop"));
    // Shown rows stand on whole millimetres from the design top.
    EXPECT_EQ(s.probes[0].topMm, 6);
    EXPECT_EQ(s.probes[1].topMm, 10);
    EXPECT_EQ(s.probes[2].topMm, 14);
}

// The box naming the records left out reads in the user's language.
TEST_F(MinaroTest, TheLeftOutBoxReadsInTheUsersLanguage) {
    // The global language is saved so that it can be put back after the cases have changed it.
    const int saved = ctx().gLanguage;
    const struct {
        int language;
        const char* text;
    } cases[] = {
        {44, "Probes left out of the list (no valid data file name):\nEvil :Drop (r06; DROP TABLE NETWORK)"},
        {34, "Sondas que no se incluyen en la lista (sin un nombre de fichero de datos válido):\n"
             "Evil :Drop (r06; DROP TABLE NETWORK)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ctx().gLanguage = c.language;
        boxes->boxes.clear();
        // Without a fresh load state, the second pass would not count as an opening of its own,
        // and the box might not be expected again.
        s.resetForLoad();  // an opening of its own
        ASSERT_TRUE(viewer::GUIProbes(s, src));
        EXPECT_EQ(boxes->texts(), QStringList{QString::fromUtf8(c.text)});
    }
    ctx().gLanguage = saved;
}

TEST_F(MinaroTest, SearchAndFixedFilters) {
    // "temp" matches both Temperature rows. "tank+temp" narrows the list to Tank 2 whatever the
    // case or order of the terms. "abc+" finds the caption that holds a plus, and
    // "tank+door+nothing" still finds Tank 1 [Door].
    EXPECT_EQ(shown("temp").size(), 2);
    EXPECT_EQ(shown("tank+temp"), QStringList{"Tank 2 [Temperature]|C|A"});
    EXPECT_EQ(shown("TEMP+tank"), QStringList{"Tank 2 [Temperature]|C|A"});
    EXPECT_EQ(shown("abc+"), QStringList{"Abc+ x [Level]|D|D"});
    EXPECT_EQ(shown("tank+door+nothing"), QStringList{"Tank 1 [Door]|D|D"});
    EXPECT_EQ(shown("").size(), 5);
    // The fixed filter matches the "caption :probe" form of the tooltip, ignoring case, and it
    // narrows the rows the search "temp" would otherwise show.
    EXPECT_EQ(shown("temp", {"cold ROOM :temperature"}), QStringList{"Cold room [Temperature]|D|D"});
    // Hidden rows keep their index and take no room; numProbes counts them.
    shown("tank+temp");
    EXPECT_EQ(s.probes.count(), 5);
    EXPECT_FALSE(s.probes[0].visible);
    EXPECT_TRUE(s.probes[3].visible);
    EXPECT_EQ(s.probes[3].topMm, 6);
    EXPECT_EQ(s.probes[3].source, "r04");
    // Another key goes into the text unchanged.
    EXPECT_EQ(viewer::txtSearch_KeyPress(s, src, 'a'), 'a');
}

TEST_F(MinaroTest, NoDataOrNoDate) {
    // A chosen period that is not a date makes the load fail.
    s.configPeriods.setChosen("Network 1");
    EXPECT_FALSE(viewer::GUIProbes(s, src));
    // A valid date with no records, or a plant key that matches nothing, still loads but gives an
    // empty list.
    s.configPeriods.setChosen("2023/01/01 00:00:00");
    EXPECT_TRUE(viewer::GUIProbes(s, src));
    EXPECT_EQ(s.probes.count(), 0);
    src.plantId = "none";
    s.configPeriods.setChosen("2024/01/10 00:00:00");
    EXPECT_TRUE(viewer::GUIProbes(s, src));
    EXPECT_EQ(s.probes.count(), 0);
}

}  // namespace
}  // namespace tarsel::test
