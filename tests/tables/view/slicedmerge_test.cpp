// The table's merge keeps the window answering on a plant of eight probes
// logged together: between two waits the rows read from the sources never
// pass one slice and one step of the clock checks, the batches read from
// the sources and the reopening after each wait included. The slice clock
// is the sources' own count of work (a row read, an opening), so the test
// holds whatever the machine's speed.
#include "platform/db.h"
#include "support/proberowedit.h"
#include "support/sampleplant.h"
#include "support/sliceclock.h"
#include "tables/crosstab.h"
#include "viewer/readpacing.h"

#include <gtest/gtest.h>
#include <vector>

using namespace tarsel;
using namespace tarsel::tables;

namespace {

constexpr int kProbes = 8;
constexpr int kRows = 6000;  // each probe's, one every 20 s

// One step of the clock checks: a batch read from a source (512 rows and
// its opening) and the rows counted before the clock is read.
constexpr qint64 kStep = 512 + viewer::kOpenWork + 256;

TEST(SlicedMerge, NoStretchBetweenTwoWaitsPassesASliceAndOneStep) {
    test::SamplePlant plant;
    viewer::GraphState st;
    TableSettings settings;
    settings.source = plant.settings();
    settings.texts.dateHeader = "Date";
    auto drawn = st.period.drawn();
    drawn.start = *db::parseDate("2024-03-01 00:00:00");
    drawn.end = *db::parseDate("2024-03-03 00:00:00");
    st.period.setDrawn(drawn);
    for (int k = 0; k < kProbes; ++k) {
        const QString tag = QStringLiteral("probe%1").arg(k);
        plant.recorderRow(tag, "2024-03-01 00:00:00", 0.0);
        test::SamplePlant::exec(plant.folder() + "/" + tag + ".mdb",
                                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                               "INSERT INTO data (date, value, PF) SELECT datetime('2024-03-01 00:00:00', "
                                               "'+' || (i * 20) || ' seconds'), i % 50, 0 FROM n")
                                    .arg(kRows - 1));
        test::addRow(st, test::probeRow(QStringLiteral("P%1").arg(k), tag));
    }
    const test::TestSliceClock clock(test::TestSliceClock::sourceWork());
    std::vector<qint64> stretches{viewer::sourceWork()};  // where each stretch began
    settings.pacing.wait = [&] {
        stretches.push_back(viewer::sourceWork());
        return true;
    };
    const TableBuild b = buildTable(st, settings);
    stretches.push_back(viewer::sourceWork());
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    EXPECT_EQ(b.table.rowCount(), kRows);
    const qint64 read = stretches.back() - stretches.front();
    ASSERT_GE(read, qint64(kProbes) * kRows);
    EXPECT_GE(stretches.size(), size_t(read / (settings.pacing.sliceMs + kStep)));
    for (size_t k = 1; k < stretches.size(); ++k)
        EXPECT_LE(stretches[k] - stretches[k - 1], settings.pacing.sliceMs + kStep)
            << "between waits " << k - 1 << " and " << k << " of " << stretches.size() - 1;
}

}  // namespace
