/*
 * Implements the window base: each window reports its show, hide and close to the trace once each.
 * unload() forces a close-and-delete even when a subclass refuses the close. closed_ keeps a HIDE
 * from being traced as part of a close, and keeps a second CLOSE from being traced when the window
 * is later destroyed.
 */
#include "shell/ui/tarselwindow.h"

#include "platform/trace.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QShowEvent>

namespace tarsel::ui {

TarselWindow::TarselWindow(const QString& name, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), name_(name) {
    setObjectName(name);
    // Closing a window, by the program or by the window manager, unloads it.
    setAttribute(Qt::WA_DeleteOnClose, true);
}

TarselWindow::~TarselWindow() {
    // Only a window destroyed without a traced close, for example one deleted directly, reports
    // its CLOSE here.
    if (!closed_) trace::windowEvent(QStringLiteral("CLOSE"), name_);
}

void TarselWindow::unload() {
    if (unloading_) return;
    unloading_ = true;
    // closed_ is set before hide(), so hideEvent traces no HIDE for this forced unload.
    if (!close()) {  // a subclass refused the close: unload anyway
        closed_ = true;
        trace::windowEvent(QStringLiteral("CLOSE"), name_);
        hide();
        deleteLater();
    }
}

void TarselWindow::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Spontaneous events come from the window manager (minimising, for example) and are neither
    // traced nor signalled.
    if (!e->spontaneous()) {
        closed_ = false;
        trace::windowEvent(QStringLiteral("SHOW"), name_);
        emit visibilityChanged();
    }
}

void TarselWindow::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (!e->spontaneous()) {
        // The hide that follows an accepted close finds closed_ already set, so only the CLOSE is
        // traced.
        if (!closed_) trace::windowEvent(QStringLiteral("HIDE"), name_);
        emit visibilityChanged();
    }
}

void TarselWindow::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    if (e->isAccepted() && !closed_) {
        closed_ = true;
        trace::windowEvent(QStringLiteral("CLOSE"), name_);
        emit visibilityChanged();
    }
}

}  // namespace tarsel::ui
