#include "graphwindow/ui/probeselectorview.h"

#include "shell/ui/fittext.h"
#include "shell/ui/fullwindow.h"
#include "shell/ui/tarselwindow.h"
#include "viewer/probeselector.h"
#include "graphwindow/ui/controlarrays.h"
#include "viewer/windowlayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <cmath>

namespace tarsel::viewer::ui {
namespace {
constexpr int kMinUnitPixels = 7;
}  // namespace

ProbeSelectorView::ProbeSelectorView(const SelectorState& state, const SelectorControls& controls, QObject* parent)
    : QObject(parent), s_(state), c_(controls) {
    rows_.push_back({c_.lblSonda0, c_.lblTipo0, c_.lblColor0});
    unitFont_ = c_.lblTipo0->font();
    for (QLabel* l : {c_.lblSonda0, c_.lblTipo0}) l->setTextFormat(Qt::PlainText);
    for (QLabel* l : {c_.lblSonda0, c_.lblTipo0, c_.lblColor0}) l->installEventFilter(this);
    // Whenever the window onto the list or the list itself changes size
    // (the window's layout sizes both), the list is sized again to its rows
    // and the bar set up for it; a wheel turned over the list scrolls it.
    c_.OuterPict->installEventFilter(this);
    c_.InnerPict->installEventFilter(this);
    c_.vbar->hide();  // nothing to scroll until a list is shown
    // vbar_Change and vbar_Scroll: the inner panel follows the value.
    connect(c_.vbar, &QScrollBar::valueChanged, this,
            [this](int v) { c_.InnerPict->move(0, pxOfMm(innerTopForScroll(v))); });
    if (c_.txtSearch) connect(c_.txtSearch, &QLineEdit::returnPressed, this, &ProbeSelectorView::searchEntered);
}

QLabel* ProbeSelectorView::lblSonda(int i) const { return i < int(rows_.size()) ? rows_[i].sonda.data() : nullptr; }
QLabel* ProbeSelectorView::lblTipo(int i) const { return i < int(rows_.size()) ? rows_[i].tipo.data() : nullptr; }
QLabel* ProbeSelectorView::lblColor(int i) const { return i < int(rows_.size()) ? rows_[i].color.data() : nullptr; }

void ProbeSelectorView::ensureRows(int count) {
    count = std::max(count, 1);
    while (int(rows_.size()) < count) {
        const int i = int(rows_.size());
        Row r{copyOf(c_.lblSonda0, QStringLiteral("lblSonda(%1)").arg(i)),
              copyOf(c_.lblTipo0, QStringLiteral("lblTipo(%1)").arg(i)),
              copyOf(c_.lblColor0, QStringLiteral("lblColor(%1)").arg(i))};
        for (QLabel* l : {r.sonda.data(), r.tipo.data(), r.color.data()}) l->installEventFilter(this);
        rows_.push_back(r);
    }
    // EliminaSelectorSondas: elements above the state's rows go.
    while (int(rows_.size()) > count) {
        Row r = rows_.back();
        rows_.pop_back();
        for (QLabel* l : {r.sonda.data(), r.tipo.data(), r.color.data()})
            if (l) l->deleteLater();
    }
}

void ProbeSelectorView::showRows() {
    c_.InnerPict->hide();
    ensureRows(int(s_.probes.size()));
    // No list yet (a Minaro site before a period is chosen, a plant without
    // config.mdb): the template row is no probe and shows nothing.
    if (s_.probes.empty())
        for (QLabel* l : {c_.lblSonda0, c_.lblTipo0, c_.lblColor0}) l->hide();
    for (int i = 0; i < int(s_.probes.size()); ++i) {
        const ProbeRow& p = s_.probes[i];
        const Row& r = rows_[i];
        const int top = pxOfMm(p.topMm);
        r.sonda->setText(p.caption);
        QFont name = r.sonda->font();
        name.setBold(p.visibilityFlag);
        r.sonda->setFont(name);
        r.sonda->setToolTip(tarsel::ui::plainToolTip(p.tooltip));
        r.tipo->setText(p.unit);
        setForeground(r.tipo, p.unitColour);
        r.color->setText(QString());
        setBackground(r.color, p.colour);
        r.sonda->move(c_.lblSonda0->x(), top);
        r.tipo->move(c_.lblTipo0->x(), top);
        r.color->move(c_.lblColor0->x(), top);
        for (QLabel* l : {r.sonda.data(), r.tipo.data(), r.color.data()}) l->setVisible(p.visible);
    }
    // Every unit is read whole ("%HR", "kWh").
    QList<QLabel*> units;
    for (const Row& r : rows_)
        if (r.tipo) units << r.tipo.data();
    tarsel::ui::fitLabels(units, unitFont_, kMinUnitPixels);
    SetScrollBar();
    c_.InnerPict->show();
    c_.InnerPict->update();
}

void ProbeSelectorView::SetScrollBar() {
    if (settingUp_) return;  // its own resizes come back here
    settingUp_ = true;
    const ScrollSetup setup = viewer::SetScrollBar(s_.probes.rows(), s_.probes.count(), mmOfPx(c_.OuterPict->height()));
    if (!setup.apply) {
        // Without rows there is nothing to scroll.
        if (s_.probes.empty()) {
            c_.vbar->hide();
            c_.InnerPict->move(0, 0);
        }
        settingUp_ = false;
        return;
    }
    c_.vbar->setGeometry(c_.OuterPict->width() - c_.vbar->width(), 0, c_.vbar->width(), c_.OuterPict->height());
    c_.InnerPict->resize(c_.InnerPict->width(), pxOfMm(setup.innerHeight));
    if (setup.resetTop) {
        c_.InnerPict->move(0, 0);
        c_.vbar->hide();
    } else {
        // The value is kept: the list keeps its place across rebuilds and
        // layouts (within the new maximum), where the bar's thumb shows it.
        c_.vbar->blockSignals(true);
        c_.vbar->setRange(0, setup.maximum);
        c_.vbar->blockSignals(false);
        c_.vbar->setSingleStep(setup.smallStep);
        c_.vbar->setPageStep(setup.largeStep);
        c_.InnerPict->move(0, pxOfMm(innerTopForScroll(c_.vbar->value())));
        c_.vbar->show();
        c_.vbar->raise();
    }
    c_.InnerPict->show();
    settingUp_ = false;
}

void ProbeSelectorView::showRegenerating(bool on) {
    QWidget* notice = c_.frameRegenerando;
    if (!notice) return;
    if (on && c_.noticeArea) {
        const QWidget* area = c_.noticeArea;
        notice->move(area->x() + std::max(0, (area->width() - notice->width()) / 2),
                     area->y() + std::max(0, (area->height() - notice->height()) / 2));
    }
    notice->setVisible(on);
    if (!on) return;
    notice->raise();
    notice->repaint();
}

void ProbeSelectorView::searchEntered() {
    showRegenerating(true);
    if (search) search(c_.txtSearch->text());
    showRegenerating(false);
    c_.txtSearch->setFocus();
}

bool ProbeSelectorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == c_.OuterPict || watched == c_.InnerPict) {
        if (event->type() == QEvent::Resize) SetScrollBar();
        // A wheel over a row comes up to the list (a label takes none).
        if (event->type() == QEvent::Wheel && c_.vbar->isVisible()) {
            QApplication::sendEvent(c_.vbar, event);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        for (int i = 0; i < int(rows_.size()); ++i) {
            const Row& r = rows_[i];
            const RowPart part = watched == r.color ? RowPart::Swatch
                                 : watched == r.sonda ? RowPart::Name
                                 : watched == r.tipo  ? RowPart::Type
                                                      : RowPart::None;
            if (part == RowPart::None) continue;
            // The press first (Ctrl, right button), then the click of the
            // left button on any part of the row.
            emit rowPressed(i, part, m->button(), m->modifiers());
            if (m->button() == Qt::LeftButton) emit swatchClicked(i);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace tarsel::viewer::ui
