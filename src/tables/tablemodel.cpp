/*
 * Adapts the TableView's current crosstab to Qt's item-model interface. Counts, cell texts and
 * header captions are read from the view on every call; only the system date and time separators,
 * taken at construction, are kept. Column 0 holds each row's date formatted with those separators,
 * and the other columns hold the crosstab cells as right-aligned text. reload() signals views to
 * re-query after the view's table changes.
 */
#include "tables/tablemodel.h"

namespace tarsel::tables {

TableModel::TableModel(const TableView& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {
    dates_.date = viewcsv::systemDateSeparator();
    dates_.time = viewcsv::systemTimeSeparator();
}

int TableModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children, and before any table exists there are no rows.
    if (parent.isValid() || !view_.hasTable()) return 0;
    return view_.table().rowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // With no table, one column remains so the header can still show the date caption.
    return view_.hasTable() ? view_.table().columnCount() : 1;
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !view_.hasTable()) return {};
    const CrossTab& t = view_.table();
    // Indices outside the current table give an empty value rather than reaching CrossTab.
    if (index.row() >= t.rowCount() || index.column() >= t.columnCount()) return {};
    if (role == Qt::DisplayRole) {
        if (index.column() == 0) return viewcsv::fieldText(viewcsv::Field::dateOf(t.date(index.row())), dates_);
        return cellText(t.cell(index.row(), index.column()), view_.texts());
    }
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QString TableModel::header(int column) const {
    if (!view_.hasTable()) return column == 0 ? view_.texts().dateHeader : QString();
    const CrossTab& t = view_.table();
    // An empty table puts its explanation in column 0's caption: the read-failure text when the
    // last build failed, otherwise the no-data text.
    if (column == 0 && t.rowCount() == 0) return view_.readFailed() ? view_.texts().readFailed : view_.texts().noData;
    if (column == 0) return t.headers().value(0);
    return t.headers().value(column);
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) return header(section);
    if (role == Qt::TextAlignmentRole && section > 0) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

// The data already lives in the view, so an empty reset pair is enough to make attached views drop
// their indices and re-read counts and texts.
void TableModel::reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace tarsel::tables
