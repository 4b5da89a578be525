#pragma once
// A graph state with a drawn frame (one day from 2024/03/01 00:00, axis 0
// "C" from 0 to 44, axis 1 "kWh" from 0 to 100) and probes whose rows are
// literal lists, for the curve painter's tests.
#include "chart/frame.h"
#include "chart/paintresult.h"
#include "chart/series.h"
#include "support/chartfixture.h"

#include <QDateTime>
#include <map>
#include <vector>

namespace tarsel::test {

inline qint64 secs(int day, int h, int m = 0, int s = 0) {
    return QDateTime(QDate(2024, 3, day), QTime(h, m, s), Qt::UTC).toSecsSinceEpoch();
}

inline chart::SeriesRow sample(qint64 when, double value, qint64 pf = 0) {
    chart::SeriesRow r;
    r.when = when;
    r.value = value;
    r.numeric = true;
    r.pf = pf;
    return r;
}

class VectorStream : public chart::RowStream {
public:
    explicit VectorStream(std::vector<chart::SeriesRow> rows) : rows_(std::move(rows)) {}
    bool next(chart::SeriesRow& row) override {
        if (i_ >= rows_.size()) return false;
        row = rows_[i_++];
        return true;
    }

private:
    std::vector<chart::SeriesRow> rows_;
    size_t i_ = 0;
};

struct SeriesFixture {
    viewer::GraphState st = oneDayOneAxis();
    std::map<int, std::vector<chart::SeriesRow>> rows;
    std::map<int, chart::RowOpen::Status> status;
    chart::SeriesInput in;

    SeriesFixture() {
        st.setAxisUnit(1, "kWh");
        st.setAxis(1, 0, 100, 10, st.axisTexts(1));
        st.setNumAxes(2);
        in.noDataText = "No data";
        in.open = [this](int row, const QDateTime&, const QDateTime&) {
            chart::RowOpen o;
            auto s = status.find(row);
            if (s != status.end() && s->second != chart::RowOpen::Ok) {
                o.status = s->second;
                o.error = "broken";
                return o;
            }
            o.stream = std::make_unique<VectorStream>(rows[row]);
            return o;
        };
    }
    int addProbe(const QString& name, const QString& unit, quint32 colour, const QString& tag = "probe0") {
        viewer::ProbeRow r;
        r.caption = name;
        r.unit = unit;
        r.colour = colour;
        r.tag = tag;
        st.probes.append(r);
        st.probes.setCount(int(st.probes.size()));
        return st.probes.count() - 1;
    }
    // Draws the frames on `plot` and `lanes` and then the series from the
    // state, and keeps what they drew in it as the screen's repaint does.
    chart::SeriesReport paint(chart::Surface& plot, chart::Surface& lanes, bool printing = false) {
        const chart::PaintInput input = chart::paintInput(st);
        chart::PaintResult r;
        r.units = {st.numAxes(), st.axisUnit()};
        r.frame = chart::plotArea(plot, input, 0, 0, plot.scaleWidth(), plot.scaleHeight());
        chart::plotArea2(lanes, r.frame.geometry, 0, 0, lanes.scaleWidth(), lanes.scaleHeight());
        r.series = chart::PintaTemperaturas(chart::DrawPass{plot, lanes, r.frame.geometry, printing}, input, in);
        chart::applyPaintResult(st, r);
        return r.series;
    }
};

}  // namespace tarsel::test
