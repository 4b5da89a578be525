#include "chart/axislayout.h"

#include <algorithm>

namespace tarsel::chart {

namespace {
// The design's distances that the text widths may only widen.
constexpr double kDesignLeft = 500, kDesignLastRight = 600, kDesignLabelOffset = 325, kTick = 75;
}  // namespace

AxisPlacement placeAxes(int drawn, const std::array<AxisTextWidths, viewer::kMaxAxes>& texts) {
    drawn = std::clamp(drawn, 1, viewer::kMaxAxes);
    AxisPlacement p;
    for (int k = 0; k < drawn; ++k)
        p.labelOffset[k] = std::max(kDesignLabelOffset, kTick + kLabelGap + texts[k].labelWidth / 2);

    // Axis 0: its labels and its caption inside the rectangle.
    p.left = std::max({kDesignLeft, p.labelOffset[0] + texts[0].labelWidth / 2 + kEdgeGap,
                       kLeftCaptionOffset + texts[0].captionWidth / 2 + kEdgeGap});

    // The right axes, each as far from the next as its labels and the two
    // captions need; the last one's texts inside the rectangle.
    double right = 0;
    for (int k = 1; k < drawn; ++k) {
        const double labelsReach = p.labelOffset[k] + texts[k].labelWidth / 2;
        const double captionReach = kRightCaptionOffset + texts[k].captionWidth / 2;
        if (k + 1 < drawn) {
            const double captions = texts[k].captionWidth / 2 + kLabelGap + texts[k + 1].captionWidth / 2;
            p.step[k] = std::max({kAxisStep, labelsReach + kLabelGap, captions});
            right += p.step[k];
        } else {
            right += std::max(kDesignLastRight, std::max(labelsReach, captionReach) + kEdgeGap);
        }
    }
    p.right = drawn > 1 ? right : kDesignLastRight;
    return p;
}

}  // namespace tarsel::chart
