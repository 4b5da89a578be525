#pragma once
// The probe selector's logic without widgets: the rebuild that every change
// of configuration period, period or search text runs (`GUIProbes`), the
// removal before a Minaro rebuild, the scroll maths and the search key.
// The selector panel widget shows the rows and applies the scroll set-up.
#include "viewer/proberows.h"
#include "viewer/probesources.h"

namespace tarsel::viewer {

// GUIProbes: when networkText holds a date, rebuilds the rows for the mode
// (the recorder's config.mdb, or the Minaro list after removing rows above
// 0), then runs hooks.afterBuild. No rebuild, and no message, when the box
// holds no date, in the ZHQ and WNC modes (their list is built once at
// load) or when the plant has no config.mdb. One message lists rows left
// out, unless the state's last one named the same rows. Returns whether a
// list was built.
bool GUIProbes(GraphState& s, const ProbeSources& src, const ProbeListHooks& hooks = {});

// txtNetwork_Click: the chosen entry becomes the box's text; the rows are
// rebuilt for it.
bool txtNetwork_Click(GraphState& s, const ProbeSources& src, const QString& entry,
                      const ProbeListHooks& hooks = {});

// EliminaSelectorSondas: removes every row above row 0.
void EliminaSelectorSondas(GraphState& s);

// The nearest whole number, a half going to the even one (10.5 + 2 -> 12).
int roundHalfEven(double v);

// The scroll set-up of the selector (SetScrollBar), millimetres.
struct ScrollSetup {
    bool apply = false;       // false with no rows: nothing changes
    double innerHeight = 0;   // bottom of the last row + 1 mm
    bool barVisible = false;  // the list is taller than the window onto it
    bool resetTop = false;    // the list fits: the inner panel goes to 0, 0
    int maximum = 0, smallStep = 5, largeStep = 5;
};
ScrollSetup SetScrollBar(const GraphState& s, double outerHeightMm);
// The same for rows `probes`, of which 0..numProbes-1 form the list.
ScrollSetup SetScrollBar(const std::vector<ProbeRow>& probes, int numProbes, double outerHeightMm);
// vbar_Change / vbar_Scroll: the inner panel's Top for a scroll value.
inline int innerTopForScroll(int value) { return -qint16(value); }

// txtSearch_KeyPress: Enter (13) rebuilds the list with the search text
// and returns 0 (the key is taken); other keys come back unchanged.
int txtSearch_KeyPress(GraphState& s, const ProbeSources& src, int keyAscii, const ProbeListHooks& hooks = {});

}  // namespace tarsel::viewer
