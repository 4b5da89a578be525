/*
 * Draws a polyline with only a few lines per pixel column. segment() starts or extends a run,
 * add() keeps each column's first, lowest, highest and last points, flushColumn() sends them on in
 * the order they were met, put() draws from the last point sent, and endRun() closes the run.
 */
#include "chart/seriesreduce.h"

#include <cmath>

namespace tarsel::chart {

ColumnReducer::ColumnReducer(Surface& target, quint32 colour, double columnTwips)
    : t_(target), colour_(colour), column_(columnTwips > 0 ? columnTwips : 1) {
    columnOfX_ = long(std::floor(double(columnX_) / column_));
}

void ColumnReducer::segment(long x1, long y1, long x2, long y2, bool continues) {
    if (!continues || !inRun_) {
        endRun();
        inRun_ = true;
        add({x1, y1});
    }
    add({x2, y2});
}

void ColumnReducer::add(const Pt& p) {
    const long col = columnOf(p.x);
    // A point in a new column sends out the previous column first.
    if (haveColumn_ && col != col_) flushColumn();
    ++seq_;
    if (!haveColumn_) {
        haveColumn_ = true;
        col_ = col;
        first_ = low_ = high_ = last_ = p;
        lowSeq_ = highSeq_ = seq_;
        return;
    }
    // Y grows downward: the lowest value has the largest Y.
    if (p.y > low_.y) {
        low_ = p;
        lowSeq_ = seq_;
    }
    if (p.y < high_.y) {
        high_ = p;
        highSeq_ = seq_;
    }
    last_ = p;
}

void ColumnReducer::flushColumn() {
    if (!haveColumn_) return;
    put(first_);
    // Low and high go out in the order they were met, so a column that dips and then peaks keeps
    // that shape.
    if (lowSeq_ <= highSeq_) {
        put(low_);
        put(high_);
    } else {
        put(high_);
        put(low_);
    }
    put(last_);
    haveColumn_ = false;
}

void ColumnReducer::put(const Pt& p) {
    if (haveEmitted_) {
        // A point equal to the last one sent is dropped, drawing no zero-length line.
        if (p.x == emitted_.x && p.y == emitted_.y) return;
        t_.line(emitted_.x, emitted_.y, p.x, p.y, colour_);
        ++lines_;
        drewInRun_ = true;
    }
    haveEmitted_ = true;
    emitted_ = p;
}

void ColumnReducer::endRun() {
    if (!inRun_) return;
    flushColumn();
    // A run of one point (or of points that all coincide) shows as a dot,
    // as its zero-length segments would.
    if (!drewInRun_ && haveEmitted_) {
        t_.line(emitted_.x, emitted_.y, emitted_.x, emitted_.y, colour_);
        ++lines_;
    }
    inRun_ = false;
    // The next run then starts with no line from this run's last point.
    haveEmitted_ = false;
    drewInRun_ = false;
}

}  // namespace tarsel::chart
