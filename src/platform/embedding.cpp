/*
 * Checks the window number a caller gives as text before a window of the program is placed into
 * it, and turns each result into a short diagnostic. The checks run from cheap to costly: the
 * text's form, its range, the platform, the program's own windows, then a round trip to the X
 * server. Only a number that passes all of them is written to the caller's handle.
 */
#include "platform/embedding.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QWindow>

#if defined(TARSEL_HAVE_XCB) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define TARSEL_X11_EMBEDDING 1
#endif

namespace tarsel::embed {
namespace {
constexpr quint64 kLargestWindowId = 0xFFFFFFFFull;  // X11 window numbers are 32 bits

#ifdef TARSEL_X11_EMBEDDING
// Waits for the server's answer to a request for the window's attributes: an error reply means no
// window has that number. Without Qt's X11 connection it answers false.
bool x11WindowExists(WId id) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    const auto cookie = xcb_get_window_attributes(c, static_cast<xcb_window_t>(id));
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(c, cookie, &error);
    const bool exists = reply != nullptr && error == nullptr;
    free(reply);
    free(error);
    return exists;
}
#endif
}  // namespace

HostCheck checkHostWindow(const QString& handleText, WId* handle) {
    // One to twenty digits after trimming: " 42 " passes, while "0x2a" or "-5" is NotANumber.
    // "4294967296" matches but is above kLargestWindowId, so it is OutOfRange.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,20}$"));
    const QString t = handleText.trimmed();
    if (!digits.match(t).hasMatch()) return HostCheck::NotANumber;
    bool ok = false;
    const quint64 v = t.toULongLong(&ok);
    if (!ok || v == 0 || v > kLargestWindowId) return HostCheck::OutOfRange;
    const WId id = static_cast<WId>(v);
#ifdef TARSEL_X11_EMBEDDING
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return HostCheck::NotSupported;
    // handle() is tested first so winId() is asked only of windows that already have a platform
    // window, since winId() would otherwise create one.
    for (QWindow* w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id) return HostCheck::OwnWindow;
    if (!x11WindowExists(id)) return HostCheck::NoSuchWindow;
    *handle = id;
    return HostCheck::Ok;
#else
    Q_UNUSED(id);
    Q_UNUSED(handle);
    return HostCheck::NotSupported;
#endif
}

QString describe(HostCheck check) {
    switch (check) {
    case HostCheck::Ok: return QStringLiteral("ok");
    case HostCheck::NotANumber: return QStringLiteral("the host window is not a number");
    case HostCheck::OutOfRange: return QStringLiteral("the host window number is out of range");
    case HostCheck::NotSupported:
        return QStringLiteral("platform %1 cannot hold the window in another program's window")
            .arg(QGuiApplication::platformName());
    case HostCheck::NoSuchWindow: return QStringLiteral("no window of that number exists");
    case HostCheck::OwnWindow: return QStringLiteral("the number names a window of this program");
    }
    return QString();
}

}  // namespace tarsel::embed
