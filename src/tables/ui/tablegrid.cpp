#include "tables/ui/tablegrid.h"

#include <QHeaderView>

namespace tarsel::tables {

TableGrid::TableGrid(TableView& view, QWidget* parent) : QTableView(parent), model_(new TableModel(view, this)) {
    setObjectName(QStringLiteral("flxData"));
    setModel(model_);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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
