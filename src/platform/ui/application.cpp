/*
 * Application installs the platform message box and the save dialog as the program's hooks for its
 * lifetime and removes them again in its destructor.
 */
#include "platform/ui/application.h"

#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/vectorstate.h"

#include "platform/ui/platformbox.h"
#include "platform/ui/savedialog.h"

namespace tarsel::platform {
namespace {

int plainBox(const QString& text, const QString& title, int style) { return showPlatformBox(nullptr, text, style, title); }

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    setPlatformBox(plainBox);
    setSaveFileWindow(runSaveDialog);
}

Application::~Application() {
    setPlatformBox({});
    setSaveFileWindow({});
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // clearUpperVectorState runs after every delivered event, whether or not the event was
    // handled.
    const bool handled = QApplication::notify(receiver, event);
    clearUpperVectorState();
    return handled;
}

}  // namespace tarsel::platform
