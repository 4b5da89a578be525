#pragma once
// The plant and data source the program's shell hands the graph window at
// each load: the context's current plant and mode (as src/main.cpp does).
#include "shell/context.h"
#include "viewer/viewerload.h"

namespace tarsel::test {

inline viewer::LoadPlant shellPlant() {
    const AppContext& c = ctx();
    return {c.gPlantId, viewer::dataSourceOf(c.gMode)};
}

}  // namespace tarsel::test
