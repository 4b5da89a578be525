#include "platform/x11display.h"

#include <QGuiApplication>
#include <QtGui/qtguiglobal.h>

#if defined(TARSEL_HAVE_XLIB) && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
// Last: the X library's names are macros.
#include <X11/Xlib.h>
#endif

namespace tarsel {

QByteArray x11DisplayName() {
#if defined(TARSEL_HAVE_XLIB) && QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Qt's own connection is made through the X library, which keeps the
    // name it opened.
    Display* display = x11 ? x11->display() : nullptr;
    if (display) return QByteArray(XDisplayString(display));
#endif
    return QByteArray();
}

}  // namespace tarsel
