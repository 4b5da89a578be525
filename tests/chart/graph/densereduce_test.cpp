// A dense series read from a plant's probe file and painted as the window
// paints it, once with the per-pixel-column reduction and once segment by
// segment: every curve pixel of one picture lies within one pixel of a
// curve pixel of the other, and the same segments are counted.
#include "chart/graphpaint.h"
#include "chart/seriessource.h"
#include "support/appenv.h"
#include "support/sampleplant.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <cmath>
#include <gtest/gtest.h>

namespace tarsel::test {
namespace {

[[maybe_unused]] const bool env = addAppEnvironment("chart_graph_tests", AppKind::Gui);

// Curve pixels of `a` farther than one pixel from every curve pixel of `b`.
int pixelsFarFrom(const QImage& a, const QImage& b, QRgb colour) {
    int far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if ((a.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx)
                    near = b.valid(x + dx, y + dy) && (b.pixel(x + dx, y + dy) & 0xFFFFFF) == (colour & 0xFFFFFF);
            if (!near) ++far;
        }
    return far;
}

TEST(DenseSeries, TheReductionKeepsThePictureOfAPlantsProbe) {
    SamplePlant plant;
    plant.recorderRow("probe0", "2024-03-04 00:00:00", 20.0, 1);
    {
        // A day of 5-second samples, noisy, with a gap and a fault code.
        SQLite::Database db((plant.folder() + "/probe0.mdb").toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(db);
        SQLite::Statement ins(db, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
        const QDateTime start(QDate(2024, 3, 4), QTime(0, 0, 5), Qt::UTC);
        quint32 seed = 11;
        for (int i = 0; i < 17279; ++i) {
            if (i > 6000 && i < 6400) continue;
            seed = seed * 1103515245u + 12345u;
            const double v = i == 9000 ? 999999 : 22 + 10 * std::sin(i / 600.0) + double(seed % 1000) / 200.0;
            ins.bind(1, start.addSecs(5 * qint64(i)).toString("yyyy-MM-dd HH:mm:ss").toStdString());
            ins.bind(2, v);
            ins.bind(3, static_cast<int64_t>(2 + i));
            ins.exec();
            ins.reset();
        }
        t.commit();
    }
    viewer::GraphState st;
    addRow(st, probeRow("AIR", "probe0", "C", 0x0000FF));
    st.period.setFrom({st.period.from().text, "2024/03/04 00:00"});
    st.period.setTo({st.period.to().text, "2024/03/05 00:00"});
    st.resetAxes(0.f, 40.f, 5.f, {"0", "40", "5"});

    auto paint = [&](bool reduce) {
        chart::GraphPaintInput in;
        in.series = chart::sampleSeriesInput(st, plant.settings());
        in.series.reduce = reduce;
        in.message = [](const QString& m) { ADD_FAILURE() << m.toStdString(); };
        return chart::paintPictures(st, QSize(900, 420), QSize(900, 97), in);
    };
    const chart::GraphPictures full = paint(false), reduced = paint(true);
    ASSERT_EQ(full.result.series.probes.size(), 1u);
    EXPECT_EQ(full.result.series.probes[0].rows, 17280 - 399);
    EXPECT_EQ(full.result.series.probes[0].segments, reduced.result.series.probes[0].segments);
    EXPECT_GT(reduced.result.series.probes[0].segments, 16000);

    const QRgb red = qRgb(255, 0, 0);
    const QImage a = full.area->image(), b = reduced.area->image();
    int redPixels = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) redPixels += (a.pixel(x, y) & 0xFFFFFF) == (red & 0xFFFFFF);
    EXPECT_GT(redPixels, 2000);
    EXPECT_EQ(pixelsFarFrom(a, b, red), 0);
    EXPECT_EQ(pixelsFarFrom(b, a, red), 0);
}

}  // namespace
}  // namespace tarsel::test
