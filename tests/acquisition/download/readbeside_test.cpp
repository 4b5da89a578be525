// The window's table, read in slices, while the program's own download
// runs inside one of the read's waits (as the automatic cycle's timer
// would) and stores a block of the same plant from the simulated recorder,
// its rows older than the plant's newest: the download neither waits for
// the paused read nor fails, and the table shows every row of both probes.
#include "downloadfixture.h"

#include "support/sampleplant.h"
#include "tables/crosstab.h"
#include "tables/tablemodel.h"

#include <gtest/gtest.h>

using namespace tarsel;

namespace {

class ReadBesideDownload : public dltest::DownloadTest {};

TEST_F(ReadBesideDownload, TheTableReadInSlicesShowsEveryRowTheDownloadInItsWaitStored) {
    ASSERT_NO_FATAL_FAILURE(storeFirstBlock());

    // The recorder's clock was set back: its next block is dated before
    // every stored row.
    makeRing(2, 200, 3, 0, {{2, blockImage(5, 6, true)}, {3, blockImage(3, 6)}});
    viewer::GraphState st;
    st.plantData.plantId = dltest::kSerial;
    st.plantData.dataSource = viewer::DataSource::Ts1000;
    auto drawn = st.period.drawn();
    drawn.start = *db::parseDate("2024-05-01 00:00:00");
    drawn.end = *db::parseDate("2024-05-31 00:00:00");
    st.period.setDrawn(drawn);
    test::addRow(st, test::probeRow("Air", "probe0"));
    test::addRow(st, test::probeRow("Core", "probe1"));

    tables::TableSettings settings;
    settings.source = viewer::SampleSettings::fromState(st);
    settings.texts.decimal = ".";
    settings.pacing.sliceRows = 1;
    // A wait after every row and opening: the fifth comes once the first
    // rows of both probes were read.
    bool downloaded = false;
    int waits = 0;
    settings.pacing.wait = [&] {
        if (++waits == 5) {
            downloaded = true;
            bool automatic = false;
            dl_->DescargaIncremental(automatic);
            EXPECT_TRUE(dl_->lastRunOk());
        }
        return true;
    };
    const tables::TableBuild b = tables::buildTable(st, settings);
    ASSERT_TRUE(downloaded);
    ASSERT_EQ(b.status, tables::TableBuild::Status::Built) << b.error.toStdString();
    EXPECT_EQ(probeRows(0), 12);
    EXPECT_EQ(probeRows(1), 12);
    ASSERT_EQ(b.table.rowCount(), 12);
    ASSERT_EQ(b.table.columnCount(), 3);
    EXPECT_EQ(b.table.date(0).date(), QDate(2024, 5, 3));
    for (int r = 0; r < b.table.rowCount(); ++r)
        for (int c = 1; c < 3; ++c)
            EXPECT_FALSE(tables::cellText(b.table.cell(r, c), settings.texts).isEmpty()) << r << " " << c;
}

}  // namespace
