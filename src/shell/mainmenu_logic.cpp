/*
 * Derives the main menu's look, button actions and pre-open checks from the data-source mode
 * string, without touching the window. menuLookForMode and menuButtonShown decide what appears,
 * and menuAction maps a button index to an action. graphDataTest and alarmsDataTest pick a
 * DataTest, which runTest then carries out against the current plant's files named in the shared
 * context. fillMenuContext sets context fields, gPlantId among them, that those file tests read.
 */
#include "shell/mainmenu_logic.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/buttonbar.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/general.h"
#include "shell/language.h"

namespace tarsel {
namespace {

// WNC and ZHQ are treated alike everywhere here: Minaro picture, graph opens without a test,
// alarms refused silently.
bool isSupervisorClient(const QString& mode) {
    return mode == QLatin1String("WNC") || mode == QLatin1String("ZHQ");
}

// <gDataPath>/data/<gPlantId>/<file>; "" for a refused plant key.
QString plantFile(const QString& file) {
    const QString folder = plantFolder(ctx().gDataPath, ctx().gPlantId);
    // An empty folder from plantFolder yields "" here, which runTest treats like a missing file.
    return folder.isEmpty() ? QString() : joinPath(folder, file);
}

bool runTest(DataTest test) {
    QString file;
    switch (test) {
    case DataTest::Pass: return true;
    case DataTest::Refuse: return false;
    case DataTest::ConfigFile: file = plantFile(QStringLiteral("config.mdb")); break;
    case DataTest::AlarmsFile: file = plantFile(QStringLiteral("alarms.mdb")); break;
    }
    // Pass and Refuse have returned already, so only the two file tests get here. A refused plant
    // key and an absent file both show GENERAL/101 with style 65.
    if (!file.isEmpty() && FileExists(file)) return true;
    myMsg(Translate(QStringLiteral("GENERAL"), QStringLiteral("101")), 65, QStringLiteral("Tarsel 1000"));
    return false;
}

}  // namespace

QString menuButtonTag(int index) {
    switch (index) {
    case menu::kTopLeft:
    case menu::kTopRight:
    case menu::kHelp:
    case menu::kPanel: return kTagNo;
    case menu::kHidden7:
    case menu::kHidden12: return kTagNoMostrar;
    default: return QString();
    }
}

MenuLook menuLookForMode(const QString& mode) {
    MenuLook look;
    // A mode not matched below keeps the defaults: Tarsel picture, both buttons, and the plant's
    // own name.
    if (isSupervisorClient(mode)) {
        look.picture = ProductPicture::Minaro;
    } else if (mode == QLatin1String("KRVT")) {
        look.picture = ProductPicture::KRVT;
        look.alarmButton = false;
    } else if (mode == QLatin1String("MINARO")) {
        look.picture = ProductPicture::Minaro600;
        look.downloadButton = false;
        look.alarmButton = false;
        look.plantName = QStringLiteral("MINARO 600");
    }
    return look;
}

bool menuButtonShown(int index, const MenuLook& look) {
    switch (index) {
    case menu::kHelp:
    case menu::kHidden7:
    case menu::kHidden12: return false;
    case menu::kDownload: return look.downloadButton;
    case menu::kAlarms: return look.alarmButton;
    // Any other index is shown only inside 0 to kCount-1, so 20 or -1 gives false.
    default: return index >= 0 && index < menu::kCount;
    }
}

MenuAction menuAction(int index, const QString& mode) {
    switch (index) {
    case menu::kExit: return MenuAction::Exit;
    case menu::kMinimise: return MenuAction::Minimise;
    case menu::kHelp: return MenuAction::Help;
    case menu::kPanel: return MenuAction::TogglePanel;
    case menu::kPlants: return MenuAction::OpenPlants;
    case menu::kDownload:
        // Only the KRVT mode gets the separate download action; every other mode, the supervisor
        // ones included, opens the ordinary download.
        return mode == QLatin1String("KRVT") ? MenuAction::OpenDownloadKrvt : MenuAction::OpenDownload;
    case menu::kGraph: return MenuAction::OpenGraph;
    case menu::kTable: return MenuAction::OpenTable;
    case menu::kAlarms: return MenuAction::OpenAlarms;
    case menu::kControlPanel: return MenuAction::OpenControlPanel;
    default: return MenuAction::None;  // 2, 3, 7, 12 and indexes without a button
    }
}

DataTest graphDataTest(const QString& mode) {
    if (isSupervisorClient(mode) || mode == QLatin1String("MINARO")) return DataTest::Pass;
    return DataTest::ConfigFile;
}

DataTest alarmsDataTest(const QString& mode) {
    if (isSupervisorClient(mode)) return DataTest::Refuse;
    return DataTest::AlarmsFile;
}

bool TestDataReady() { return runTest(graphDataTest(ctx().gMode)); }

bool TestAlarmsReady() { return runTest(alarmsDataTest(ctx().gMode)); }

QString manualPath(int language) {
    return joinPath(appDir(), QStringList{QStringLiteral("manual"), QStringLiteral("manual%1.pdf").arg(language)});
}

void fillMenuContext() {
    AppContext& c = ctx();
    // Entry i gets 1 << i, so the first entries are 1, 2, 4, 8.
    for (int i = 0; i < int(c.gBitMask.size()); ++i) c.gBitMask[i] = static_cast<qint16>(1 << i);
    c.gUser = QStringLiteral("USER");
    c.gPlantId = currentplant::current();
}

StatusIcons statusIcons(bool autoMode, bool active, bool downloadButtonShown) {
    // Returning {} switches both icons off; otherwise exactly one is lit, for example active false
    // gives red only.
    if (!autoMode || !downloadButtonShown) return {};
    return {active, !active};
}

}  // namespace tarsel
