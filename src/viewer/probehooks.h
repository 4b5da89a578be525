#pragma once
// Plugs the probe model into the graph window's load: the refrigerant
// table, the configuration periods and the probe lists of every data
// source, read from the application context's folders.
#include "viewer/graphviewer.h"

namespace tarsel::viewer {

void installProbeModel(LoadHooks& hooks);

}  // namespace tarsel::viewer
