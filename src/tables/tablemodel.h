#pragma once
// The table view's grid model: a lazy view of the crosstab (texts are
// made only for the cells the grid paints), the header row, and the
// column layout (date column 2100 twips wide, probe columns 1400 twips,
// right-aligned, headers centred).
#include "tables/tableview.h"
#include "tables/viewcsv.h"

#include <QAbstractTableModel>

namespace tarsel::tables {

inline constexpr int kDateColumnTwips = 2100;
inline constexpr int kProbeColumnTwips = 1400;
inline constexpr int kTwipsPerPixel = 15;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(const TableView& view, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The table was rebuilt: the grid shows the new one.
    void reload();
    // The header of column 0 (GRAPHIC/35, GRAPHIC/36 for an empty table).
    QString header(int column) const;
    // AnchoTabla's column width, in twips.
    static int columnWidthTwips(int column) { return column == 0 ? kDateColumnTwips : kProbeColumnTwips; }

private:
    const TableView& view_;
    viewcsv::Separators dates_;
};

}  // namespace tarsel::tables
