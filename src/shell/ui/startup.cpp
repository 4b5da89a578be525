#include "shell/ui/startup.h"

#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/messages.h"

#include "platform/paths.h"
#include "platform/rootowner.h"
#include "platform/privatefiles.h"
#include "platform/qttranslations.h"
#include "shell/commandline.h"
#include "shell/context.h"
#include "shell/firstlanguage.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "shell/settingsfaulttext.h"
#include "shell/ui/tarselwindow.h"
#include "shell/windowapis.h"
#include "shell/ui/windowmodel.h"

#include <QFileInfo>

namespace tarsel {
namespace {

// A run-time error of the sequence: its number and description as the
// failure message shows them.
struct LoadError {
    int number;
    QString description;
};

// Creates `folder` (one level) when missing; a failure is a load error.
void makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir()) return;
    const QFileInfo info(folder);
    if (!QFileInfo(info.absolutePath()).isDir()) throw LoadError{76, QStringLiteral("Path not found")};
    if (!rootowner::makeFolder(folder)) throw LoadError{75, QStringLiteral("Path/File access error")};
}

void openViewer(GraphWindowApi* graph, bool table) {
    if (!graph) return;
    WindowModel::instance().show(window::kGraph);
    if (table) graph->VerTabla();
    else graph->VerGrafico();
}

// The language of what the start-up tells before the context is loaded:
// config.ini's when it names one, else the system's. The reasons of the
// settings files read from here on come in it (config.ini's own, when it
// can't be read, in the system's).
int languageBeforeContext(const StartupHooks& hooks) {
    const int system = hooks.systemLanguage ? hooks.systemLanguage() : systemLanguage();
    ctx().gLanguage = qint16(system);
    const qint64 configured = numericSetting(ini::read(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("language")), 0, 0, 32767);
    ctx().gLanguage = qint16(configured != 0 ? configured : system);
    return ctx().gLanguage;
}

// The settings files the context could not be read from are told before
// anything takes their defaults (the first-run language window among
// them): in a box, in `language`; an automatic installation (known only
// from a config.ini that could be read) logs them instead.
void tellUnreadableSettings(int language) {
    const QStringList unreadable = untoldSettingsFaults(ini::takeUnreadableFiles());
    if (unreadable.isEmpty()) return;
    AppContext& c = ctx();
    if (c.gAutoMode && ini::readProblem(configIniPath()).isEmpty()) {
        for (const QString& why : unreadable) logAutomaticError(why);
        return;
    }
    const qint16 chosen = c.gLanguage;
    c.gLanguage = qint16(language);  // the box's texts and buttons
    myMsg(withReason(Translate(QStringLiteral("GENERAL"), QStringLiteral("102")), unreadable.join(QLatin1Char('\n'))),
          16, QStringLiteral("Tarsel 1000"));
    c.gLanguage = chosen;
}

}  // namespace

bool screenLargeEnough(const QSize& pixels) {
    return pixels.width() >= kMinScreenWidth && pixels.height() >= kMinScreenHeight;
}

void setWorkArea(const QRect& pixels) {
    AppContext& c = ctx();
    c.gWorkAreaHeight = (pixels.y() + pixels.height()) * ui::kTwipsPerPixel;
    c.gWorkAreaWidth = pixels.width() * ui::kTwipsPerPixel;
}

void splashLookForMode(const QString& mode, StartupResult* r) {
    if (mode == QLatin1String("ZHQ") || mode == QLatin1String("WNC")) {
        r->picture = SplashPicture::Minaro;
        r->header = QStringLiteral("Orvana Minaro");
    } else if (mode == QLatin1String("KRVT")) {
        r->picture = SplashPicture::KRVT;
        r->header = QStringLiteral("KRVT Data Manager");
    } else if (mode == QLatin1String("MINARO")) {
        r->picture = SplashPicture::Minaro600;
        r->header = QStringLiteral("Minaro 600 Data Manager");
    } else {
        r->picture = SplashPicture::Tarsel;
        r->header = QStringLiteral("Tarsel Series");
    }
}

QString loadErrorText(int number, const QString& description, int loadStep) {
    return QStringLiteral("Error on Load\n%1-%2\nStep:%3").arg(number).arg(description).arg(loadStep);
}

StartupResult runStartup(const QString& cmdLine, const StartupHooks& hooks) {
    StartupResult r;
    int loadStep = 0;
    try {
        // Load step 0: the work folder, the single instance, the decoder
        // and link flags. The context loader applies the rule of every
        // field in turn.
        setCommandLine(cmdLine);
        const int toldIn = languageBeforeContext(hooks);
        ctx() = loadContext(appDir());
        AppContext& c = ctx();
        MakeDirSafe(joinPath(c.gWorkPath, "data"));
        setAcquisitionLogFolder(c.gWorkPath);
        // The lock is taken also with multi = "1", so a later start
        // without that setting still sees this instance.
        if (!acquireInstanceLock(appDir()) && !c.gMultiInstance) {
            r.outcome = StartupResult::Outcome::SecondInstance;
            return r;
        }
        tellUnreadableSettings(toldIn);
        // What a settings or plant-list save left when it was killed.
        privatefiles::removeLeftovers(configIniPath());
        privatefiles::removeLeftovers(defaultIniPath());
        PlantList(c.gDataPath).removeLeftovers();
        // Load steps 1 and 2: mode, flags, automatic devices and data root,
        // read with the context above.
        loadStep = 1;
        loadStep = 2;
        // Load step 3: the language; the first run asks for it.
        loadStep = 3;
        if (c.gLanguage == 0 && hooks.chooseFirstLanguage) hooks.chooseFirstLanguage();
        c.gCharset = charsetFor(c.gLanguage);
        platform::useQtTranslations(c.gLanguage);
        // Load steps 4 and 5: the splash picture and the header of the mode.
        loadStep = 4;
        loadStep = 5;
        splashLookForMode(c.gMode, &r);
        // Load step 6: separators and summer-time table (loaded with the
        // context), the screen size.
        loadStep = 6;
        if (hooks.screenSize && !screenLargeEnough(hooks.screenSize())) {
            r.outcome = StartupResult::Outcome::ScreenTooSmall;
            r.loadStep = loadStep;
            return r;
        }
        // Load steps 7 to 10: the empty plant list, only when missing.
        if (c.gMode != QLatin1String("MINARO")) {
            loadStep = 7;
            PlantList plants(c.gDataPath);
            loadStep = 8;
            if (!plants.exists()) {
                loadStep = 9;
                makeFolder(joinPath(c.gDataPath, "data"));
                loadStep = 10;
                if (!plants.createIfMissing(c.gMode)) throw LoadError{75, QStringLiteral("Path/File access error")};
            }
        }
        // Load step 11: the block image and view profile folders.
        loadStep = 11;
        makeFolder(joinPath(appDir(), "bin"));
        makeFolder(joinPath(appDir(), "profiles"));
        // Load step 12: work area, port, work database, command line.
        loadStep = 12;
        if (hooks.workArea) setWorkArea(hooks.workArea());
        c.gPort = QStringLiteral("1");
        auto* graph = dynamic_cast<GraphWindowApi*>(WindowModel::instance().load(window::kGraph));
        if (graph) graph->CopyDataMdb();
        if (cmdLine.isEmpty()) {
            r.outcome = StartupResult::Outcome::ShowSplash;
            r.loadStep = loadStep;
            return r;
        }
        r.outcome = StartupResult::Outcome::CommandLine;
        // The plant, /DEV probe and /PATH: data root of the line are the
        // program's settings; the viewer opens on them.
        applyViewerStart(viewerStart(cmdLine), c);
        if (hasSwitch(cmdLine, kSwitchTable)) openViewer(graph, true);
        if (hasSwitch(cmdLine, kSwitchGraphic)) openViewer(graph, false);
        if (auto gxText = switchText(cmdLine, kSwitchGx)) {
            CommandLineError error;
            const auto gx = parseGx(*gxText, &error);
            if (!gx) throw LoadError{error.number, error.description};
            c.gGXTop = gx->top;
            c.gGXLeft = gx->left;
            c.gGXHeight = gx->height;
            c.gGXWidth = gx->width;
            c.gNoHeader = gx->noHeader;
            c.gParentHwnd = gx->parentHwnd;
            openViewer(graph, false);
            if (graph && c.gParentHwnd > 0) graph->embedInto(c.gParentHwnd);
        }
    } catch (const LoadError& e) {
        r.outcome = StartupResult::Outcome::Failed;
        r.failureText = loadErrorText(e.number, e.description, loadStep);
    }
    r.loadStep = loadStep;
    return r;
}

}  // namespace tarsel
