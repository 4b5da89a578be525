// The curves on a printed page: the graph page written to a PDF file with
// the curve painter, rendered by pdftoppm, has the probe's colour inside
// the plot area (skipped when poppler-utils is missing).
#include "chart/graphprint.h"
#include "support/proberowedit.h"
#include "chart/surface_printer.h"
#include "shell/context.h"
#include "support/chartfixture.h"
#include "support/guiapp.h"
#include "support/printcheck.h"
#include "support/testenv.h"

#include <QImage>
#include <gtest/gtest.h>

namespace tarsel::chart {
namespace {

class Rows : public RowStream {
public:
    explicit Rows(std::vector<SeriesRow> rows) : rows_(std::move(rows)) {}
    bool next(SeriesRow& r) override {
        if (i_ >= rows_.size()) return false;
        r = rows_[i_++];
        return true;
    }

private:
    std::vector<SeriesRow> rows_;
    size_t i_ = 0;
};

TEST(PrintedCurves, TheProbesColourStandsInsideThePlotArea) {
    test::ensureGuiApp();
    if (!test::hasPoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    test::TempAppDir app;
    const AppContext saved = ctx();
    ctx().gMode = QStringLiteral("TS1000");
    ctx().gType.clear();
    ctx().gPlantId = QStringLiteral("P1");

    viewer::GraphState st = test::oneDayOneAxis();
    viewer::ProbeRow probe;
    probe.caption = QStringLiteral("Air");
    probe.tag = QStringLiteral("probe1");
    probe.unit = QStringLiteral("C");
    probe.colour = kRed;
    st.probes.setRows(viewer::ProbeList::Rows{probe});
    st.probes.setCount(1);

    SeriesInput in;
    in.open = [](int, const QDateTime& from, const QDateTime&) {
        std::vector<SeriesRow> rows;
        const qint64 start = from.toSecsSinceEpoch();
        for (int h = 0; h <= 24; ++h) rows.push_back(SeriesRow{start + h * 3600, 10.0 + h, true, h});
        RowOpen o;
        o.stream = std::make_unique<Rows>(rows);
        return o;
    };

    const QString pdf = app.path() + "/graph.pdf";
    auto page = PrinterSurface::pdf(pdf, QPageLayout::Landscape);
    ASSERT_TRUE(printGraphOn(*page, st, seriesCurves(in)));
    ASSERT_TRUE(page->end());
    const QImage img = test::renderPdfPage(pdf, 1, app.path());
    ASSERT_FALSE(img.isNull());
    const auto [red, outside] = test::redPixels(img, test::printedPlotFrame(app.path()));
    ctx() = saved;
    EXPECT_GT(red, 200);
    // The legend's swatch (15 x 15 pixels) is the only red outside the plot.
    EXPECT_LE(outside, 16 * 16);
}

}  // namespace
}  // namespace tarsel::chart
