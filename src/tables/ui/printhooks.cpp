#include "tables/ui/printhooks.h"

#include "platform/messages.h"
#include "shell/print/printerselectwindow.h"

namespace tarsel::tables::ui {

PrintHooks windowPrintHooks(QWidget* parent) {
    PrintHooks h;
    h.choosePrinter = [parent](bool hide) { return print::choosePrinter(parent, hide); };
    h.tell = [](const QString& text) { myMsg(text, 16, QStringLiteral("Tarsel 1000")); };
    h.inform = [](const QString& text) { myMsg(text, 65, QStringLiteral("Info")); };
    return h;
}

}  // namespace tarsel::tables::ui
