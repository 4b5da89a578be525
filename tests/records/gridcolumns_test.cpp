// The record grids' column widths in the room their window gives them.
#include "records/gridcolumns.h"

#include <gtest/gtest.h>
#include <numeric>

namespace tarsel::records {
namespace {

int total(const QList<int>& w) { return std::accumulate(w.begin(), w.end(), 0); }

TEST(GridColumns, ColumnsFillTheRoomAndNeverCutATextThatFits) {
    const QList<int> designed{113, 100, 167, 120, 120};  // the audit trail's 1700 ... 1800 twips
    struct Case {
        QList<int> needed;
        int room;
        QList<int> expected;  // empty: only the rules below are checked
    } cases[] = {
        // Room to spare: shared out in proportion, the whole room used.
        {{60, 40, 90, 60, 60}, 1240, {226, 200, 334, 240, 240}},
        // The texts need more than designed and the room holds them.
        {{139, 40, 90, 139, 139}, 1100, {}},
        // Too narrow for the designed widths: the columns with room to
        // spare give way, down to their texts.
        {{139, 40, 90, 139, 139}, 600, {}},
        // Too narrow even for the texts: the texts' widths (the grid scrolls).
        {{139, 40, 90, 139, 139}, 500, {139, 40, 90, 139, 139}},
        // Exactly the designed widths.
        {{10, 10, 10, 10, 10}, 620, {113, 100, 167, 120, 120}},
    };
    for (const Case& c : cases) {
        const QList<int> w = fitGridColumns(designed, c.needed, c.room);
        ASSERT_EQ(w.size(), 5) << c.room;
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(w, c.expected) << c.room;
        }
        for (int i = 0; i < 5; ++i) EXPECT_GE(w[i], c.needed[i]) << c.room << " column " << i;
        if (total(c.needed) <= c.room) {
            EXPECT_EQ(total(w), c.room) << c.room;
        }
    }
}

}  // namespace
}  // namespace tarsel::records
