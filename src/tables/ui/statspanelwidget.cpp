/*
 * Renders the graph window's statistics panel from GraphState::statsPanel. A fixed set of labels
 * is created once, plus one row of eight labels per statistics row, grown on demand and never
 * deleted. refresh() copies texts, colours, geometry and visibility from the state, then calls
 * placeRows(), which scrolls rows that do not fit through a vertical bar. Mouse input becomes
 * commands: right presses pop the export menu, left drags go to the drag controller in
 * millimetres, and left releases on average or last cells toggle a row. The widget either stands
 * in the area itself or fills a parent that it moves.
 */
#include "tables/ui/statspanelwidget.h"

#include "chart/legend.h"
#include "shell/ui/fittext.h"
#include "shell/ui/fullwindow.h"
#include "tables/numbertext.h"
#include "tables/statsexport.h"
#include "tables/statslayout.h"
#include "viewer/windowlayout.h"

#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace tarsel::tables::ui {
namespace {

// The state and layout tables are in twips, and px rounds them to pixels at 15 per pixel; 2565
// twips becomes 171 pixels.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kMinTypePixels = 7;
int px(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

// The packed value holds red in its low byte and blue in its third, so the bytes are read in that
// order.
QColor colourOf(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Value cells get the given background, a fixed text colour and a one-pixel border; caption labels
// stay transparent.
QString styleOf(bool value, quint32 back) {
    if (value)
        return QStringLiteral("QLabel{background:%1;color:#000080;border:1px solid #808080;}")
            .arg(colourOf(back).name());
    return QStringLiteral("QLabel{background:transparent;color:black;}");
}

// Design-time layout of one row label in twips. Each new label starts at a fixed top, and
// placeRows then moves it to its row's top.
struct Column {
    const char* name;
    int left, width, height;
};
// The row arrays: type, name, max, min, avg, last, mkt, dif (designed row 0).
constexpr Column kColumns[] = {
    {"lblTipoEstad", 2565, 330, 225}, {"lblSondaEstad", 60, 2490, 195}, {"lblMaxEstad", 2970, 555, 240},
    {"lblMinEstad", 3600, 555, 240},  {"lblAvgEstad", 4230, 555, 240},  {"lblLastEstad", 4815, 555, 240},
    {"lblMkt", 5415, 765, 240},       {"lblDifLastFirst", 6240, 765, 240},
};
// These indices follow kColumns' order and index both kColumns and rows_; kArrays is their count,
// eight.
enum { kType, kName, kMax, kMin, kAvg, kLast, kMkt, kDif, kArrays };

}  // namespace

StatsPanelWidget::StatsPanelWidget(QWidget* parent, const viewer::GraphState& state, Commands commands,
                                   Placement placement)
    : QWidget(parent), state_(state), commands_(std::move(commands)), placement_(placement) {
    // The placement decides both the object name and whether placed() is this widget or its
    // parent.
    setObjectName(placement == Placement::InArea ? QStringLiteral("imgEstad") : QStringLiteral("imgEstadPanel"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colourOf(0xE0E0E0));
    setPalette(pal);
    lblCabEstad_ = label(QStringLiteral("lblCabEstad"), {}, -15, 15, 7230, 345, false);
    lblCabEstad_->setStyleSheet(QStringLiteral("QLabel{background:%1;}").arg(colourOf(0xCBC9B4).name()));
    lblCabEstad_->setCursor(Qt::SizeAllCursor);
    label(QStringLiteral("lblRatio"), QStringLiteral("Ratio On/Off:"), 45, 45, 1140, 240, false);
    label(QStringLiteral("txtRatio"), {}, 1170, 45, 915, 240, true);
    label(QStringLiteral("lblPromTotal"), QStringLiteral("Promedio Total:"), 2565, 45, 1365, 180, false);
    label(QStringLiteral("lblAvgSuper"), {}, 4020, 30, 675, 240, true);
    label(QStringLiteral("lblLastSuper"), {}, 4740, 30, 675, 240, true);
    label(QStringLiteral("lblGAS"), QStringLiteral("-"), 5640, 30, 1455, 255, false);
    label(QStringLiteral("labelMax"), {}, 3060, 315, 465, 240, false);
    label(QStringLiteral("labelMin"), {}, 3645, 315, 330, 240, false);
    label(QStringLiteral("labelAvg"), {}, 4275, 315, 420, 240, false);
    label(QStringLiteral("labelUltVal"), {}, 4935, 330, 420, 240, false);
    label(QStringLiteral("labelMKT"), {}, 5520, 330, 420, 240, false)
        ->setToolTip(QStringLiteral("Mean kinetic temperature"));
    label(QStringLiteral("labelDifLastFirst"), {}, 6240, 330, 420, 240, false);
    // There is one vector of labels per column array. All eight grow together in ensureRows, so
    // rows_[0].size() is the number of rows created.
    rows_.resize(kArrays);
    mnuMenu_ = new QMenu(QStringLiteral("Menu"), this);
    mnuMenu_->setObjectName(QStringLiteral("mnuMenu"));
    QAction* exportStat = mnuMenu_->addAction(QStringLiteral("Export .xls"));
    exportStat->setObjectName(QStringLiteral("mnuExportStat"));
    connect(exportStat, &QAction::triggered, this, [this] { mnuExportStat_Click(); });
    // The bar stays hidden until placeRows finds shown rows that do not fit.
    rowBar_ = new QScrollBar(Qt::Vertical, this);
    rowBar_->setObjectName(QStringLiteral("rowBar"));
    rowBar_->hide();
    connect(rowBar_, &QScrollBar::valueChanged, this, [this] { placeRows(); });
    // In the area the panel starts hidden; refresh shows it only when the view says statistics are
    // shown.
    if (placement_ == Placement::InArea) hide();
}

// Returns the widget that carries the panel's position and visibility: this widget in the area,
// otherwise the parent, which refresh moves while keeping this widget at the parent's origin.
QWidget* StatsPanelWidget::placed() { return placement_ == Placement::InArea ? this : parentWidget(); }

QFont StatsPanelWidget::typeFont() { return tarsel::ui::arialFont(8.25, true); }

QLabel* StatsPanelWidget::label(const QString& name, const QString& text, int l, int t, int w, int h, bool value) {
    auto* lbl = new QLabel(text, this);
    lbl->setObjectName(name);
    lbl->setTextFormat(Qt::PlainText);
    lbl->setGeometry(px(l), px(t), px(w), px(h));
    lbl->setFont(tarsel::ui::arialFont(value ? 8.25 : 9, true));
    lbl->setAlignment(value ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // Every label starts with either the value style or the caption style. The event filter routes
    // presses and releases on labels to the panel's handlers.
    lbl->setStyleSheet(styleOf(value, viewer::kStatsCellWhite));
    lbl->installEventFilter(this);
    return lbl;
}

QLabel* StatsPanelWidget::fixedLabel(const char* name) const {
    // Fixed label names are unique among the direct children. Row labels repeat kColumns' names,
    // so they are reached through rows_ instead.
    return findChild<QLabel*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

QLabel* StatsPanelWidget::rowLabel(int array, int row) const {
    // An out-of-range array or row gives null rather than indexing past the vectors.
    if (array < 0 || array >= kArrays || row < 0 || size_t(row) >= rows_[size_t(array)].size()) return nullptr;
    return rows_[size_t(array)][size_t(row)];
}

void StatsPanelWidget::ensureRows(size_t count) {
    // Only missing rows are created, starting from the current count. Existing labels are reused,
    // and labels past the state's row count are left untouched by refresh and placeRows.
    for (size_t r = rows_[0].size(); r < count; ++r) {
        for (int a = 0; a < kArrays; ++a) {
            const Column& c = kColumns[a];
            // Arrays from kMax on (max, min, avg, last, mkt, dif) are value cells.
            const bool value = a >= kMax;
            QLabel* lbl = label(QString::fromLatin1(c.name), {}, c.left, 585, c.width, c.height, value);
            // The row index lets the event filter tell which row a released cell belongs to.
            lbl->setProperty("row", int(r));
            if (a == kType) {
                lbl->setFrameShape(QFrame::Box);
                lbl->setAlignment(Qt::AlignCenter);
                lbl->setFont(typeFont());
            } else if (a == kName) {
                QFont f = lbl->font();
                f.setPointSizeF(8.25);
                lbl->setFont(f);
                lbl->setWordWrap(false);
            }
            rows_[size_t(a)].push_back(lbl);
        }
    }
}

void StatsPanelWidget::refresh() {
    const viewer::StatsPanelState& p = state_.statsPanel;
    placed()->setGeometry(px(p.left), px(p.top), px(p.width), px(p.height));
    // When the parent is the placed widget, this widget fills it from its origin at the state's
    // size.
    if (placed() != this) setGeometry(0, 0, px(p.width), px(p.height));
    fixedLabel("txtRatio")->setText(p.ratio);
    fixedLabel("txtRatio")->setVisible(p.ratioVisible);
    fixedLabel("lblRatio")->setVisible(p.ratioVisible);
    fixedLabel("lblAvgSuper")->setText(p.avgSuper);
    fixedLabel("lblLastSuper")->setText(p.lastSuper);
    for (const char* n : {"lblAvgSuper", "lblLastSuper", "lblPromTotal"}) fixedLabel(n)->setVisible(p.superVisible);
    fixedLabel("lblGAS")->setText(p.gas);
    fixedLabel("labelMax")->setText(p.labelMax);
    fixedLabel("labelMin")->setText(p.labelMin);
    fixedLabel("labelAvg")->setText(p.labelAvg);
    fixedLabel("labelUltVal")->setText(p.labelLast);
    fixedLabel("labelMKT")->setText(p.labelMkt);
    fixedLabel("labelDifLastFirst")->setText(p.labelDif);
    ensureRows(p.rows.size());
    for (size_t r = 0; r < p.rows.size(); ++r) {
        const viewer::StatsPanelRow& row = p.rows[r];
        const QString texts[kArrays] = {row.type, row.name, row.max, row.min, row.avg, row.last, row.mkt, row.dif};
        for (int a = 0; a < kArrays; ++a) rows_[size_t(a)][r]->setText(texts[a]);
        // The unit box uses the palette's text colour when the row's colour is kStatsWindowText,
        // and the row's own colour otherwise.
        rows_[kType][r]->setStyleSheet(QStringLiteral("QLabel{background:palette(base);color:%1;}")
                                           .arg(row.typeColour == viewer::kStatsWindowText
                                                    ? QStringLiteral("palette(text)")
                                                    : colourOf(row.typeColour).name()));
        rows_[kName][r]->setToolTip(tarsel::ui::plainToolTip(row.tooltip));
        // Average and last cells take their backgrounds from the row on every refresh; the other
        // value cells keep the style set when they were created.
        rows_[kAvg][r]->setStyleSheet(styleOf(true, row.avgBack));
        rows_[kLast][r]->setStyleSheet(styleOf(true, row.lastBack));
    }
    // Each unit box in a font in which its unit fits ("%HR", "kWh").
    QList<QLabel*> units;
    for (size_t r = 0; r < p.rows.size(); ++r) units << rows_[kType][r];
    tarsel::ui::fitLabels(units, typeFont(), kMinTypePixels);
    placeRows();
    // The strip is lowered on each refresh so it stays behind the labels that overlap it.
    lblCabEstad_->lower();
    // Visibility is applied last, after geometry and texts are in place.
    placed()->setVisible(state_.view.statsShown);
}

void StatsPanelWidget::placeRows() {
    const viewer::StatsPanelState& p = state_.statsPanel;
    // The shown rows run from row 0 (rebuildStatsRows shows the first n);
    // those whose cells end below the panel scroll, a row at a time.
    size_t shown = 0;
    while (shown < p.rows.size() && p.rows[shown].visible) ++shown;
    // Shown rows are the leading visible rows; the first hidden one ends the block. fit then drops
    // rows from the end while a row's top plus a value-cell height passes the panel height,
    // keeping at least one.
    size_t fit = shown;
    while (fit > 1 && p.rows[fit - 1].top + kColumns[kMax].height > p.height) --fit;
    // Example: six shown rows whose last two end below the panel give fit 4, a range of 0 to 2 and
    // a visible bar.
    rowBar_->setRange(0, int(shown - fit));
    // The page step is the number of rows that fit, at least 1.
    rowBar_->setPageStep(int(std::max<size_t>(fit, 1)));
    rowBar_->setVisible(fit < shown);
    rowBar_->setGeometry(px(p.width) - 16, px(kStatsRowTop), 15, std::max(0, px(p.height - kStatsRowTop) - 2));
    const size_t first = size_t(rowBar_->value());
    // The shift is the distance from row 0 to the first scrolled-to row, and it is subtracted from
    // every shown row's top. Example: tops 585, 825 and 1065 with value 1 give a shift of 240, so
    // row 1 moves to 585.
    const double shift = shown > 0 ? p.rows[first].top - p.rows[0].top : 0;
    for (size_t r = 0; r < p.rows.size() && r < rows_[0].size(); ++r) {
        const viewer::StatsPanelRow& row = p.rows[r];
        // Rows past the shown block are not scrolled; they count as in view, and their own visible
        // flag decides.
        const bool inView = r >= shown || (r >= first && r < first + fit);
        for (int a = 0; a < kArrays; ++a) {
            QLabel* lbl = rows_[size_t(a)][r];
            lbl->move(lbl->x(), px(row.top - (r < shown ? shift : 0)));
            lbl->setVisible(row.visible && inView);
        }
    }
    // The bar is raised after the labels move, so it stays above them.
    rowBar_->raise();
}

void StatsPanelWidget::wheelEvent(QWheelEvent* e) {
    if (!rowBar_->isVisible()) return QWidget::wheelEvent(e);
    // One wheel notch (an angle delta of 120) moves one row, and turning up lowers the value.
    // Without a visible bar, the base class handles the wheel.
    rowBar_->setValue(rowBar_->value() - e->angleDelta().y() / 120);
}

void StatsPanelWidget::lblAvgEstad_Click(int row) {
    if (commands_.toggleRow) commands_.toggleRow(row);
    // The panel refreshes after the command, so the row's new state shows at once.
    refresh();
}

// The first two arguments are unused; x and y are panel coordinates, mapped to a global position
// for the popup.
void StatsPanelWidget::MuestraMenu(int, int, int x, int y) { mnuMenu_->popup(mapToGlobal(QPoint(x, y))); }

// Exports the current panel state under the plant id, passing this widget as the parent.
void StatsPanelWidget::mnuExportStat_Click() { exportStatisticsCommand(state_.statsPanel, state_.plantData.plantId, this); }

void StatsPanelWidget::press(Qt::MouseButton button, QPoint local) {
    if (button == Qt::RightButton) {
        MuestraMenu(2, 0, local.x(), local.y());
        return;
    }
    if (button != Qt::LeftButton) return;
    // The panel reports the pointer in millimetres.
    if (commands_.drag.press)
        commands_.drag.press(chart::Panel::Statistics, local.x() * kTwipsPerPixel / viewer::kTwipsPerMm,
                             local.y() * kTwipsPerPixel / viewer::kTwipsPerMm);
}

void StatsPanelWidget::drag(QPoint local) {
    // With no area around the placed widget, there is nothing to drag within.
    QWidget* const area = placed() ? placed()->parentWidget() : nullptr;
    if (!area) return;
    if (!commands_.drag.move) return;
    const viewer::StatsPanelState& p = state_.statsPanel;
    // The controller keeps the new place in the panel's state.
    const std::optional<chart::PanelBox> to = commands_.drag.move(
        chart::Panel::Statistics, local.x() * kTwipsPerPixel / viewer::kTwipsPerMm,
        local.y() * kTwipsPerPixel / viewer::kTwipsPerMm, chart::PanelBox{p.left, p.top, p.width, p.height},
        area->width() * kTwipsPerPixel, area->height() * kTwipsPerPixel);
    // When the controller gives no new box, the panel stays where it is.
    if (!to) return;
    // Only the placed widget moves here; the state's left and top are not read back.
    placed()->move(px(to->left), px(to->top));
}

void StatsPanelWidget::mousePressEvent(QMouseEvent* e) { press(e->button(), e->position().toPoint()); }
void StatsPanelWidget::mouseMoveEvent(QMouseEvent* e) { drag(e->position().toPoint()); }
void StatsPanelWidget::mouseReleaseEvent(QMouseEvent*) {
    if (commands_.drag.release) commands_.drag.release(chart::Panel::Statistics);
}

bool StatsPanelWidget::eventFilter(QObject* watched, QEvent* event) {
    auto* lbl = qobject_cast<QLabel*>(watched);
    if (!lbl || lbl == lblCabEstad_) return QWidget::eventFilter(watched, event);  // the strip drags
    // Presses on any other label are consumed, so they never reach the panel's own press handler.
    // A right press opens the menu at the label's offset plus the press position.
    if (event->type() == QEvent::MouseButtonPress) {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() == Qt::RightButton) MuestraMenu(2, 0, lbl->x() + int(e->position().x()), lbl->y() + int(e->position().y()));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* e = static_cast<QMouseEvent*>(event);
        const QVariant row = lbl->property("row");
        const QString name = lbl->objectName();
        // Only a left release on an average or last cell that carries a row toggles that row,
        // because fixed labels have no row property. Releases are consumed either way.
        if (e->button() == Qt::LeftButton && row.isValid() &&
            (name == QLatin1String("lblAvgEstad") || name == QLatin1String("lblLastEstad")))
            lblAvgEstad_Click(row.toInt());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tarsel::tables::ui
