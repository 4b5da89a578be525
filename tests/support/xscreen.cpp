/*
 * Reads and changes what an X server shows, over an xcb connection that the constructor opens and
 * the destructor closes. pixel and shown fetch a Z-pixmap image with every plane (~0u) and return
 * a fallback value when there is no reply or it is too short. sync waits for a reply, so every
 * request sent before it has been handled by the server. coverAndUncover ties these together: it
 * maps a window, syncs, reads that window's centre through pixel, then unmaps and destroys it and
 * syncs again.
 */
#include "support/xscreen.h"

#ifdef TARSEL_TEST_XCB
#include <cstdlib>
#include <xcb/xcb.h>

namespace tarsel::test {

XScreen::XScreen(const char* display) : c_(xcb_connect(display, nullptr)) {}

XScreen::~XScreen() { xcb_disconnect(c_); }

bool XScreen::ok() const { return !xcb_connection_has_error(c_); }

// A request with a reply is a round trip, so once the reply arrives every earlier request on c_
// has been handled; the reply itself is not used and is freed at once.
void XScreen::sync() { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

quint32 XScreen::pixel(quint32 window, int x, int y) {
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        c_, xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
    // This value stands for "no reading" when the server sends no reply or fewer than three bytes,
    // as can happen for a point outside the window.
    quint32 out = 0xFFFFFFFF;
    if (r && xcb_get_image_data_length(r) >= 3) {
        const uint8_t* d = xcb_get_image_data(r);
        // The pixel's bytes come blue, green, red, so d[2] becomes the top byte. For example,
        // bytes 0x10 0x20 0x30 give 0x302010.
        out = (quint32(d[2]) << 16) | (quint32(d[1]) << 8) | d[0];
    }
    std::free(r);
    return out;
}

QImage XScreen::shown(const QRect& area) {
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    xcb_get_image_reply_t* r =
        xcb_get_image_reply(c_,
                            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, s->root, int16_t(area.x()), int16_t(area.y()),
                                          uint16_t(area.width()), uint16_t(area.height()), ~0u),
                            nullptr);
    QImage out;
    // Four bytes a pixel (blue, green, red, unused) at the depth of 24.
    if (r && xcb_get_image_data_length(r) >= area.width() * area.height() * 4)
        out = QImage(xcb_get_image_data(r), area.width(), area.height(), QImage::Format_RGB32).copy();
    std::free(r);
    return out;
}

quint32 XScreen::coverAndUncover(const QRect& area, quint32 colour) {
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    const xcb_window_t w = xcb_generate_id(c_);
    // The values must follow the order of the mask bits: the background pixel first, then
    // override-redirect set to 1, which keeps the window manager from placing or framing the
    // window.
    const uint32_t values[] = {colour, 1};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, s->root, int16_t(area.x()), int16_t(area.y()), uint16_t(area.width()),
                      uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, s->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c_, w);
    // Without this sync, pixel could read the screen before the map has been handled.
    sync();
    const quint32 shown = pixel(w, area.width() / 2, area.height() / 2);
    xcb_unmap_window(c_, w);
    xcb_destroy_window(c_, w);
    // Syncing here means that, when the call returns, the window is gone and the server has
    // already asked the windows below to paint the area again.
    sync();
    return shown;
}

}  // namespace tarsel::test
#endif
