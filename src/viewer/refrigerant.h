#pragma once
// Refrigerant conversion: a pressure probe's "(*)" row shows the saturation
// temperature of the plant's refrigerant, looked up in the table
// <application folder>/gas/<gas>.ini, section CONVERSION: key "numdec"
// (1 or 2: steps of 0.1 or 0.01) and one key per pressure step from -1 to
// 39 ("-1", "-0.9", ..., "0.3", "39") holding the temperature.
#include "viewer/graphstate.h"

#include <QString>
#include <functional>
#include <optional>

namespace tarsel::viewer {

// The key of table index i for a scale of 10^numdec: (i - scale) / scale
// as its shortest decimal text with "." ("-1", "0.3", "0.29", "39").
QString gasStepKey(int index, int scale);

// CargaGas: loads the table of `gas` into the state (gasName, gasScale,
// gasOffset, gasTable), reading the file once. A missing file or a numdec
// below 1 leaves no table; a numdec above 2 shows "Error on CargaGas" and
// leaves no table. A step missing from the file holds 9999.
void CargaGas(GraphState& s, const QString& gas);

// Bar2Grados: the temperature of a pressure. 999999 and 999998 come back
// unchanged; no value (a gap) when no table is loaded or the pressure lies
// outside the loaded steps (a whole step or more below -1, above 39, the
// sentinel 32767). A pressure between two steps takes the lower one, its
// integer part taken toward zero, so one less than a step below -1 takes
// the -1 step.
std::optional<float> Bar2Grados(const GraphState& s, float pressure);
// The same conversion with its own copy of the loaded table, for a run that
// reads the state once and then works on what it took.
std::function<std::optional<float>(float)> gasConversion(const GraphState& s);

}  // namespace tarsel::viewer
