#pragma once
// The grid model of a record viewer: row 0 of the designed grid is the
// header, the rest the shown cells of each record.
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace tarsel::records::ui {

class RecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setHeaders(const QStringList& headers);
    void setRows(QList<QStringList> rows);
    const QList<QStringList>& rows() const { return rows_; }
    QString cell(int row, int col) const { return rows_.value(row).value(col); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

private:
    QStringList headers_;
    QList<QStringList> rows_;
};

}  // namespace tarsel::records::ui
