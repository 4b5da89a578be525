/*
 * Builds and lays out the components panel over the graph area: a draggable header with a save
 * button and column headings, above a scrolling body of rows of three line edits for name, value
 * and remark. Row 0 is the design row made once in the constructor. PintaComponentes clears back
 * to it, clones it for each further row, places the rows at the chart's tops and fills their
 * texts; rows() reads them back. fit keeps the panel inside the area, again on each resize of the
 * area through the event filter. Presses, moves and releases on the header or panel go to the drag
 * callbacks, which decide where the panel goes.
 */
#include "graphwindow/ui/componentsview.h"

#include "chart/legend.h"
#include "shell/ui/fullwindow.h"
#include "graphwindow/ui/controlarrays.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>

namespace tarsel::viewer::ui {
namespace {

// Design geometry (twips).
constexpr double kPanelWidth = 8055, kHeaderHeight = 345;
// The columns do not overlap: name edits end at 2415, value edits at 5055 and remark edits at
// 7935, inside the 8055 panel.
constexpr double kNameLeft = 120, kValueLeft = 2520, kRemarkLeft = 5160;
constexpr double kNameWidth = 2295, kValueWidth = 2535, kRemarkWidth = 2775;

// Headings sit 50 twips down and 255 high, and let the mouse through so a press on them reaches
// the panel and starts a drag.
QLabel* heading(QWidget* parent, const QString& name, const QString& text, double left, double width) {
    QLabel* l = tarsel::ui::plainLabel(text, parent, name);
    l->setGeometry(pxOfTwips(left), pxOfTwips(50), pxOfTwips(width), pxOfTwips(255));
    l->setFont(tarsel::ui::arialFont(9, true));
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

}  // namespace

ComponentsView::ComponentsView(chart::PanelDrag drag, QFrame* panel, QWidget* area, QObject* parent)
    : QObject(parent), drag_(std::move(drag)), panel_(panel), area_(area) {
    // The design place is 2040 twips down with a height of 855; fit then clips this to the area.
    panel_->setGeometry(0, pxOfTwips(2040), pxOfTwips(kPanelWidth), pxOfTwips(855));
    header_ = tarsel::ui::plainLabel(QString(), panel_, QStringLiteral("lblCabComponentes"));
    header_->setGeometry(0, 0, pxOfTwips(kPanelWidth), pxOfTwips(kHeaderHeight));
    header_->setAutoFillBackground(true);
    setBackground(header_, 0xCBC9B4);
    header_->setCursor(Qt::SizeAllCursor);
    // The header and the panel feed the drag, and the area's resizes refit the panel.
    header_->installEventFilter(this);
    panel_->installEventFilter(this);
    area_->installEventFilter(this);
    save_ = new QPushButton(QStringLiteral("Salvar"), panel_);
    save_->setObjectName(QStringLiteral("btnSalvaComp"));
    save_->setGeometry(pxOfTwips(120), pxOfTwips(50), pxOfTwips(855), pxOfTwips(255));
    save_->setFont(tarsel::ui::arialFont(8.25, false));
    connect(save_, &QPushButton::clicked, this, &ComponentsView::saveClicked);
    heading(panel_, QStringLiteral("Label1"), QStringLiteral("Valor"), 2520, 735);
    heading(panel_, QStringLiteral("Label2"), QStringLiteral("Observaciones"), 5280, 2175);

    // The rows stand in a body that scrolls when the area is too small.
    scroll_ = new QScrollArea(panel_);
    scroll_->setObjectName(QStringLiteral("scrollComponentes"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body_ = new QWidget;
    scroll_->setWidget(body_);
    // The body keeps the size fit gives it, so rows below the visible height scroll instead of
    // shrinking.
    scroll_->setWidgetResizable(false);
    Row r0;
    auto box = [this](const QString& name, double left, double width, bool bold) {
        auto* e = new QLineEdit(body_);
        e->setObjectName(name);
        e->setGeometry(pxOfTwips(left), 0, pxOfTwips(width), pxOfTwips(chart::kComponentHeight));
        e->setFont(tarsel::ui::arialFont(9, bold));
        return e;
    };
    r0.name = box(QStringLiteral("txtComponente(0)"), kNameLeft, kNameWidth, true);
    // Names are shown but not editable, and the copies made in PintaComponentes take their
    // settings from this row.
    r0.name->setEnabled(false);
    r0.value = box(QStringLiteral("txtComponenteValor(0)"), kValueLeft, kValueWidth, false);
    r0.remark = box(QStringLiteral("txtComponenteObs(0)"), kRemarkLeft, kRemarkWidth, false);
    rows_.push_back(r0);
    fit(pxOfTwips(855));
}

// The body is sized to the last row's bottom plus 1 px and made 2 px narrower than the panel. The
// design size is clipped to the area only once the area has a size. With an area 300 px high and a
// design height of 400, the panel gets 300 and a top of 50 becomes 0.
int ComponentsView::fit(int designHeight) {
    designHeight_ = designHeight;
    const QLineEdit* last = rows_.back().name;
    body_->resize(pxOfTwips(kPanelWidth) - 2, last->y() + last->height() + 1);
    // The design's size, but never past the area.
    const bool laidOut = area_->width() > 0 && area_->height() > 0;
    const int width = laidOut ? std::min(pxOfTwips(kPanelWidth), area_->width()) : pxOfTwips(kPanelWidth);
    const int height = laidOut ? std::min(designHeight, area_->height()) : designHeight;
    panel_->resize(width, height);
    const int bodyTop = pxOfTwips(chart::kComponentTop);
    // The scroll body starts at the chart's component top and takes the rest of the panel, never a
    // negative height.
    scroll_->setGeometry(0, bodyTop, width, std::max(0, height - bodyTop));
    if (laidOut)
        panel_->move(std::max(0, std::min(panel_->x(), area_->width() - width)),
                     std::max(0, std::min(panel_->y(), area_->height() - height)));
    return height;
}

// Null when k is negative or not below loadedRows(); the same holds for the next two accessors.
QLineEdit* ComponentsView::txtComponente(int k) const { return k >= 0 && k < loadedRows() ? rows_[k].name.data() : nullptr; }
QLineEdit* ComponentsView::txtComponenteValor(int k) const {
    return k >= 0 && k < loadedRows() ? rows_[k].value.data() : nullptr;
}
QLineEdit* ComponentsView::txtComponenteObs(int k) const { return k >= 0 && k < loadedRows() ? rows_[k].remark.data() : nullptr; }

// Row 0 is kept with its texts cleared, and every other row's three edits are deleted.
void ComponentsView::BorraComponentes() {
    for (QLineEdit* e : {rows_[0].name.data(), rows_[0].value.data(), rows_[0].remark.data()}) e->clear();
    while (rows_.size() > 1) {
        const Row r = rows_.back();
        rows_.pop_back();
        for (QLineEdit* e : {r.name.data(), r.value.data(), r.remark.data()}) delete e;
    }
}

void ComponentsView::PintaComponentes(const chart::ComponentsPanel& p) {
    BorraComponentes();
    // At least one row, even when the panel has no rows.
    const int count = std::max<int>(1, int(p.rows.size()));
    for (int k = 1; k < count; ++k) {
        const Row& design = rows_[0];
        // Each extra row is a copy of the design row with an indexed object name.
        rows_.push_back({copyOf(design.name, QStringLiteral("txtComponente(%1)").arg(k)),
                         copyOf(design.value, QStringLiteral("txtComponenteValor(%1)").arg(k)),
                         copyOf(design.remark, QStringLiteral("txtComponenteObs(%1)").arg(k))});
    }
    for (int k = 0; k < count; ++k) {
        const Row& r = rows_[k];
        // Uses the chart's top when one is given. Otherwise rows stack one height plus 1 twip
        // apart, so row 2 starts 2 × (kComponentHeight + 1) twips below the component top.
        const double top = k < int(p.tops.size()) ? p.tops[k] : chart::kComponentTop + k * (chart::kComponentHeight + 1);
        // Positions in the body are relative to its top, which sits at kComponentTop in the panel.
        const int y = pxOfTwips(top - chart::kComponentTop);
        for (QLineEdit* e : {r.name.data(), r.value.data(), r.remark.data()}) {
            e->move(e->x(), y);
            e->show();
        }
        // Texts are written only for the rows the panel has, so an empty panel leaves row 0
        // cleared.
        if (k < int(p.rows.size())) {
            r.name->setText(p.rows[k].name);
            r.value->setText(p.rows[k].value);
            r.remark->setText(p.rows[k].remark);
        }
        // The cursor goes to the start so long names show their beginning.
        r.name->setCursorPosition(0);
    }
    const int height = fit(pxOfTwips(p.height));
    // Centred in the area, with negative offsets held at 0.
    panel_->move(std::max(0, (area_->width() - panel_->width()) / 2), std::max(0, (area_->height() - height) / 2));
}

void ComponentsView::markUnsaved(bool unsaved) {
    // A red background marks unsaved rows, and an empty sheet restores the default look.
    save_->setStyleSheet(unsaved ? QStringLiteral("background: #ff0000;") : QString());
}

std::vector<ComponentRow> ComponentsView::rows() const {
    std::vector<ComponentRow> out;
    // Every row is read, row 0 included even when it was left empty.
    for (const Row& r : rows_) out.push_back({r.name->text(), r.value->text(), r.remark->text()});
    return out;
}

bool ComponentsView::eventFilter(QObject* watched, QEvent* event) {
    // A new size of the area keeps the panel inside it.
    if (watched == area_) {
        // A resize refits with the last design height and still goes on to the area.
        if (event->type() == QEvent::Resize) fit(designHeight_);
        return QObject::eventFilter(watched, event);
    }
    // Only the header and panel are dragged; mouse events of other objects pass through.
    if (watched != header_ && watched != panel_) return QObject::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    // The header's positions are its panel's (the header sits at 0, 0).
    const QPointF at = static_cast<QMouseEvent*>(event)->position();
    // Pixel positions are truncated to whole pixels before the conversion to twips.
    const double x = twipsOfPx(int(at.x())), y = twipsOfPx(int(at.y()));
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (drag_.press) drag_.press(chart::Panel::Components, x, y);
        // Mouse events on the header or panel are consumed even when a callback is unset.
        return true;
    case QEvent::MouseMove: {
        const chart::PanelBox at{twipsOfPx(panel_->x()), twipsOfPx(panel_->y()), twipsOfPx(panel_->width()),
                                 twipsOfPx(panel_->height())};
        if (!drag_.move) return true;
        // The callback gets the panel's current box and the area's size in twips, and the panel
        // moves only when it returns a place.
        if (const auto moved = drag_.move(chart::Panel::Components, x, y, at, twipsOfPx(area_->width()),
                                          twipsOfPx(area_->height())))
            panel_->move(pxOfTwips(moved->left), pxOfTwips(moved->top));
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (drag_.release) drag_.release(chart::Panel::Components);
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace tarsel::viewer::ui
