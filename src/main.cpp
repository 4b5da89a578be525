// tarsel: the data manager's GUI program.
//
// The start-up window runs the start-up sequence; the window model then
// keeps exactly one window visible and ends the program when none is left
// or when the main menu's exit is used.
#include "acquisition/cards/ui/krvtwindow.h"
#include "acquisition/ui/downloadwindow.h"
#include "platform/ui/application.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "records/ui/recordwindows.h"
#include "shell/commandline.h"
#include "shell/registry/ui/registrywindows.h"
#include "shell/settingsfaulttext.h"
#include "shell/ui/mainmenu.h"
#include "shell/ui/msgbox.h"
#include "shell/ui/splash.h"
#include "shell/ui/windowmodel.h"
#include "graphwindow/ui/graphwindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    tarsel::platform::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tarsel"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    // The window model decides when the program ends: hidden long-lived
    // windows must neither keep it alive nor end it.
    QApplication::setQuitOnLastWindowClosed(false);

    tarsel::setMessagePresenter(std::make_shared<tarsel::ui::BoxPresenter>());
    // The shell's windows and stand-ins first; each subsystem then puts its
    // real windows in place by name.
    tarsel::ui::registerShellWindows();
    tarsel::ui::registerRegistryWindows();
    // The graph window and the record windows open on the shell's current
    // plant; none of them reads it from the context afterwards.
    tarsel::viewer::registerViewerWindows([] {
        const tarsel::AppContext& c = tarsel::ctx();
        return tarsel::viewer::LoadPlant{c.gPlantId, tarsel::viewer::dataSourceOf(c.gMode)};
    });
    tarsel::ui::registerDownloadWindows();
    tarsel::cards::ui::registerKrvtWindow();
    tarsel::records::ui::registerRecordWindows([] { return tarsel::ctx().gPlantId; });

    const QString line = tarsel::joinCommandLine(app.arguments().mid(1));
    auto& model = tarsel::WindowModel::instance();
    auto* splash = new tarsel::ui::SplashWindow;
    splash->Form_Load(line);
    if (model.ended()) return model.exitCode();
    // A settings file that can't be read (a pipe or a device in its place)
    // is told once the current event is done; automatic runs log it. Those
    // the start-up read its settings from it told itself, before anything
    // fell back on their defaults; the ones found after them are told now.
    tarsel::ini::setUnreadableNotifier([&app](const QString& why) {
        // Each file and reason once in the run: the start-up told its own.
        if (tarsel::untoldSettingsFaults({why}).isEmpty()) return;
        QMetaObject::invokeMethod(
            &app,
            [why] {
                const QString text = tarsel::unreadableSettingsText(why);
                if (tarsel::ctx().gAutoMode) tarsel::logAutomaticError(text);
                else tarsel::myMsg(text, 16, QString());
            },
            Qt::QueuedConnection);
    });
    return app.exec();
}
