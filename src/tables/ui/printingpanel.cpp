/*
 * Builds a framed, initially hidden panel with a label and a cancel button; the button only sets a
 * flag. attach wires the panel into the print hooks, so the print command can show or hide it and
 * poll that flag.
 */
#include "tables/ui/printingpanel.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarsel::tables::ui {

PrintingPanel::PrintingPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("picPrinting"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto* l = new QVBoxLayout(this);
    lblPrinting = new QLabel(QStringLiteral("Printing..."), this);
    lblPrinting->setObjectName(QStringLiteral("lblPrinting"));
    lblPrinting->setTextFormat(Qt::PlainText);
    lblPrinting->setAlignment(Qt::AlignCenter);
    btnCancelPrint = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancelPrint->setObjectName(QStringLiteral("btnCancelPrint"));
    l->addWidget(lblPrinting);
    l->addWidget(btnCancelPrint);
    connect(btnCancelPrint, &QPushButton::clicked, this, [this] { btnCancelPrint_Click(); });
    resize(200, 90);
    hide();
}

void PrintingPanel::showOver(QWidget* grid, bool shown) {
    if (!shown) {
        hide();
        return;
    }
    // Each showing clears the flag, so a cancel from an earlier print does not stop the next one.
    cancelled_ = false;
    if (grid) {
        // The grid's origin is mapped into the parent's coordinates, because the panel is
        // positioned within its parent, not within the grid.
        const QPoint topLeft = parentWidget() ? grid->mapTo(parentWidget(), QPoint(0, 0)) : grid->pos();
        move(topLeft.x() + (grid->width() - width()) / 2, topLeft.y() + (grid->height() - height()) / 2);
    }
    show();
    raise();
}

void PrintingPanel::attach(PrintHooks& hooks, QWidget* grid) {
    // The QPointer guards let the hooks outlive the panel or the grid. A destroyed panel turns
    // printingPanel into a no-op, and a destroyed grid leaves the panel where it is.
    QPointer<PrintingPanel> self(this);
    QPointer<QWidget> g(grid);
    hooks.printingPanel = [self, g](bool shown) {
        if (self) self->showOver(g, shown);
    };
    // A window closed meanwhile stops the print as well.
    hooks.cancelled = [self] { return !self || self->cancelled(); };
}

}  // namespace tarsel::tables::ui
