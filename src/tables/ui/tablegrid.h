#pragma once
// The table grid flxData: a QTableView on the lazy TableModel, laid out by
// AnchoTabla. It follows the view's rebuilds (one grid per view: the last
// one made takes the view's change notice). The date column stays in view
// when the grid is scrolled to the right: a second view of the same model,
// showing only that column, lies over the grid's left edge and scrolls
// up and down with it.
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
    // AnchoTabla: the date column 2100 twips (wider when its caption needs
    // it), probe columns 1400 twips.
    void AnchoTabla();
    // The view that keeps the date column in place.
    QTableView* dateColumn() const { return dates_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeDateColumn();
    TableModel* model_;
    QTableView* dates_;
};

}  // namespace tarsel::tables
