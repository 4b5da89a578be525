#pragma once
// Zoom mode and delete mode of the graph window without widgets: when the
// commands may run, what they save when they begin and what they give
// back when they end. The period tags are always written in their
// canonical form "yyyy/MM/dd HH:mm" from the saved period, never from a
// shown text.
#include "viewer/graphstate.h"

#include <QRect>

namespace tarsel { struct AppContext; }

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

// The close button (element 0, left click): back to the menu without a
// command line; the size toggle of a window started with a /GX geometry;
// else the end of the program (its last windows unloaded).
enum class BackAction { ToMenu, ToggleSize, EndProgram };
BackAction backAction(const AppContext& c, bool hasCommandLine);

// The size toggle of a window started with a /GX geometry (right button
// on the graph or the table, or the close button): Shift 0 switches
// between the full work area with the header bar and the /GX geometry
// without it; Shift 1 switches only the header bar; other Shift values and
// windows without /GX geometry do nothing.
enum class SizeToggle { None, Resized, HeaderSwitched };
SizeToggle toggleSize(WindowFlags& w, AppContext& c, int shift);
// The window's rectangle (twips) after a size toggle.
QRect toggledGeometry(const WindowFlags& w, const AppContext& c);

// Help mode (element 10): inverts the window's help mode; returns the new value.
bool toggleHelpMode(WindowFlags& w);

// The legend toggle (element 3): whether the coordinate legend must go to
// the graph area's top-left corner (its right edge lies beyond the area).
bool legendBeyondArea(int left, int width, int areaWidth);

// CargaFrameConfig: the settings frame's left, centred in the window.
int centredLeft(int windowWidth, int frameWidth);

}  // namespace tarsel::viewer
