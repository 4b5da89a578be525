// The selector's scroll maths and the removal of rows.
#include "probetestbase.h"
#include "support/proberowedit.h"
#include "viewer/probeselector.h"

namespace tarsel::test {
namespace {

// A list whose last row ends at `bottom` mm (its top plus the name height).
viewer::GraphState listEndingAt(double bottom, int rows = 3) {
    viewer::GraphState st;
    for (int i = 0; i < rows; ++i) st.probes.append(viewer::designRow());
    // Only the last row is moved: its top becomes `bottom` minus the name height, so its lower
    // edge lands exactly on `bottom`. For example, bottom 47 with the name height subtracted
    // places the row so that it ends 3 mm above a 50 mm outer box.
    test::changeRow(st.probes, st.probes.size() - 1, [&](viewer::ProbeRow& r) { r.topMm = bottom - viewer::kNameHeightMm; });
    st.probes.setCount(rows);
    return st;
}

TEST(SelectorScroll, SetUp) {
    struct Case {
        const char* what;
        double bottom, outer;
        bool bar;
        int maximum;
    };
    // Each case gives a list bottom and an outer height. The last two cases put the half-way value
    // on each side of an even number, so the maximum shows rounding half to even: 12.5 gives 12
    // and 13.5 gives 14.
    const Case cases[] = {
        {"ends 3 mm above the bottom", 50 - 3, 50, false, 0},
        {"fits exactly with the 1 mm margin", 49, 50, false, 0},
        {"10.5 mm too tall: 12.5 rounds to 12", 59.5 - 1 + 0, 49, true, 12},
        {"11.5 mm too tall: 13.5 rounds to 14", 60.5 - 1, 49, true, 14},
    };
    for (const Case& c : cases) {
        const auto st = listEndingAt(c.bottom);
        const auto setup = viewer::SetScrollBar(st, c.outer);
        EXPECT_TRUE(setup.apply) << c.what;
        EXPECT_EQ(setup.barVisible, c.bar) << c.what;
        // resetTop is expected exactly when no bar is shown, so a list that fits is put back at
        // its top.
        EXPECT_EQ(setup.resetTop, !c.bar) << c.what;
        EXPECT_EQ(setup.maximum, c.maximum) << c.what;
        // The step sizes do not depend on the case, so they carry no case text.
        EXPECT_EQ(setup.smallStep, 5);
        EXPECT_EQ(setup.largeStep, 5);
    }
    // A scroll value of 12 moves the inner list up by 12 mm, so its top sits at -12.
    EXPECT_EQ(viewer::innerTopForScroll(12), -12);
    viewer::GraphState empty;
    // A state with no rows gives apply false, so the bar is left as it was.
    EXPECT_FALSE(viewer::SetScrollBar(empty, 50).apply);
    EXPECT_EQ(viewer::roundHalfEven(12.5), 12);
    EXPECT_EQ(viewer::roundHalfEven(13.5), 14);
}

TEST(SelectorRows, RemovalKeepsRowZero) {
    // 2501 rows are made so the removal is checked on a long list, not only on a short one.
    auto st = listEndingAt(100, 2501);
    test::changeRow(st.probes, 0, [&](viewer::ProbeRow& r) { r.source = "dev01_02"; });
    test::changeRow(st.probes, 1, [&](viewer::ProbeRow& r) { r.source = "dev01_03"; });
    // After the removal only row 0 is left, with its source unchanged. count() may end at 0 or 1,
    // and the test accepts either.
    viewer::EliminaSelectorSondas(st);
    EXPECT_EQ(st.probes.size(), 1u);
    EXPECT_EQ(st.probes[0].source, "dev01_02");
    EXPECT_LE(st.probes.count(), 1);
}

}  // namespace
}  // namespace tarsel::test
