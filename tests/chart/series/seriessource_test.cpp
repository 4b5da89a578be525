// The curve painter reading real probe files through the sample reader:
// period and PF limits, a missing probe file skipped with the others drawn,
// ZHQ/WNC states as gaps, a missing Minaro database ending the painting.
#include "chart/seriessource.h"
#include "platform/db.h"
#include "chart/surface_recording.h"
#include "seriesfixture.h"
#include "support/sampleplant.h"

#include <gtest/gtest.h>

namespace {

using namespace tarsel;
using tarsel::test::SamplePlant;
using tarsel::test::SeriesFixture;

struct Painted {
    chart::RecordingSurface plot{15000, 6000}, lanes{15000, 600};
};

TEST(SeriesFromFiles, RecorderFilesWithPeriodAndPfLimitsAndAMissingFile) {
    SamplePlant plant;
    plant.recorderRow("probe0", "2024-02-29 23:59:00", 1.0, 5);  // before the period
    plant.recorderRow("probe0", "2024-03-01 06:00:00", 2.0, 10);  // under the PF limit
    plant.recorderRow("probe0", "2024-03-01 07:00:00", 3.0, 20);
    plant.recorderRow("probe0", "2024-03-01 08:00:00", 4.0, 30);
    plant.recorderRow("probe2", "2024-03-01 07:30:00", 9.0, 25);
    SeriesFixture f;
    f.addProbe("Room", "C", 0xFF, "probe0");
    f.addProbe("Gone", "C", 0xFF00, "probe1");
    f.addProbe("Hall", "C", 0xFF0000, "probe2");
    f.st.period.setPf(15, f.st.period.pfTo());
    f.in.open = chart::sampleOpener(f.st, plant.settings());
    Painted p;
    const chart::SeriesReport r = f.paint(p.plot, p.lanes);
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.missingFiles, QStringList{"Gone"});
    ASSERT_EQ(r.probes.size(), 3u);
    EXPECT_EQ(r.probes[0].rows, 2);
    EXPECT_EQ(r.probes[1].rows, 0);
    EXPECT_EQ(r.probes[2].rows, 1);
    EXPECT_EQ(r.pf, (viewer::PfRange{20, 30}));
}

TEST(SeriesFromFiles, SupervisionSources) {
    {   // ZHQ: a state of 3 or more is a gap, its row still read.
        SamplePlant plant;
        const auto settings = plant.settings("ZHQ");
        const QString file = plant.zhqFile(settings.clientPath, "dev7");
        plant.recRow(file, "2024-03-01", "10:00:00", 2, 2.0, 0);
        plant.recRow(file, "2024-03-01", "10:01:00", 2, 5.0, 3);
        plant.recRow(file, "2024-03-01", "10:02:00", 2, 4.0, 0);
        SeriesFixture f;
        f.in.source = viewer::DataSource::Zhq;
        test::addRow(f.st, test::probeRow("Return air", "A"), "dev7", "2");
        auto open = chart::sampleOpener(f.st, settings);
        const QDateTime day(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
        chart::RowOpen o = open(0, day, day.addDays(1));
        ASSERT_EQ(o.status, chart::RowOpen::Ok) << o.error.toStdString();
        std::vector<bool> bad;
        chart::SeriesRow row;
        while (o.stream->next(row)) bad.push_back(row.badState);
        EXPECT_EQ(bad, (std::vector<bool>{false, true, false}));
    }
    {   // Minaro without data.mdb: the painting ends.
        SamplePlant plant;
        SeriesFixture f;
        f.in.source = viewer::DataSource::Minaro;
        test::addRow(f.st, test::probeRow("Cold room", "A", "C", 0xFF), "Cold room", "0");
        f.in.open = chart::sampleOpener(f.st, plant.settings("MINARO"));
        Painted p;
        EXPECT_TRUE(f.paint(p.plot, p.lanes).sourceMissing);
    }
}

TEST(SeriesFromFiles, ARefusedTagFailsThePainting) {
    SamplePlant plant;
    SeriesFixture f;
    f.addProbe("Bad", "C", 0xFF, "../config");
    f.in.open = chart::sampleOpener(f.st, plant.settings());
    Painted p;
    EXPECT_FALSE(f.paint(p.plot, p.lanes).error.isEmpty());
}

// A painting read in slices (each source released at every wait, the
// rows read many at a time) draws exactly what the painting in one piece
// draws, wherever the waits fall: within a batch of rows, at its end, or
// never; with repeated times, an invalid value and a gap in the rows.
TEST(SeriesFromFiles, SlicesDrawWhatOnePieceDraws) {
    SamplePlant plant;
    const QDateTime start(QDate(2024, 3, 1), QTime(6, 0), Qt::UTC);
    for (int m = 0; m < 300; ++m) {
        if (m >= 200 && m < 215) continue;  // a gap
        const QString date = db::formatDate(start.addSecs(60LL * (m - m % 3 / 2)));  // some times twice
        plant.recorderRow("probe0", date, m == 120 ? 999999.0 : 10 + (m * 7 % 23) / 2.0, m + 1);
        if (m % 4 == 0) plant.recorderRow("digit1", date, m % 8 == 0 ? 1 : 0, 0);
    }
    auto paint = [&](long sliceRows, int* waits) {
        SeriesFixture f;
        f.addProbe("Room", "C", 0xFF, "probe0");
        const int door = f.addProbe("Door", "D", 0xFF00, "digit1");
        f.st.probes.setLaneTag(door, "0");
        f.in.open = chart::sampleOpener(f.st, plant.settings());
        if (sliceRows > 0) {
            f.in.pacing.sliceRows = sliceRows;
            f.in.pacing.wait = [waits] {
                ++*waits;
                EXPECT_EQ(db::openCount(), 0) << "no file open during a wait";
                return true;
            };
        }
        Painted p;
        const chart::SeriesReport r = f.paint(p.plot, p.lanes);
        QStringList out = p.plot.lines() + p.lanes.lines();
        for (const auto& probe : r.probes) out << QStringLiteral("rows %1 segments %2").arg(probe.rows).arg(probe.segments);
        return out << QStringLiteral("pf %1 %2").arg(r.pf.lowest).arg(r.pf.highest);
    };
    int none = 0;
    const QStringList whole = paint(0, &none);
    ASSERT_EQ(whole.filter("rows"), (QStringList{"rows 285 segments 282", "rows 71 segments 70"}));
    for (const long slice : {1L, 7L, 127L, 128L, 129L}) {
        SCOPED_TRACE(slice);
        int waits = 0;
        EXPECT_EQ(paint(slice, &waits), whole);
        EXPECT_GE(waits, int(356 / slice) - 1);
    }
}

}  // namespace
