#pragma once
// A grid as the print service and the table windows see it: row 0 holds the
// column captions, rows 1 to lastRow() the data, and every column has a
// width in twips (used as its printed width). Data only; windows show it in
// a table widget of their own.
#include <QList>
#include <QString>
#include <QStringList>

namespace tarsel {

class Grid {
public:
    // Adds a column; returns its index.
    int addColumn(const QString& caption, int widthTwips) {
        captions_ << caption;
        widths_ << widthTwips;
        return int(captions_.size()) - 1;
    }
    // Adds a data row; missing cells read as "", extra ones are kept but
    // never shown.
    void addRow(const QStringList& cells) { rows_ << cells; }
    void clearRows() { rows_.clear(); }

    int columnCount() const { return int(captions_.size()); }
    // Index of the last data row (0 when there are only the captions).
    int lastRow() const { return int(rows_.size()); }
    // Row 0: the caption; rows 1..lastRow(): data. "" outside the grid.
    QString text(int row, int col) const {
        if (col < 0 || col >= columnCount()) return {};
        if (row == 0) return captions_[col];
        if (row < 1 || row > lastRow()) return {};
        return rows_[row - 1].value(col);
    }
    // Width in twips; 0 outside the grid, never negative.
    int colWidth(int col) const {
        return col >= 0 && col < columnCount() ? qMax(0, widths_[col]) : 0;
    }
    void setColWidth(int col, int widthTwips) {
        if (col >= 0 && col < columnCount()) widths_[col] = widthTwips;
    }

private:
    QStringList captions_;
    QList<int> widths_;
    QList<QStringList> rows_;
};

}  // namespace tarsel
