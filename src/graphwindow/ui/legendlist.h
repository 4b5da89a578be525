#pragma once
// The probe legend list `leyendaSondas` in the side panel: one row per
// selected probe (type box, name, colour swatch), copies of the design's
// row 0, rebuilt from the chart's legend rows; the panel's height follows
// its rows, but never past the side panel's bottom; a unit box shrinks its
// font until its unit fits. The legend and
// selection buttons switch the side panel between the list and the probe
// selector. A swatch click reports the swatch's Tag (the selector row).
#include "chart/legend.h"
#include "graphwindow/ui/graphcontrols.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <vector>

namespace tarsel::viewer::ui {

class LegendList : public QObject {
    Q_OBJECT
public:
    LegendList(const GraphControls& c, QObject* parent = nullptr);

    // PintaLeyenda on the widgets: rows 0..n-1 show `rows`; rows above stay
    // hidden with their last contents; the height fits the rows (none:
    // unchanged).
    void PintaLeyenda(const std::vector<chart::LegendRow>& rows);
    // btnLeyenda_Click: the list takes the selector's rectangle and shows.
    void btnLeyenda_Click();
    // btnSeleccion_Click: the selector shows again, the list hides.
    void btnSeleccion_Click();

    QLabel* lblTipoLeyenda(int n) const;
    QLabel* lblSondaLeyenda(int n) const;
    QLabel* lblColorLeyenda(int n) const;
    int loadedRows() const { return int(rows_.size()); }

signals:
    // lblColorLeyenda_Click: the Tag of the clicked swatch.
    void swatchClicked(const QString& tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QPointer<QLabel> tipo, sonda, color;
    };
    // Rows 0..count-1: each unit box in a font in which its unit fits.
    void fitUnits(int count);

    const GraphControls& c_;
    std::vector<Row> rows_;
    QFont unitFont_;  // the design's unit font (bold)
};

}  // namespace tarsel::viewer::ui
