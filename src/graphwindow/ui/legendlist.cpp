/*
 * Keeps the side panel's probe legend in step with the chart's legend rows. The constructor styles
 * the design labels of row 0 and stores them as the first entry of `rows_`. `PintaLeyenda` hides
 * every loaded row, then fills the rows it needs, making new ones from the design labels when the
 * index passes `rows_`. It places each row below row 0, fits the unit fonts and sizes the panel.
 * `rows_` only grows, so a row index keeps its labels across repaints. A left press on a swatch
 * goes through `eventFilter`, and the two buttons swap the panel with `OuterPict`.
 */
#include "graphwindow/ui/legendlist.h"

#include "graphwindow/ui/controlarrays.h"

#include "shell/ui/fittext.h"

#include <QEvent>
#include <QMouseEvent>

namespace tarsel::viewer::ui {
namespace {

// Dynamic property name on each swatch: `PintaLeyenda` stores the row's tag under it and
// `eventFilter` reads it back.
const char* const kTag = "tag";  // the swatch's Tag
// Smallest pixel size `fitLabels` is given for the unit boxes.
constexpr int kMinUnitPixels = 7;

}  // namespace

// `c_` is a reference, so the `GraphControls` must outlive this object. The design labels are
// styled here, before `PintaLeyenda` makes any further row from them with `copyOf`.
LegendList::LegendList(const GraphControls& c, QObject* parent) : QObject(parent), c_(c) {
    // The design look of row 0.
    QFont bold = c_.lblSondaLeyenda0->font();
    bold.setBold(true);
    c_.lblSondaLeyenda0->setText(QStringLiteral("-"));
    c_.lblTipoLeyenda0->setFont(bold);
    // The bold font is also kept apart from the label, so `fitUnits` always passes the design
    // font, whatever fonts the unit boxes hold later.
    unitFont_ = bold;
    c_.lblTipoLeyenda0->setText(QStringLiteral("A"));
    c_.lblTipoLeyenda0->setFrameShape(QFrame::Box);
    c_.lblTipoLeyenda0->setAlignment(Qt::AlignCenter);
    c_.lblTipoLeyenda0->setAutoFillBackground(true);
    c_.lblColorLeyenda0->setFrameShape(QFrame::Box);
    c_.lblColorLeyenda0->setAutoFillBackground(true);
    setBackground(c_.lblColorLeyenda0, 0xFFFFFF);
    c_.lblColorLeyenda0->setCursor(Qt::PointingHandCursor);
    // Only swatch labels get this filter; `eventFilter` turns a left press on one into
    // `swatchClicked`.
    c_.lblColorLeyenda0->installEventFilter(this);
    // Row 0 is the first entry, so `loadedRows()` is at least 1 from construction on.
    rows_.push_back({c_.lblTipoLeyenda0, c_.lblSondaLeyenda0, c_.lblColorLeyenda0});
    QObject::connect(c_.btnLeyenda, &QPushButton::clicked, this, [this] { btnLeyenda_Click(); });
    QObject::connect(c_.btnSeleccion, &QPushButton::clicked, this, [this] { btnSeleccion_Click(); });
}

// Out-of-range `n` gives nullptr, and so does a label that was deleted, through its `QPointer`.
QLabel* LegendList::lblTipoLeyenda(int n) const { return n >= 0 && n < loadedRows() ? rows_[n].tipo.data() : nullptr; }
QLabel* LegendList::lblSondaLeyenda(int n) const { return n >= 0 && n < loadedRows() ? rows_[n].sonda.data() : nullptr; }
QLabel* LegendList::lblColorLeyenda(int n) const { return n >= 0 && n < loadedRows() ? rows_[n].color.data() : nullptr; }

void LegendList::PintaLeyenda(const std::vector<chart::LegendRow>& rows) {
    // Every loaded row is hidden first, so rows at or past `rows.size()` stay hidden with their
    // old texts. Labels already deleted are skipped as null.
    for (const Row& r : rows_)
        for (QLabel* l : {r.color.data(), r.sonda.data(), r.tipo.data()})
            if (l) l->hide();
    // Rows hang below row 0 at the name label's height plus 1 mm; each
    // column keeps its own offset from row 0.
    const double pitchMm = mmOfPx(c_.lblSondaLeyenda0->height()) + 1;
    // The names take the font of the selector's names (the layout's rule).
    c_.lblSondaLeyenda0->setFont(c_.lblSonda0->font());
    // Worked example: if the name label is 5 mm tall, the pitch is 6 mm, and row 2 of every column
    // sits 12 mm below that column's row 0 label.
    for (int n = 0; n < int(rows.size()); ++n) {
        // A row is made only the first time an index needs it; a later, shorter list leaves the
        // extra rows hidden but loaded.
        if (n >= loadedRows()) {
            Row r{copyOf(c_.lblTipoLeyenda0, QStringLiteral("lblTipoLeyenda(%1)").arg(n)),
                  copyOf(c_.lblSondaLeyenda0, QStringLiteral("lblSondaLeyenda(%1)").arg(n)),
                  copyOf(c_.lblColorLeyenda0, QStringLiteral("lblColorLeyenda(%1)").arg(n))};
            // A new swatch needs the same filter as row 0's, or its clicks would not be reported.
            r.color->installEventFilter(this);
            rows_.push_back(r);
        }
        const Row& r = rows_[n];
        for (QLabel* design : {c_.lblTipoLeyenda0, c_.lblSondaLeyenda0, c_.lblColorLeyenda0}) {
            // Picks this row's label from the same column as the design label.
            QLabel* l = design == c_.lblTipoLeyenda0 ? r.tipo : design == c_.lblSondaLeyenda0 ? r.sonda : r.color;
            // The offset is summed in millimetres and converted to pixels once per row, so a
            // fractional pitch is not rounded again for each row.
            l->move(design->x(), pxOfMm(mmOfPx(design->y()) + n * pitchMm));
        }
        const chart::LegendRow& row = rows[n];
        r.tipo->setText(row.unit);
        setForeground(r.tipo, row.unitColour);
        r.sonda->setText(row.name);
        // Set on every call because row 0's font was just replaced from `lblSonda0`, and older
        // rows still hold the font from when they were made.
        r.sonda->setFont(c_.lblSondaLeyenda0->font());
        setBackground(r.color, row.colour);
        // The tag travels with the swatch so that a click can report it without any lookup.
        r.color->setProperty(kTag, row.tag());
        for (QLabel* l : {r.tipo.data(), r.sonda.data(), r.color.data()}) l->show();
    }
    // With no rows, the panel keeps its height; all its rows are already hidden.
    if (rows.empty()) return;
    fitUnits(int(rows.size()));
    // The bottom of the last shown swatch plus 1 mm gives the height that fits the rows.
    const QLabel* last = rows_[rows.size() - 1].color;
    const int fit = pxOfMm(mmOfPx(last->y() + last->height()) + 1);
    // The list never reaches past the side panel.
    QWidget* side = c_.leyendaSondas->parentWidget();
    // Worked example: side panel 400 px tall, list at y = 50, fit 420 gives height 350. Without a
    // parent, `room` equals `fit`. `max(0, …)` keeps the height from going negative when the list
    // starts below the panel's bottom.
    const int room = side ? side->height() - c_.leyendaSondas->y() : fit;
    c_.leyendaSondas->resize(c_.leyendaSondas->width(), std::max(0, std::min(fit, room)));
}

void LegendList::fitUnits(int count) {
    // Each unit box takes the design's bold font, or a smaller one in which
    // its unit fits inside its frame ("%HR", "kWh").
    QList<QLabel*> units;
    // Only the shown rows are fitted; hidden rows keep their fonts.
    for (int n = 0; n < count; ++n) units << rows_[n].tipo.data();
    tarsel::ui::fitLabels(units, unitFont_, kMinUnitPixels);
}

void LegendList::btnLeyenda_Click() {
    // The list takes `OuterPict`'s geometry, so both occupy the same spot. `raise` puts the list
    // above its siblings.
    c_.OuterPict->hide();
    c_.leyendaSondas->setGeometry(c_.OuterPict->geometry());
    c_.leyendaSondas->show();
    c_.leyendaSondas->raise();
}

void LegendList::btnSeleccion_Click() {
    c_.OuterPict->show();
    c_.leyendaSondas->hide();
}

bool LegendList::eventFilter(QObject* watched, QEvent* event) {
    // Only a left press is consumed, and only on a swatch in `rows_`. All other events and widgets
    // go to the default handling.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (const Row& r : rows_)
            if (r.color == watched) {
                emit swatchClicked(r.color->property(kTag).toString());
                return true;
            }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarsel::viewer::ui
