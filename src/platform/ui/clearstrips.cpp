#include "platform/ui/clearstrips.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <algorithm>
#include <climits>

namespace tarsel::platform {
namespace {

const char kStripProperty[] = "tarselClearStrip";

// The window manager's frame above a window's client area, as the shown
// windows have it; where none has one, a usual title bar's.
int titleHeight(const QWidget* besides) {
    constexpr int kUsualTitle = 30, kLargestTitle = 60;
    int title = 0;
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible()) title = std::max(title, w->geometry().y() - w->frameGeometry().y());
    return title > 0 && title < kLargestTitle ? title : kUsualTitle;
}

// The lowest bottom edge (screen pixels) of the visible strips of `window`,
// or INT_MIN when it has none.
int stripsBottom(const QWidget* window) {
    int bottom = INT_MIN;
    for (const QWidget* w : window->findChildren<QWidget*>())
        if (w->property(kStripProperty).toBool() && w->isVisible())
            bottom = std::max(bottom, w->mapToGlobal(QPoint(0, w->height())).y());
    return bottom;
}

}  // namespace

void markClearStrip(QWidget* strip) { strip->setProperty(kStripProperty, true); }

void placeClearOfStrips(QDialog& dialog, QWidget* parent) {
    const QWidget* window = parent ? parent->window() : nullptr;
    if (!window || !window->isVisible()) return;
    const int clear = stripsBottom(window);
    if (clear == INT_MIN) return;
    // The size it would be shown in (a file dialog gives itself one).
    QSize size = dialog.testAttribute(Qt::WA_Resized) ? dialog.size() : dialog.sizeHint();
    const int title = titleHeight(&dialog);
    const QRect over = window->frameGeometry();
    const QRect room = window->screen()->availableGeometry();
    const int roomBottom = room.bottom() + 1;
    // Centred over the window as far as the strips allow; higher where the
    // screen ends, shrunk where even that is not enough; where it can't fit
    // below them, it covers as little of them as it can.
    int top = over.center().y() - (size.height() + title) / 2;
    top = std::max(clear, std::min(top, roomBottom - title - size.height()));
    if (top + title + size.height() > roomBottom)
        size.setHeight(std::max(roomBottom - title - top, dialog.minimumSizeHint().height()));
    top = std::max(room.top(), std::min(top, roomBottom - title - size.height()));
    const int left = std::clamp(over.center().x() - size.width() / 2, room.left(),
                                std::max(room.left(), room.right() + 1 - size.width()));
    dialog.resize(size);
    // The frame's top left, for a window not shown yet (the window manager
    // keeps a place the program gives).
    dialog.move(left, top);
}

}  // namespace tarsel::platform
