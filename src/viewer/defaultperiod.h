#pragma once
// The default period: the period and quick selection on screen when the
// user last went back to the main menu, kept in default.ini [DEFAULT]
// (TableFrom, TableTo, QuickSel) and offered at the next opening.
#include "viewer/graphviewer.h"

namespace tarsel::viewer {

// GetDefault: the two period boxes from TableFrom and TableTo (now minus a
// day and now when missing or not a date), then every quick-selection
// entry whose first character is QuickSel applied in list order, the
// last one winning.
void GetDefault(GraphViewer& v);
// SaveDefault: the two tags and the first character of the quick-selection
// text. False when default.ini could not be written.
bool SaveDefault(const GraphState& s);

}  // namespace tarsel::viewer
