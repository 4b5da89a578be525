#pragma once
// The X server as a test or a benchmark sees it, on a connection of its
// own: what a window shows, and a window of its own laid over a place of
// the screen and taken away again (which makes the server ask the windows
// below to paint the place again). Usable from any one thread. Only where
// the build has xcb (TARSEL_TEST_XCB); ok() is false without an X server.
#if __has_include(<xcb/xcb.h>)
#define TARSEL_TEST_XCB 1
#include <QImage>
#include <QRect>
#include <QtGlobal>

struct xcb_connection_t;

namespace tarsel::test {

class XScreen {
public:
    // On DISPLAY, or on the display named `display`.
    explicit XScreen(const char* display = nullptr);
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;
    bool ok() const;

    // The colour (0xRRGGBB) at `x`, `y` of the window `window` as the server
    // shows it.
    quint32 pixel(quint32 window, int x, int y);
    // What the screen shows in `area` (screen coordinates), whatever window
    // shows it.
    QImage shown(const QRect& area);
    // Lays a window of `colour` over `area` (screen coordinates), out of the
    // window manager's hands, and takes it away again; returns the colour
    // the covering window showed.
    quint32 coverAndUncover(const QRect& area, quint32 colour);

private:
    void sync();
    xcb_connection_t* c_;
};

}  // namespace tarsel::test
#endif
