// The table of a chosen stretch of recording: the door's column (its rows
// stored without a record key) holds the door's states whose dates fall in
// the stretch, beside the air probe's keyed rows of that stretch.
#include "platform/db.h"
#include "support/sampleplant.h"
#include "support/stretchplant.h"
#include "tables/crosstab.h"
#include "tables/tablemodel.h"
#include "viewer/samples.h"

#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;

namespace {

TEST(StretchTable, TheDoorColumnShowsTheStatesOfTheChosenStretch) {
    test::SamplePlant plant;
    ASSERT_TRUE(test::makeStretchPlant(plant.app().path(), plant.dataRoot(), plant.plant()));
    viewer::GraphState st;
    st.period.setFrom({st.period.from().text, test::kStretchFrom});
    st.period.setTo({st.period.to().text, test::kStretchTo});
    test::addRow(st, test::probeRow("AIR", "probe0"));
    test::addRow(st, test::probeRow("DOOR", "digit0", "D"));
    TableSettings settings;
    settings.source = plant.settings();
    settings.texts.on = "On";
    settings.texts.off = "Off";
    const struct {
        qint64 from, to;
        int airRows;
        QStringList door;
    } cases[] = {
        {test::kStretchBreak1, test::kStretchBreak2, 9, {"11:30 On", "12:30 Off", "13:30 On"}},
        {test::kStretchBreak2, viewer::kPfOpenTo, 5, {"13:30 On", "14:30 On"}},
        {0, test::kStretchBreak1, 9, {"07:30 On", "09:30 Off", "11:30 On"}},
    };
    for (const auto& c : cases) {
        st.period.setPf(c.from, st.period.pfTo());
        st.period.setPf(st.period.pfFrom(), c.to);
        const TableBuild b = buildTable(st, settings);
        ASSERT_TRUE(b.error.isEmpty()) << b.error.toStdString();
        const CrossTab& t = b.table;
        ASSERT_EQ(t.columnCount(), 3);  // date, AIR, DOOR
        QStringList door;
        int air = 0;
        for (int r = 0; r < t.rowCount(); ++r) {
            air += !cellText(t.cell(r, 1), settings.texts).isEmpty();
            const QString d = cellText(t.cell(r, 2), settings.texts);
            if (!d.isEmpty()) door << t.date(r).toString("HH:mm") + " " + d;
        }
        EXPECT_EQ(door, c.door) << c.from << ".." << c.to;
        EXPECT_EQ(air, c.airRows) << c.from << ".." << c.to;
    }
}

}  // namespace
