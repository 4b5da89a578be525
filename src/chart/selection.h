#pragma once
// Probe selection and colours: a probe is selected by giving its swatch a
// colour (white = not selected). Clicks select and deselect, the colour is
// the first free one of the palette's candidates, the selection is kept as
// the selection string across rebuilds of the probe list and in view
// profiles, and the selected digital probes are numbered into lanes.
//
// The selection string is a run of records "name#@colour#@lane#@". It is
// read back record by record and names match exactly, so a probe named "0"
// or one whose name ends another's keeps its own colour.
#include "viewer/graphstate.h"
#include "viewer/samples.h"

#include <QString>
#include <array>

namespace tarsel::chart {

// The 84 swatches of the colour palette (0xBBGGRR). Swatches 0..23 show
// outside the laboratory variant; all 84 in it.
extern const std::array<quint32, 84> kPalette;
inline constexpr int kPaletteShort = 24;

// Where the selection looks for files: the sample reader's settings (the
// window's plant and data source, the data root, the supervisors' paths)
// and what the selection rules read beside them.
struct SelectionEnv : viewer::SampleSettings {
    QString type;                             // gType ("LAB")
    QString appPath;                          // the application folder (profile file)
    bool energyEnabled = true;
    // The state's plant and data source, the program's settings.
    static SelectionEnv fromState(const viewer::GraphState& state);
};

// The data file whose existence selects probe `row` ("" when the mode has
// none to test, Minaro). A name from a file that would leave its folder
// gives a path that does not exist.
QString probeDataFile(const SelectionEnv& env, const viewer::GraphState& st, int row);

// CalculaColor: in the laboratory variant the colours.ini colour of the
// name's first three characters when set; otherwise the first of the 96
// candidates (swatches 0..47, then each plus 1) that no probe row uses;
// 0x000070 when all are in use.
quint32 CalculaColor(const viewer::GraphState& st, const QString& name, const SelectionEnv& env);

// SaveSelectionToMemory: the selection string from the swatches.
void SaveSelectionToMemory(viewer::GraphState& st);
// GetSelectionFromMemory: every row takes the colour and lane of the first
// complete record with its exact name; rows without one end white.
void GetSelectionFromMemory(viewer::GraphState& st);
// CalculaPosicionesDigitales: lanes 0, 1, ... for the selected digital
// probes in list order ("digit" tags; in the Minaro mode tags beginning
// with "D").
void CalculaPosicionesDigitales(viewer::GraphState& st, viewer::DataSource source);

// What a click on a swatch did, for the window to show.
struct ColorClick {
    bool changed = false;        // a probe was selected or deselected
    bool missingFile = false;    // not selected: its data file is missing (GRAPHIC/202 shown)
    bool energyButtons = false;  // the energy buttons show (a selected energy probe)
};
// lblColor_Click: marks the view stale and the PF range open; unless the
// palette is open, selects probe `row` (when its data file exists) or
// deselects it, then saves the selection string and renumbers the lanes.
ColorClick lblColor_Click(viewer::GraphState& st, int row, const SelectionEnv& env, bool paletteOpen);
// lblColorLeyenda_Click: the legend swatch's Tag names the selector row.
ColorClick lblColorLeyenda_Click(viewer::GraphState& st, const QString& tag, const SelectionEnv& env,
                                 bool paletteOpen);

// paleta_Click: swatch `swatch` of the palette for probe `row` (selecting a
// white one without the file test); the laboratory variant stores the
// colour for the name's first three characters in colors.ini.
void paleta_Click(viewer::GraphState& st, int row, int swatch, const SelectionEnv& env);
// Recolour-all (Ctrl + click on a swatch): every row, in order, the first
// free candidate; nothing else follows.
void recolourAll(viewer::GraphState& st, const SelectionEnv& env);

// Where the palette opens for a swatch: left and top in window twips, kept
// inside the window at the bottom edge. Swatch and panel tops in millimetres.
struct PalettePlace {
    double left = 0, top = 0;
};
PalettePlace palettePlace(double swatchLeftMm, double swatchTopMm, double outerTopMm, double innerTopMm,
                          double paletteHeight, double windowHeight);

// The visibility flag (right click on a name while resources control is
// on): writes [VISIBILITY_PROBES] <caption>=1/0 to the plant's profile file
// and returns the new flag; false when the file can't be written.
bool writeVisibilityFlag(const SelectionEnv& env, const QString& caption, bool on);
// The view profile file of the plant.
QString profileFile(const SelectionEnv& env);

}  // namespace tarsel::chart
