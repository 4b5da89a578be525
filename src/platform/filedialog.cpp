/*
 * Sends each save-file request to the test hook when one is set, else to the dialog put in place,
 * else answers an empty name, which callers read as a cancel.
 */
#include "platform/filedialog.h"

namespace tarsel {
namespace {
SaveFileHook& hook() {
    static SaveFileHook h;
    return h;
}

SaveFileWindow& window() {
    static SaveFileWindow w;
    return w;
}
}  // namespace

void setSaveFileHook(SaveFileHook h) { hook() = std::move(h); }

void setSaveFileWindow(SaveFileWindow w) { window() = std::move(w); }

QString saveFileDialog(QWidget* parent, const QString& title, const QString& initialPath,
                       const QString& filter) {
    if (hook()) return hook()(title, initialPath, filter);
    if (window()) return window()(parent, title, initialPath, filter);
    return QString();
}

}  // namespace tarsel
