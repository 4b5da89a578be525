/*
 * Builds and drops the window tests' world. ModelScope resets the window model, registers every
 * window and records program ends. ShellTest makes that scope, a temporary app folder and a
 * recording presenter in SetUp, and undoes each of them in TearDown.
 */
#include "support/uitest.h"

#include "shell/commandline.h"
#include "shell/ui/startup.h"
#include "shell/ui/mainmenu.h"
#include "graphwindow/ui/graphwindow.h"
#include "support/shellplant.h"
#include "viewer/viewerwork.h"

namespace tarsel::test {

ModelScope::ModelScope() {
    guiApp();
    WindowModel::instance().reset();
    ui::registerShellWindows();
    viewer::registerViewerWindows(shellPlant);
    WindowModel::instance().setEndHandler(
        [this](const QString& reason, int code) { ends << QStringLiteral("%1|%2").arg(reason).arg(code); });
}

ModelScope::~ModelScope() {
    WindowModel::instance().reset();
    // Pumping runs queued events, including deferred deletes, before the next test starts.
    pump(5);
}

QWidget* visibleWindow(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

void ShellTest::SetUp() {
    scope = std::make_unique<ModelScope>();
    app = std::make_unique<TempAppDir>();
    presenter = std::make_shared<RecordingPresenter>();
    setMessagePresenter(presenter);
}

void ShellTest::TearDown() {
    // The presenter, instance lock and command line are reset before the model and folder are
    // dropped.
    setMessagePresenter(nullptr);
    releaseInstanceLock();
    setCommandLine(QString());
    // The model is reset before the temporary folder is removed.
    scope.reset();
    app.reset();
}

}  // namespace tarsel::test
