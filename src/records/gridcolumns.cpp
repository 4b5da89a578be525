#include "records/gridcolumns.h"

#include <algorithm>
#include <numeric>

namespace tarsel::records {
namespace {

int sum(const QList<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }

// Adds `amount` to `widths` in proportion to `shares`. A negative amount
// takes from no column more than its share. What rounding leaves goes to
// the last columns that can take it.
void spread(QList<int>& widths, const QList<int>& shares, int amount) {
    const long long total = std::accumulate(shares.begin(), shares.end(), 0LL);
    if (total <= 0 || amount == 0) return;
    QList<int> parts;
    int given = 0;
    for (int c = 0; c < widths.size(); ++c) {
        parts << int(amount * (long long)shares[c] / total);
        given += parts[c];
    }
    const int step = amount > 0 ? 1 : -1;
    for (int c = int(widths.size()) - 1; given != amount; c = c > 0 ? c - 1 : int(widths.size()) - 1) {
        if (shares[c] > 0 && (step > 0 || -parts[c] < shares[c])) {
            parts[c] += step;
            given += step;
        }
    }
    for (int c = 0; c < widths.size(); ++c) widths[c] += parts[c];
}

}  // namespace

QList<int> fitGridColumns(const QList<int>& designed, const QList<int>& needed, int room) {
    const int n = int(std::min(designed.size(), needed.size()));
    QList<int> want, least;
    for (int c = 0; c < n; ++c) {
        least << std::max(0, needed[c]);
        want << std::max(designed[c], least[c]);
    }
    const int wanted = sum(want);
    if (wanted <= room) {
        spread(want, want, room - wanted);
        return want;
    }
    if (sum(least) >= room) return least;
    QList<int> slack;
    for (int c = 0; c < n; ++c) slack << want[c] - least[c];
    spread(want, slack, room - wanted);
    return want;
}

}  // namespace tarsel::records
