#include "platform/exposures.h"

#include "platform/x11display.h"

#include <QGuiApplication>
#include <QPointer>
#include <QRegion>
#include <QSocketNotifier>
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
// events for the event loop), made at the first watch and kept for the
// process, with the exposures of the windows shown at each watch's start
// selected from then on: an exposure that comes while the program is busy
// just before a write (its event still in the queue) is seen too. Between
// watches the event loop reads them and lets them go, as Qt paints them.
struct Connection {
    xcb_connection_t* c = nullptr;
    int watching = 0;
    // Read while a watch was on (in a wait of the write, before its hold).
    std::vector<xcb_expose_event_t> kept;

    // Reads what came: kept while a watch is on, else let go.
    void read() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            if (watching > 0 && (e->response_type & 0x7f) == XCB_EXPOSE)
                kept.push_back(*reinterpret_cast<const xcb_expose_event_t*>(e));
            std::free(e);
        }
    }
    // Waits until the server has handled every request sent so far.
    void roundTrip() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
};

// Null when the program shows no X11 windows, its display's name is not
// known or it can't connect.
Connection* connection() {
    static Connection* shared = nullptr;
    static bool tried = false;
    if (tried) return shared;
    tried = true;
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QCoreApplication::instance()) return nullptr;
    // The server the windows are on (a -display start included), not
    // whatever DISPLAY names.
    const QByteArray display = x11DisplayName();
    if (display.isEmpty()) return nullptr;
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    shared = new Connection;
    shared->c = c;
    auto* notifier = new QSocketNotifier(xcb_get_file_descriptor(c), QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { shared->read(); });
    return shared;
}

}  // namespace

struct Exposures::Watch {
    Connection* connection = nullptr;
    struct Window {
        xcb_window_t id;
        QPointer<QWindow> window;
        QRegion exposed;  // in the window system's pixels
    };
    std::vector<Window> windows;

    // Reads the exposures that came; true when any did.
    bool read() {
        connection->read();
        bool any = false;
        for (const xcb_expose_event_t& x : connection->kept)
            for (Window& w : windows)
                if (w.id == x.window) {
                    w.exposed += QRect(x.x, x.y, x.width, x.height);
                    any = true;
                }
        connection->kept.clear();
        return any;
    }
};

Exposures::Exposures() {
    Connection* c = connection();
    if (!c) return;
    watch_ = std::make_unique<Watch>();
    watch_->connection = c;
    ++c->watching;
    const uint32_t mask = XCB_EVENT_MASK_EXPOSURE;
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (!w->isVisible() || !w->handle()) continue;
        watch_->windows.push_back({xcb_window_t(w->winId()), w, {}});
        xcb_change_window_attributes(c->c, xcb_window_t(w->winId()), XCB_CW_EVENT_MASK, &mask);
    }
    // From here on an uncovered part is told to this connection too.
    c->roundTrip();
}

Exposures::~Exposures() {
    if (!watch_) return;
    // What is left is the event loop's, as Qt's own exposes are.
    if (--watch_->connection->watching == 0) watch_->connection->kept.clear();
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
