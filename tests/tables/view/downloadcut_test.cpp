// The table read while an acquisition run of this process may be writing
// its plant (the decoder commits probe after probe): every recorder probe
// ends at the newest date all of the selected ones hold, so no row shows
// one probe's newest reading without the others. A read with no such run
// (none, another plant's, a note a killed run left in the lock file) is
// whole. A download run by another process is tested with the real
// programs (tests/acquisition/download/programs_test.cpp).
#include "platform/db.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/sampleplant.h"
#include "tables/crosstab.h"
#include "tables/tablemodel.h"
#include "viewer/samples.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

struct Fixture {
    SamplePlant plant;
    viewer::GraphState st;
    AppContext saved = ctx();
    Fixture() {
        ctx().gDataPath = plant.dataRoot();
        st.plantData.plantId = plant.plant();
        st.plantData.dataSource = viewer::DataSource::Ts1000;
        { auto drawn = st.period.drawn(); drawn.start = at("2024-03-01 00:00:00"); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = at("2024-03-02 00:00:00"); st.period.setDrawn(drawn); }
    }
    ~Fixture() {
        acquisition::release();
        ctx() = saved;
    }
    // probe0 at 10:00, 11:00 and 12:00; probe1, decoded after it, not yet at 12:00.
    void rows() {
        int k = 0;
        for (const char* d : {"2024-03-01 10:00:00", "2024-03-01 11:00:00", "2024-03-01 12:00:00"})
            plant.recorderRow("probe0", d, ++k);
        plant.recorderRow("probe1", "2024-03-01 10:00:00", 5);
        plant.recorderRow("probe1", "2024-03-01 11:00:00", 6);
        addRow(st, probeRow("Air", "probe0"));
        addRow(st, probeRow("Core", "probe1"));
    }
    // The table of the selected rows as "HH:mm|cell|cell, ...", its settings
    // made as the window makes them for each build.
    std::string table() {
        TableSettings settings;
        settings.source = viewer::SampleSettings::fromState(st);
        settings.texts.decimal = ".";
        const TableBuild b = buildTable(st, settings);
        EXPECT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        QStringList out;
        for (int r = 0; r < b.table.rowCount(); ++r) {
            QStringList cells{b.table.date(r).toString("HH:mm")};
            for (int c = 1; c < b.table.columnCount(); ++c) cells << cellText(b.table.cell(r, c), settings.texts);
            out << cells.join('|');
        }
        return out.join(", ").toStdString();
    }
};

TEST(DownloadCut, TableEndsWhereEverySelectedProbeHoldsRowsWhileTheRunWrites) {
    const char* whole = "10:00|1|5, 11:00|2|6, 12:00|3|";
    const char* cut = "10:00|1|5, 11:00|2|6";
    const struct {
        const char* name;
        std::function<void(const QString& plant, const QString& lockFile)> start;
        const char* rows;
    } cases[] = {
        {"nothing runs", [](const QString&, const QString&) {}, whole},
        {"a download of another plant",
         [](const QString&, const QString&) { ASSERT_TRUE(acquisition::tryAcquire("99999", "download")); }, whole},
        {"a note a killed run left (its process number now a living one's)",
         [](const QString& plant, const QString& lockFile) {
             QFile f(lockFile);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(("download\n" + plant + "\n" + QString::number(::getpid()) + "\n").toUtf8());
         },
         whole},
        {"a download of the plant",
         [](const QString& plant, const QString&) { ASSERT_TRUE(acquisition::tryAcquire(plant, "download")); }, cut},
        {"a connect whose plant is not known yet",
         [](const QString&, const QString&) { ASSERT_TRUE(acquisition::tryAcquire("", "connect")); }, cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.rows();
        c.start(f.plant.plant(), f.plant.dataRoot() + "/data/acquisition.lock");
        EXPECT_EQ(f.table(), c.rows);
    }
}

// The first block of a new plant: the probe decoded second holds no row
// yet, so nothing is read while the download runs.
TEST(DownloadCut, AProbeWithoutRowsYetLeavesNothingToRead) {
    Fixture f;
    f.rows();
    f.plant.recorderRow("probe2", "2024-03-01 10:00:00", 9);
    SamplePlant::exec(f.plant.folder() + "/probe2.mdb", "DELETE FROM data");
    addRow(f.st, probeRow("Wall", "probe2"));
    ASSERT_TRUE(acquisition::tryAcquire(f.plant.plant(), "download"));
    EXPECT_EQ(f.table(), "");
    acquisition::release();
    // Without the download the empty probe gets no column.
    EXPECT_EQ(f.table(), "10:00|1|5, 11:00|2|6, 12:00|3|");
}

}  // namespace
