/*
 * Keeps a table's date column in sight while the grid scrolls sideways. A second QTableView on the
 * same model shows only column 0 and is laid over the grid's left edge. The two vertical scroll
 * bars drive each other, and a resize of the grid's column 0 is copied to the overlay. Presses on
 * the overlay are passed on to the grid. The view's change notice reloads the model and lays the
 * columns out again through refresh and AnchoTabla.
 */
#include "tables/ui/tablegrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>

namespace tarsel::tables {

TableGrid::TableGrid(TableView& view, QWidget* parent)
    : QTableView(parent), model_(new TableModel(view, this)), dates_(new QTableView(this)) {
    setObjectName(QStringLiteral("flxData"));
    setModel(model_);
    // Both views share this setup: no row header, fixed row heights, no selection and no editing.
    for (QTableView* v : {static_cast<QTableView*>(this), dates_}) {
        v->verticalHeader()->hide();
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
    }
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    dates_->setObjectName(QStringLiteral("flxDataDates"));
    dates_->setModel(model_);
    dates_->setFocusPolicy(Qt::NoFocus);
    dates_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dates_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dates_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dates_->setFrameShape(QFrame::NoFrame);
    // The grid's cells go under the overlay, so the overlay is drawn on top of the grid's own
    // column 0.
    viewport()->stackUnder(dates_);
    // The link goes both ways without looping, because setValue with the current value emits
    // nothing.
    connect(dates_->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, dates_->verticalScrollBar(), &QScrollBar::setValue);
    // Only a resize of column 0 changes the overlay; other columns slide beneath it.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column != 0) return;
        dates_->setColumnWidth(0, size);
        placeDateColumn();
    });
    // Presses on the dates count as presses on the grid (the size toggle).
    dates_->viewport()->installEventFilter(this);
    // The view outlives the grid (the window is made again at each opening).
    QPointer<TableGrid> self(this);
    // The QPointer makes the notice do nothing once this grid is gone. A later grid replaces this
    // callback.
    view.changed = [self] {
        if (self) self->refresh();
    };
    AnchoTabla();
}

void TableGrid::refresh() {
    model_->reload();
    AnchoTabla();
}

void TableGrid::AnchoTabla() {
    for (int c = 0; c < model_->columnCount(); ++c) {
        // The twip width is divided as integers, so any remainder of a pixel is dropped.
        setColumnWidth(c, TableModel::columnWidthTwips(c) / kTwipsPerPixel);
        dates_->setColumnHidden(c, c != 0);
    }
    if (model_->columnCount() > 0) {
        // The date column is never narrower than its caption, so the empty
        // table's row ("No hay datos en este periodo") is read whole.
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
        // The caption needs its text width, the header margin on both sides and 2 pixels more.
        const int caption = horizontalHeader()->fontMetrics().horizontalAdvance(model_->header(0)) + 2 * margin + 2;
        if (caption > columnWidth(0)) setColumnWidth(0, caption);
        dates_->setColumnWidth(0, columnWidth(0));
    }
    // With no columns there is nothing to pin, so the overlay is hidden.
    dates_->setVisible(model_->columnCount() > 0);
    placeDateColumn();
}

void TableGrid::placeDateColumn() {
    dates_->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts inside the frame and is one pixel wider than column 0. It is tall enough
    // for the header and the whole viewport.
    dates_->setGeometry(frameWidth(), frameWidth(), columnWidth(0) + 1,
                        viewport()->height() + horizontalHeader()->height());
    dates_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TableGrid::resizeEvent(QResizeEvent* e) {
    QTableView::resizeEvent(e);
    // A resize changes the viewport's height, so the overlay is placed again after the base class
    // lays out.
    placeDateColumn();
}

bool TableGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dates_->viewport() && e->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(e);
        // The press is mapped into the grid viewport's coordinates, so the copy lands on the grid
        // cell under the overlay. Returning true stops the overlay from handling it too.
        const QPointF at = viewport()->mapFromGlobal(m->globalPosition());
        QMouseEvent copy(e->type(), at, viewport()->mapToGlobal(at), m->button(), m->buttons(), m->modifiers());
        QApplication::sendEvent(viewport(), &copy);
        return true;
    }
    return QTableView::eventFilter(watched, e);
}

}  // namespace tarsel::tables
