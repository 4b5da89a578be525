#pragma once
// Drawing a dense polyline through a per-pixel-column reduction: of each
// continuous run, only the first, lowest, highest and last point that fall
// into one device pixel column are kept, in the order they came, and joined
// by lines. Every pixel the full polyline would cover lies within one pixel
// of the reduced one, and a year of one-minute samples on a screen-wide
// plot costs a few thousand lines instead of half a million.
#include "chart/surface.h"

#include <cmath>
#include <cstdint>

namespace tarsel::chart {

class ColumnReducer {
public:
    // Lines go to `target` in `colour` with the target's current pen;
    // `columnTwips` is the width of one device pixel.
    ColumnReducer(Surface& target, quint32 colour, double columnTwips);
    ~ColumnReducer() { endRun(); }

    // A segment of the polyline. `continues`: it starts where the previous
    // segment ended (the same run); otherwise a new run begins.
    void segment(long x1, long y1, long x2, long y2, bool continues);
    // The next segment of the current run (inRun()), from where the last
    // one ended: segment(..., x, y, true) without its start.
    void lineTo(long x, long y) { add({x, y}); }
    bool inRun() const { return inRun_; }
    // Ends the current run (a segment that is not drawn breaks it).
    void endRun();
    // Lines drawn so far.
    long linesDrawn() const { return lines_; }

private:
    struct Pt {
        long x = 0, y = 0;
    };
    void add(const Pt& p);
    long columnOf(long x) {
        // Dense rows share their X: the column of the last X is kept.
        if (x != columnX_) {
            columnX_ = x;
            columnOfX_ = long(std::floor(double(x) / column_));
        }
        return columnOfX_;
    }
    void flushColumn();
    void put(const Pt& p);

    Surface& t_;
    quint32 colour_;
    double column_;
    bool inRun_ = false;
    bool haveColumn_ = false;
    long col_ = 0;
    long columnX_ = 0, columnOfX_ = 0;  // the last X asked and its column
    Pt first_, low_, high_, last_;
    std::int64_t lowSeq_ = 0, highSeq_ = 0, seq_ = 0;
    bool haveEmitted_ = false;
    bool drewInRun_ = false;
    Pt emitted_;
    long lines_ = 0;
};

}  // namespace tarsel::chart
