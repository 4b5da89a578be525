#include "tables/ui/tablegrid.h"

#include <QHeaderView>
#include <QPointer>

namespace tarsel::tables {

TableGrid::TableGrid(TableView& view, QWidget* parent) : QTableView(parent), model_(new TableModel(view, this)) {
    setObjectName(QStringLiteral("flxData"));
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // The view outlives the grid (the window is made again at each opening).
    QPointer<TableGrid> self(this);
    view.changed = [self] {
        if (self) self->refresh();
    };
    AnchoTabla();
}

void TableGrid::refresh() {
    model_->reload();
    AnchoTabla();
}

void TableGrid::AnchoTabla() {
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, TableModel::columnWidthTwips(c) / kTwipsPerPixel);
}

}  // namespace tarsel::tables
