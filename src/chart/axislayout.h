#pragma once
// Where the Y axes of the analog frame stand across, from the widths of
// what each writes beside it: its value labels and its unit caption. Pure
// arithmetic on twips; the frame measures the texts and draws.
//
// The design's places hold for short labels: axis 0 500 twips in from the
// left, its labels centred 325 left of it and its caption 200 left of it;
// axis 1 at the right end of the time axis, each further axis 500 right of
// the one before, their labels centred 325 right and their captions 250
// right of the line, the last axis 600 in from the right. Where a text is
// wider, its axis makes room instead of letting it run into something:
// - a value label's near edge stays kLabelGap clear of its tick's end, on
//   every axis alike (the label column moves out as a whole);
// - a label column ends kLabelGap before the next axis line;
// - two unit captions stay kLabelGap apart;
// - labels and captions stay kEdgeGap inside the frame's rectangle.
#include "viewer/plotgeometry.h"

#include <array>

namespace tarsel::chart {

inline constexpr double kLabelGap = 90;
inline constexpr double kEdgeGap = 60;
// The design's offsets (twips from the axis line).
inline constexpr double kLeftCaptionOffset = 200, kRightCaptionOffset = 250, kAxisStep = 500;

// What an axis writes beside its line, in twips: its widest value label
// and its unit caption ("[unit]").
struct AxisTextWidths {
    double labelWidth = 0;
    double captionWidth = 0;
};

struct AxisPlacement {
    // From the rectangle's left edge to axis 0 (at least 500).
    double left = 0;
    // From the first right axis (the time axis' right end) to the
    // rectangle's right edge (at least the design's 600, 1100 or 1600).
    double right = 0;
    // Axis k + 1 stands step[k] right of axis k (k from 1).
    std::array<double, viewer::kMaxAxes> step{};
    // Centre of axis k's value labels from its line (left of axis 0,
    // right of the others): at least 325.
    std::array<double, viewer::kMaxAxes> labelOffset{};
};

// The placement of `drawn` axes (axis 0 always; 1 to 4) with the widths of
// their texts.
AxisPlacement placeAxes(int drawn, const std::array<AxisTextWidths, viewer::kMaxAxes>& texts);

}  // namespace tarsel::chart
