#include "viewer/viewmodes.h"

#include "viewer/windowtexts.h"

namespace tarsel::viewer {

QString viewModeName(ViewMode mode) {
    return mode == ViewMode::Table ? QStringLiteral("TABLE") : QStringLiteral("GRAPHIC");
}

ViewVisibility viewVisibility(ViewMode viewMode) {
    const bool table = viewMode == ViewMode::Table;
    ViewVisibility v;
    v.flxData = table;
    // The export command works in both views (the table's CSV, the graph's
    // picture): its icon stays.
    v.imgSaveGraphic = true;
    v.Area = !table;
    v.Area2 = !table;
    v.imgGraphic = table;
    v.imgTable = !table;
    v.lblTopTable = viewSwitchCaption(table);
    return v;
}

ViewVisibility VerTabla(GraphState& state) {
    state.viewMode = ViewMode::Table;
    return viewVisibility(state.viewMode);
}

ViewVisibility VerGrafico(GraphState& state) {
    state.viewMode = ViewMode::Graphic;
    return viewVisibility(state.viewMode);
}

}  // namespace tarsel::viewer
