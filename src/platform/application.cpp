/*
 * Delivers each event through Qt first, then clears the leftover vector state before returning
 * Qt's answer.
 */
#include "platform/application.h"

#include "platform/vectorstate.h"

namespace tarsel::platform {

bool Application::notify(QObject* receiver, QEvent* event) {
    const bool handled = QApplication::notify(receiver, event);
    clearUpperVectorState();
    return handled;
}

}  // namespace tarsel::platform
