#include "platform/exposures.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QWindow>
#include <QExposeEvent>
#include <QtGui/qtguiglobal.h>
#include <vector>

#if defined(TARSEL_HAVE_XCB) && QT_CONFIG(xcb)
#include <cstdlib>
#include <xcb/xcb.h>
#define TARSEL_X11_EXPOSURES 1
#endif

namespace tarsel {

#ifdef TARSEL_X11_EXPOSURES

namespace {

// The program's own connection to the X server (the one Qt reads keeps its
// events for the event loop): made at the first watch, kept for the
// process. Null when the program shows no X11 windows or can't connect.
xcb_connection_t* ownConnection() {
    static xcb_connection_t* c = nullptr;
    static bool tried = false;
    if (tried) return c;
    tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        c = nullptr;
    }
    return c;
}

// Waits until the server has handled every request sent so far.
void roundTrip(xcb_connection_t* c) { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

}  // namespace

struct Exposures::Watch {
    xcb_connection_t* c = nullptr;
    struct Window {
        xcb_window_t id;
        QPointer<QWindow> window;
        QRegion exposed;  // in the window system's pixels
    };
    std::vector<Window> windows;

    void select(uint32_t mask) {
        for (const Window& w : windows) xcb_change_window_attributes(c, w.id, XCB_CW_EVENT_MASK, &mask);
    }
    // Reads the exposures that came; true when any did.
    bool read() {
        bool any = false;
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if ((e->response_type & 0x7f) == XCB_EXPOSE) {
                const auto* x = reinterpret_cast<const xcb_expose_event_t*>(e);
                for (Window& w : windows)
                    if (w.id == x->window) {
                        w.exposed += QRect(x->x, x->y, x->width, x->height);
                        any = true;
                    }
            }
            std::free(e);
        }
        return any;
    }
};

Exposures::Exposures() {
    xcb_connection_t* c = ownConnection();
    if (!c) return;
    watch_ = std::make_unique<Watch>();
    watch_->c = c;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->isVisible() && w->handle()) watch_->windows.push_back({xcb_window_t(w->winId()), w, {}});
    watch_->select(XCB_EVENT_MASK_EXPOSURE);
    // From here on an uncovered part is told to this connection too.
    roundTrip(c);
}

Exposures::~Exposures() {
    if (!watch_) return;
    watch_->select(XCB_EVENT_MASK_NO_EVENT);
    roundTrip(watch_->c);
    // The window's own expose comes through the event queue, after the write.
    watch_->read();
}

void Exposures::deliver() {
    if (!watch_ || !watch_->read()) return;
    for (Watch::Window& w : watch_->windows) {
        if (w.exposed.isEmpty()) continue;
        QRegion region;
        const qreal ratio = w.window ? w.window->devicePixelRatio() : 1.0;
        for (const QRect& r : w.exposed)
            region += ratio == 1.0 ? r : QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
        w.exposed = QRegion();
        if (!w.window || !w.window->isExposed()) continue;
        // What the window system's expose does: the window's picture is put
        // back in the region (its widgets repaint only what was asked for).
        QExposeEvent expose(region);
        QCoreApplication::sendEvent(w.window, &expose);
    }
}

#else

struct Exposures::Watch {};
Exposures::Exposures() = default;
Exposures::~Exposures() = default;
void Exposures::deliver() {}

#endif

}  // namespace tarsel
