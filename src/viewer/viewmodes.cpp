#include "viewer/viewmodes.h"

#include "viewer/windowtexts.h"

namespace tarsel::viewer {

ViewVisibility viewVisibility(const QString& viewMode) {
    const bool table = viewMode == kViewTable;
    ViewVisibility v;
    v.flxData = table;
    v.imgSaveGraphic = !table;
    v.Area = !table;
    v.Area2 = !table;
    v.imgGraphic = table;
    v.imgTable = !table;
    v.lblTopTable = viewSwitchCaption(table);
    return v;
}

ViewVisibility VerTabla(GraphState& state) {
    state.viewMode = kViewTable;
    return viewVisibility(state.viewMode);
}

ViewVisibility VerGrafico(GraphState& state) {
    state.viewMode = kViewGraphic;
    return viewVisibility(state.viewMode);
}

}  // namespace tarsel::viewer
