// The probe list from the recorder's configuration: rows, tags, tooltips,
// the derived "(*)" rows, reuse of rows, and the rows left out.
#include "probetestbase.h"
#include "support/proberowedit.h"
#include "viewer/probeselector.h"
#include "viewer/proberows.h"

namespace tarsel::test {
namespace {

// This is the database form of the date. build chooses the same moment in the slash form used by
// the period list.
constexpr const char* kDay = "2024-03-01 09:00:00";

class RecorderListTest : public ProbeTest {
protected:
    // An ASSERT failing in this helper returns only from the helper, so the calling test still
    // runs its checks.
    void build(const std::vector<ConfigRow>& rows) {
        ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant, rows).isEmpty());
        s.configPeriods.setChosen("2024/03/01 09:00:00");
        ASSERT_TRUE(viewer::GUIProbes(s, src));
    }
};

TEST_F(RecorderListTest, RowsOfEveryKind) {
    build({
        {ConfigRow::Analog, kDay, "Hot & Cold", "0", "C", true},
        {ConfigRow::Analog, kDay, "LINE", "3", "Bar", true},
        {ConfigRow::Analog, kDay, "LOW", "4", "bar", true},
        {ConfigRow::Analog, kDay, "OFF", "5", "C", false},
        {ConfigRow::Digital, kDay, "DOOR", "0", "D", false},
        {ConfigRow::Digital, kDay, "GATE", "1", "D", true},
        {ConfigRow::Device, kDay, "CELL", "1", "C", true, "5"},
        {ConfigRow::Device, kDay, "SPARE", "2", "C", false, "5"},
        {ConfigRow::Device, kDay, "BIG", "2", "%HR", true, "1234"},
        {ConfigRow::Analog, "2024-03-02 09:00:00", "OTHER DAY", "6", "C", true},
    });
    // OFF and SPARE, which have a false flag, are not shown, but DOOR, a digital row with a false
    // flag, is. LINE, with unit "Bar", gets a derived "(*)" row in C, while LOW, with "bar", gets
    // none. OTHER DAY belongs to another configuration date. Device tags take the address padded
    // to three digits, keeping only its last three digits: 1234 gives 234.
    EXPECT_EQ(shownRows(), (QStringList{"Hot & Cold|C|probe0", "LINE|Bar|probe3", "(*)LINE|C|(*)probe3",
                                        "LOW|bar|probe4", "DOOR|D|digit0", "GATE|D|digit1", "CELL|C|device005-1",
                                        "BIG|%HR|device234-2"}));
    EXPECT_EQ(s.probes.count(), 8);
    EXPECT_EQ(s.probes[6].tooltip, "0:5 Probe1");
    EXPECT_EQ(s.probes[7].tooltip, "77:2 Probe2");
    // Analog rows take the blue type colour and digital rows the red one.
    EXPECT_EQ(s.probes[0].unitColour, viewer::kTypeBlue);
    EXPECT_EQ(s.probes[4].unitColour, viewer::kTypeRed);
    EXPECT_TRUE(s.probes[4].digital());
    // Rows stand one name height plus 1 mm apart from the design top.
    EXPECT_DOUBLE_EQ(s.probes[0].topMm, viewer::kRowTopMm);
    EXPECT_NEAR(s.probes[7].topMm - s.probes[6].topMm, 195 / 56.7 + 1, 1e-9);
    EXPECT_TRUE(boxes->texts().isEmpty());
}

TEST_F(RecorderListTest, NoDateInTheBoxTakesTheNewestConfiguration) {
    ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant,
                              {{ConfigRow::Analog, "2024-01-01 00:00:00", "OLD", "0", "C", true},
                               {ConfigRow::Analog, "2024-02-01 00:00:00", "NEW", "1", "C", true}})
                     .isEmpty());
    s.configPeriods.setChosen("Network 1");
    // "Network 1" is not a date, so CalcularSondas builds from the newest configuration, 1 Feb,
    // leaving only NEW.
    viewer::CalcularSondas(s, src);
    EXPECT_EQ(shownRows(), QStringList{"NEW|C|probe1"});
}

TEST_F(RecorderListTest, ALongerListThenAShorterOne) {
    std::vector<ConfigRow> rows;
    for (int i = 0; i < 10; ++i) rows.push_back({ConfigRow::Analog, kDay, QStringLiteral("P%1").arg(i), QString::number(i), "C", true});
    for (int i = 0; i < 4; ++i)
        rows.push_back({ConfigRow::Analog, "2024-03-05 00:00:00", QStringLiteral("Q%1").arg(i), QString::number(i), "C", true});
    build(rows);
    // Row 7 is given a colour so the shorter rebuild can show that it is reset.
    ASSERT_EQ(s.probes.count(), 10);
    s.probes.setColour(7, 0x00FF00);
    s.configPeriods.setChosen("2024/03/05 00:00:00");
    ASSERT_TRUE(viewer::GUIProbes(s, src));
    // The count drops to 4 while the storage keeps 10 rows. Rows 4 to 9, including the coloured
    // row 7, are hidden, their captions emptied and their colour reset to white.
    EXPECT_EQ(s.probes.count(), 4);
    ASSERT_EQ(s.probes.size(), 10u);
    for (int i = 4; i < 10; ++i) {
        EXPECT_FALSE(s.probes[i].visible) << i;
        EXPECT_TRUE(s.probes[i].caption.isEmpty()) << i;
        EXPECT_EQ(s.probes[i].colour, viewer::kWhite) << i;
    }
}

TEST_F(RecorderListTest, ANumberThatCannotNameAFileIsLeftOutOnce) {
    build({{ConfigRow::Analog, kDay, "GOOD", "1", "C", true},
           {ConfigRow::Analog, kDay, "EVIL", "../x", "C", true},
           {ConfigRow::Digital, kDay, "NEG", "-1", "D", true},
           {ConfigRow::Device, kDay, "ADDR", "1", "C", true, "a/b"},
           {ConfigRow::Analog, kDay, "LAST", "2", "C", true}});
    // Rows whose number or device address could not form a file tag ("../x", "-1", "a/b") are
    // dropped. The rows around them keep their own tags, and every dropped row is reported in a
    // single message box.
    EXPECT_EQ(shownRows(), (QStringList{"GOOD|C|probe1", "LAST|C|probe2"}));
    ASSERT_EQ(boxes->texts().size(), 1);
    EXPECT_TRUE(boxes->texts()[0].contains("EVIL (../x)"));
    EXPECT_TRUE(boxes->texts()[0].contains("ADDR (1)"));
}

// A tag is probe plus digits (optionally prefixed by "(*)"), digit plus digits, or device plus
// exactly three digits, a dash and digits. Case counts, and "(*)" is accepted only before probe.
TEST(ProbeTags, FileTagForms) {
    for (const char* good : {"probe0", "probe12", "(*)probe3", "digit7", "device005-1", "device999-12"})
        EXPECT_TRUE(viewer::isFileTag(good)) << good;
    for (const char* bad : {"", "probe", "probe-1", "probe../x", "(*)digit1", "device05-1", "device0005-1",
                            "device005-", "Probe1", "probe1.mdb", "digit1/../x", "A"})
        EXPECT_FALSE(viewer::isFileTag(bad)) << bad;
    EXPECT_EQ(viewer::tagFileName("(*)probe3"), "probe3");
    EXPECT_EQ(viewer::deviceTag(18, 2), "device018-2");
    EXPECT_EQ(viewer::deviceTooltip(18, 2), "1:2 Probe2");
    EXPECT_EQ(viewer::deviceTag(1234, 1), "device234-1");
    // Only an uppercase "D" gives "D". Lowercase, empty and any other text give "A".
    EXPECT_EQ(viewer::DameTipo("D"), "D");
    EXPECT_EQ(viewer::DameTipo("d"), "A");
    EXPECT_EQ(viewer::DameTipo(""), "A");
}

TEST_F(RecorderListTest, NoRebuildWithoutADateAConfigOrInTheInteractiveModes) {
    s.probes.setRows(viewer::ProbeList::Rows{viewer::designRow()});
    // A plant without config.mdb: no build and no message.
    s.configPeriods.setChosen("2024/03/01 09:00:00");
    // Without config.mdb, GUIProbes returns false and raises no message.
    EXPECT_FALSE(viewer::GUIProbes(s, src));
    ASSERT_FALSE(makeConfigDb(src.dataRoot, kProbePlant, {{ConfigRow::Analog, kDay, "A", "0", "C", true}}).isEmpty());
    // A profile date in the ZHQ and WNC modes.
    for (const char* mode : {"ZHQ", "WNC"}) {
        src.source = viewer::dataSourceOf(mode);
        EXPECT_FALSE(viewer::GUIProbes(s, src)) << mode;
    }
    src.source = viewer::DataSource::Ts1000;
    // A choice that is not a date gives no build, leaves the count at 0 and raises no message.
    s.configPeriods.setChosen("Network 1");
    EXPECT_FALSE(viewer::GUIProbes(s, src));
    EXPECT_EQ(s.probes.count(), 0);
    EXPECT_TRUE(boxes->texts().isEmpty());
    // The first analog row's date range lookup runs once, with the setting.
    s.configPeriods.setChosen("2024/03/01 09:00:00");
    // With a date, the TS1000 source and the quick selection set, the hooks show that the first
    // analog row's tag is looked up once and that afterBuild runs once per build.
    s.period.setQuickSelText("TODAY");
    QStringList looked;
    viewer::ProbeListHooks hooks;
    hooks.firstAnalogRow = [&](viewer::GraphState&, const QString& tag) { looked << tag; };
    int after = 0;
    hooks.afterBuild = [&](viewer::GraphState&) { ++after; };
    EXPECT_TRUE(viewer::GUIProbes(s, src, hooks));
    EXPECT_EQ(looked, QStringList{"probe0"});
    EXPECT_EQ(after, 1);
}

}  // namespace
}  // namespace tarsel::test
