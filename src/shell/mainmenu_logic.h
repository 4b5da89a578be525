#pragma once
// The main menu's rules, apart from its window: what each data-source mode
// shows, what each button does, and the tests made before a view opens.
#include <QString>

namespace tarsel {

// Button indexes of the main menu's bar.
namespace menu {
inline constexpr int kExit = 0;
inline constexpr int kMinimise = 1;
inline constexpr int kTopLeft = 2;    // top-bar areas without action (Tag "NO")
inline constexpr int kTopRight = 3;
inline constexpr int kHelp = 4;       // hidden
inline constexpr int kPanel = 5;      // shows or hides the function panel (Tag "NO")
inline constexpr int kPlants = 6;
inline constexpr int kHidden7 = 7;    // Tag "NOMOSTRAR"
inline constexpr int kDownload = 8;
inline constexpr int kGraph = 9;
inline constexpr int kTable = 10;
inline constexpr int kAlarms = 11;
inline constexpr int kHidden12 = 12;  // Tag "NOMOSTRAR"
inline constexpr int kControlPanel = 13;
inline constexpr int kCount = 14;
}  // namespace menu

// The design tags of the main menu's buttons.
QString menuButtonTag(int index);

enum class ProductPicture { Tarsel, Minaro, Minaro600, KRVT };

struct MenuLook {
    ProductPicture picture = ProductPicture::Tarsel;
    bool downloadButton = true;   // MiBtn(8), its picture, caption and status icons
    bool alarmButton = true;      // MiBtn(11), its picture and caption
    QString plantName;            // replaces the plant's name when not empty
};
MenuLook menuLookForMode(const QString& mode);

// Whether a button is ever shown: the help group, 7, 12 never are.
bool menuButtonShown(int index, const MenuLook& look);

enum class MenuAction {
    None,
    Exit,
    Minimise,
    Help,
    TogglePanel,
    OpenPlants,
    OpenDownload,
    OpenDownloadKrvt,
    OpenGraph,
    OpenTable,
    OpenAlarms,
    OpenControlPanel,
};
MenuAction menuAction(int index, const QString& mode);

// Which test a view needs before it opens.
enum class DataTest {
    Pass,        // opens without a test
    Refuse,      // does nothing, no message
    ConfigFile,  // the plant's config.mdb must exist
    AlarmsFile,  // the plant's alarms.mdb must exist
};
DataTest graphDataTest(const QString& mode);
DataTest alarmsDataTest(const QString& mode);

// TestDataReady / TestAlarmsReady of the current plant (gPlantId, gDataPath,
// gMode): True when the view may open; a missing file shows GENERAL/101
// (style 65, "Tarsel 1000") and gives False.
bool TestDataReady();
bool TestAlarmsReady();

// <application folder>/manual/manual<language>.pdf
QString manualPath(int language);

// The fields the menu's load sets: gBitMask 1, 2, 4 ... 128 and gUser "USER";
// then gPlantId from default.ini [DEFAULT] PLANT (or the plant chosen this
// run that default.ini could not keep, see currentplant.h).
void fillMenuContext();

// The automatic-download indicator: shown at all only in an automatic
// installation where the download button is shown; green while automatic
// download runs, red while it is stopped.
struct StatusIcons {
    bool green = false;
    bool red = false;
};
StatusIcons statusIcons(bool autoMode, bool active, bool downloadButtonShown);

// Whether the menu has to switch the hidden download window's scheduler:
// only when its state differs from the wanted one, so returning to the menu
// never restarts a running timer or a cycle under way.
inline bool mustSwitchReadings(bool running, bool wanted) { return running != wanted; }

}  // namespace tarsel
