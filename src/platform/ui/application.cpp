#include "platform/ui/application.h"

#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/vectorstate.h"

#include "platform/ui/platformbox.h"

#include <QFileDialog>

namespace tarsel::platform {
namespace {

int plainBox(const QString& text, const QString& title, int style) { return showPlatformBox(nullptr, text, style, title); }

QString saveFileWindow(QWidget* parent, const QString& title, const QString& initialPath, const QString& filter) {
    return QFileDialog::getSaveFileName(parent, title, initialPath, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setPlatformBox(plainBox);
    setSaveFileWindow(saveFileWindow);
}

Application::~Application() {
    setPlatformBox({});
    setSaveFileWindow({});
}

bool Application::notify(QObject* receiver, QEvent* event) {
    const bool handled = QApplication::notify(receiver, event);
    clearUpperVectorState();
    return handled;
}

}  // namespace tarsel::platform
