#pragma once
// The two views of the graph window, the graph and the table: which
// controls each shows, and the caption of the view switch button.
#include "viewer/graphstate.h"

#include <QString>

namespace tarsel::viewer {

struct ViewVisibility {
    bool flxData = false;         // the table grid
    bool Area = true;             // the graph surface
    bool Area2 = true;            // the digital strip under it
    bool imgSaveGraphic = true;   // the export button's picture, in both views
    bool imgGraphic = false;      // view switch picture: "to the graph"
    bool imgTable = true;         // view switch picture: "to the table"
    QString lblTopTable;          // view switch caption
    bool operator==(const ViewVisibility&) const = default;
};

// The view's name where it is written out: "GRAPHIC" or "TABLE".
QString viewModeName(ViewMode mode);

// The controls of a view.
ViewVisibility viewVisibility(ViewMode viewMode);

// VerTabla / VerGrafico on the state: record the view and return what the
// window shows. Neither reads nor paints data.
ViewVisibility VerTabla(GraphState& state);
ViewVisibility VerGrafico(GraphState& state);

}  // namespace tarsel::viewer
