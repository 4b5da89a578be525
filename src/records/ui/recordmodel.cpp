/*
 * Table model holding the header titles and the rows of strings of a record grid. Each setter
 * resets the whole model, so views drop their state and read everything again. A row may be
 * shorter than the header: cell returns an empty string for missing positions.
 */
#include "records/ui/recordmodel.h"

namespace tarsel::records::ui {

void RecordModel::setHeaders(const QStringList& headers) {
    beginResetModel();
    headers_ = headers;
    endResetModel();
}

void RecordModel::setRows(QList<QStringList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A flat table: any valid parent has no children.
int RecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

int RecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
    // Only the display role carries text; every other role returns an empty variant.
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    return cell(index.row(), index.column());
}

QVariant RecordModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) return headers_.value(section);
    // Vertical header sections are numbered from 1.
    return section + 1;
}

}  // namespace tarsel::records::ui
