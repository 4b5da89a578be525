#pragma once
// The table grid flxData: a QTableView on the lazy TableModel, laid out by
// AnchoTabla. It follows the view's rebuilds (one grid per view: the last
// one made takes the view's change notice).
#include "tables/tablemodel.h"

#include <QTableView>

namespace tarsel::tables {

class TableGrid : public QTableView {
    Q_OBJECT
public:
    TableGrid(TableView& view, QWidget* parent = nullptr);
    TableModel& tableModel() { return *model_; }
    // The table was rebuilt: reload the model and lay the columns out.
    void refresh();
    // AnchoTabla: the date column 2100 twips, probe columns 1400 twips.
    void AnchoTabla();

private:
    TableModel* model_;
};

}  // namespace tarsel::tables
