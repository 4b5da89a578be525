#pragma once
// The default period: the period and quick selection on screen when the
// user last went back to the main menu, kept in default.ini [DEFAULT]
// (TableFrom, TableTo, QuickSel) and offered at the next opening.
#include "viewer/graphstate.h"

#include <QStringList>

namespace tarsel::viewer {

// GetDefault: the two period boxes from TableFrom and TableTo (now minus a
// day and now when missing or not a date). Returns every quick-selection
// entry whose first character is QuickSel, in list order: the graph
// window's controller applies each, the last one winning.
QStringList GetDefault(GraphState& s);
// SaveDefault: the start's tag, the end the box shows (for an end widened
// to whole days its 23:59, not the hidden midnight after it) and the first
// character of the quick-selection text. False when default.ini could not
// be written.
bool SaveDefault(const GraphState& s);

}  // namespace tarsel::viewer
