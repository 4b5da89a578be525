/*
 * Builds the print command's window-bound hooks: printer choice over `parent`, and message boxes
 * for failures and notices.
 */
#include "tables/ui/printhooks.h"

#include "platform/messages.h"
#include "shell/print/ui/printerselectwindow.h"

namespace tarsel::tables::ui {

PrintHooks windowPrintHooks(QWidget* parent) {
    PrintHooks h;
    // The raw parent pointer is captured by value, so it must outlive the hooks.
    h.choosePrinter = [parent](bool hide, const QString& plantId) { return print::choosePrinter(parent, hide, plantId); };
    h.tell = [](const PrintFailure& f) { myMsg(f.text, f.style, f.title); };
    h.inform = [](const QString& text) { myMsg(text, 65, QStringLiteral("Info")); };
    return h;
}

}  // namespace tarsel::tables::ui
