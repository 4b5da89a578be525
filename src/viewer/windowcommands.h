#pragma once
// Zoom mode and delete mode of the graph window without widgets: when the
// commands may run, what they save when they begin and what they give
// back when they end. The period tags are always written in their
// canonical form "yyyy/MM/dd HH:mm" from the saved period, never from a
// shown text.
#include "viewer/graphstate.h"

namespace tarsel::viewer {

// Zoom (button 7) runs only while delete mode is off and the table is hidden;
// delete mode (button 12) only while deleting is allowed and zoom mode is off.
bool zoomAllowed(const GraphState& st, bool tableShown);
bool deleteAllowed(const GraphState& st, bool allowDelete);

// Saves the period tags and the four axes' boxes (their numbers also
// become the axis values).
void saveView(GraphState& st);

// Zoom: toggles zoom mode. Turning off gives back the period and the four
// axes saved when it began. Returns the new mode.
bool Zoom(GraphState& st);

// AskDeleteData: toggles delete mode (turning on saves the view; turning
// off leaves the boxes as they are). Returns the new mode.
bool AskDeleteData(GraphState& st);

// The end of a delete drag (deleted, refused or too short): delete mode
// off, no zoom, the period tags back from the saved period.
void endDeleteMode(GraphState& st);

}  // namespace tarsel::viewer
