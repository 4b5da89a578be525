#include "tables/tablehooks.h"

#include "tables/tableexport.h"
#include "viewer/graphviewer.h"

#include <QApplication>
#include <QWidget>

namespace tarsel::tables {

TableView& processTableView() {
    static TableView view(viewer::graphViewer().state);
    return view;
}

void installTableView() {
    viewer::GraphViewer& v = viewer::graphViewer();
    v.hooks.PintaTabla = [](viewer::GraphState& st) {
        // A build that failed or found no Minaro database leaves the last
        // table; the table stays due, so the next showing or export tries
        // again.
        if (!processTableView().PintaTabla()) st.tableStale = true;
    };
    v.commands.ExportTable = [](viewer::GraphState&) { ExportTable(processTableView(), QApplication::activeWindow()); };
    if (!v.commands.ExportGraphic) v.commands.ExportGraphic = [](viewer::GraphState&) { ExportGraphic(); };
}

}  // namespace tarsel::tables
