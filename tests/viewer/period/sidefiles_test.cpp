// The order list, the components settings and the default period.
#include "periodfixture.h"
#include "support/proberowedit.h"
#include "support/msgrecorder.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "support/timezone.h"
#include "viewer/defaultperiod.h"
#include "viewer/orderlist.h"
#include "viewer/period.h"
#include "shell/general.h"

using namespace tarsel;
using namespace tarsel::viewer;

namespace {

TEST_F(PeriodTest, OrderListByNumber) {
    QStringList many;
    for (int i = 0; i < 120; ++i) many << QString("T%1").arg(i);
    plant->app().writeFile("Orderby.ini", "T1\r\nT2\r\n");
    plant->app().writeFile("Orderby3.ini", many.join("\n").toUtf8());
    v.state.plantData.orderBy = 0;
    CargaOrderby(v.state);
    EXPECT_EQ(v.state.plantData.orderList, "000|T1|001|T2|");
    v.state.plantData.orderBy = 3;
    CargaOrderby(v.state);
    EXPECT_TRUE(v.state.plantData.orderList.startsWith("000|T0|001|T1|"));
    EXPECT_TRUE(v.state.plantData.orderList.endsWith("119|T119|"));
    v.state.plantData.orderBy = 7;  // no such file
    CargaOrderby(v.state);
    EXPECT_EQ(v.state.plantData.orderList, "");
}

TEST_F(PeriodTest, ComponentsPerProfile) {
    std::vector<ComponentRow> rows = {{"Valve", "12", ""}, {"", "skipped", "x"}, {"Pump", "3", "new seal"}};
    ASSERT_TRUE(SaveComponents(rows, "P1", "Winter"));
    const QString file = plant->file("components.ini");
    EXPECT_EQ(ini::read(file, "Winter", "Valve"), "12>>");
    EXPECT_EQ(ini::keys(file, "Winter"), QStringList({"Valve", "Pump"}));
    ini::write(file, "Winter", "Fan", "7");  // a value without ">>"

    std::vector<ComponentRow> panel = {{"Valve", "old", "old"}, {"Pump", "", ""}, {"Fan", "", "old"}};
    CargaComponentes(panel, "P1", "Winter");
    EXPECT_EQ(panel[0].value, "12");
    EXPECT_EQ(panel[0].remark, "");
    EXPECT_EQ(panel[1].remark, "new seal");
    EXPECT_EQ(panel[2].value, "7");
    EXPECT_EQ(panel[2].remark, "");
    // Another profile without a section shows empty rows.
    CargaComponentes(panel, "P1", "Summer");
    for (const ComponentRow& r : panel) EXPECT_TRUE(r.value.isEmpty() && r.remark.isEmpty()) << r.name.toStdString();
    // A profile name the file can't hold is refused, not written, and
    // the user is not told it was saved.
    auto boxes = std::make_shared<test::LineRecorder>();
    setMessagePresenter(boxes);
    EXPECT_TRUE(btnSalvaComp_Click(rows, "P1", "Winter"));
    EXPECT_FALSE(btnSalvaComp_Click(rows, "P1", "a]b"));
    setMessagePresenter(nullptr);
    EXPECT_EQ(boxes->boxes, QStringList({"65|Componentes|Datos salvados correctamente",
                                         "65|Componentes|The component values could not be saved."}));
    EXPECT_TRUE(ini::keys(file, "a]b").isEmpty());
}

class DefaultPeriodTest : public PeriodTest {
protected:
    void put(const char* key, const char* value) { ini::write(defaultIniPath(), "DEFAULT", key, value); }
    // The default period as the load applies it: the boxes, then each
    // quick-selection entry it names.
    void getDefault() {
        for (const QString& entry : GetDefault(v.state)) cmbQuickSel_Click(v.state, entry);
    }
};

TEST_F(DefaultPeriodTest, ReadsTheStoredPeriod) {
    test::inEachTimeZone([&] {
        QFile::remove(defaultIniPath());
        ini::clearCache();
        v.state.period.setRefreshPending(false);
        getDefault();  // no default.ini: the last 24 hours, no quick selection
        EXPECT_EQ(v.state.period.from().tag, "2024/03/04 10:30");
        EXPECT_EQ(v.state.period.to().tag, "2024/03/05 10:30");
        EXPECT_FALSE(v.state.period.refreshPending());

        put("TableFROM", "not a date");
        put("TableTO", "2024/02/10 08:00");
        getDefault();
        EXPECT_EQ(v.state.period.from().tag, "2024/03/04 10:30");
        EXPECT_EQ(v.state.period.to().tag, "2024/02/10 08:00");
        EXPECT_EQ(v.state.period.to().text, period::displayText(at(2024, 2, 10, 8, 0)));

        put("QuickSel", "2");  // the last day from now, whatever the dates say
        getDefault();
        EXPECT_EQ(v.state.period.from().tag, "2024/03/04 10:30");
        EXPECT_EQ(v.state.period.quickSel(), "2- Last day");

        put("TableFROM", "2024/01/01 00:00");
        put("QuickSel", "6");  // "6-Auto Lab" is not in the list yet: the dates stay
        getDefault();
        EXPECT_EQ(v.state.period.from().tag, "2024/01/01 00:00");
    });
}

TEST_F(DefaultPeriodTest, SavesTagsAndTheFirstCharacter) {
    cmbQuickSel_Click(v.state, "3- Last week");
    ASSERT_TRUE(SaveDefault(v.state));
    EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableFrom"), "2024/02/27 10:30");
    EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableTo"), "2024/03/05 10:30");
    EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "QuickSel"), "3");
    // The next opening applies the last 7 days from the new time.
    setFixedNow(at(2024, 3, 9, 8, 0));
    getDefault();
    EXPECT_EQ(v.state.period.from().tag, "2024/03/02 08:00");
    v.state.period.setQuickSel({});
    SaveDefault(v.state);
    EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "QuickSel"), "");
}

// A period kept from one run of the program to the next stays the same
// days with an energy probe selected: each run opens the window (the
// default period, a reload that widens to whole days) and goes back to the
// main menu (the default period saved).
TEST_F(DefaultPeriodTest, AnEnergyPeriodKeepsItsDaysFromRunToRun) {
    test::inEachTimeZone([&] {
        put("TableFROM", "2026/12/12 00:00");
        put("TableTO", "2026/12/13 23:59");
        put("QuickSel", "5");
        for (int run = 0; run < 4; ++run) {
            ini::clearCache();
            ControllerUnderTest g;  // a new start of the program
            g.state.plantData.plantId = "P1";
            g.state.setup.quickSelList = v.state.setup.quickSelList;
            test::resizeRows(g.state.probes, 1);
            test::changeRow(g.state.probes, 0, [&](viewer::ProbeRow& r) { r.unit = "kWh"; });
            g.state.probes.setColour(0, 255);
            g.state.probes.setCount(1);
            for (const QString& entry : GetDefault(g.state)) cmbQuickSel_Click(g.state, entry);
            EXPECT_EQ(g.state.period.to().text, period::displayText(at(2026, 12, 13, 23, 59))) << run;
            g.controller.reloadAll();
            EXPECT_EQ(g.state.period.from().tag, "2026/12/12 00:00") << run;
            EXPECT_EQ(g.state.period.to().tag, "2026/12/14 00:00") << run;
            EXPECT_EQ(g.state.period.to().text, period::displayText(at(2026, 12, 13, 23, 59))) << run;
            ASSERT_TRUE(SaveDefault(g.state));
            // What is saved is the end the box shows.
            EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableTo"), "2026/12/13 23:59") << run;
            EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableFrom"), "2026/12/12 00:00") << run;
        }
        // An end that was not widened is saved as it stands.
        v.state.period.setTo(tarsel::period::PeriodBox::of(at(2026, 12, 14, 0, 0)));
        ASSERT_TRUE(SaveDefault(v.state));
        EXPECT_EQ(ReadINI(defaultIniPath(), "DEFAULT", "TableTo"), "2026/12/14 00:00");
    });
}

}  // namespace
