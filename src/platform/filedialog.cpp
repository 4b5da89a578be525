#include "platform/filedialog.h"

#include <QFileDialog>

namespace tarsel {
namespace {
SaveFileHook& hook() {
    static SaveFileHook h;
    return h;
}
}  // namespace

void setSaveFileHook(SaveFileHook h) { hook() = std::move(h); }

QString saveFileDialog(QWidget* parent, const QString& title, const QString& initialPath,
                       const QString& filter) {
    if (hook()) return hook()(title, initialPath, filter);
    return QFileDialog::getSaveFileName(parent, title, initialPath, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

}  // namespace tarsel
