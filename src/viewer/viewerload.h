#pragma once
// The load of the graph window (Form_Load) without its widgets: the command
// line, the settings files, the plant's configuration database, the plant
// caption and which probe list builder runs, the preselection rules, in the
// load's order. The graph window's controller runs these parts with the
// probe list build, the default period, the first painting and the clicks
// between them. The window takes part through LoadUi at the points that
// touch its controls; tarselctl runs the same load with none.
#include "shell/context.h"
#include "viewer/graphstate.h"

#include <QRect>
#include <QString>
#include <optional>
#include <QStringList>
#include <functional>
#include <vector>

namespace tarsel::viewer {

// ---- settings of the load ----------------------------------------------------

// The numeric start of a text, read as the program's numeric fields are:
// optional blanks and sign, digits, "." and decimals ("2,5" gives 2,
// "12abc" 12, "" and "abc" 0).
double leadingValue(const QString& text);
// A number in the user's notation: the decimal separator of the locale
// (or "."), an optional sign, nothing else around it but blanks; nullopt
// for anything else or a value beyond single precision.
std::optional<float> localeNumber(const QString& raw, const QString& decimalSeparator);

// config.ini [CONFIG] axis: "min|max|inc" for Y axes 0 to 3.
struct AxisSetting {
    float min = -50.f, max = 50.f, inc = 5.f;
    QString minText = QStringLiteral("-50"), maxText = QStringLiteral("50"), incText = QStringLiteral("5");
};
enum class AxisSettingResult {
    Defaults,  // empty, or not exactly three fields: the defaults stand
    Applied,   // the three fields were taken
    Invalid,   // three fields, the minimum or maximum not a number: defaults and a message
};
// Minimum and maximum are numbers in the user's notation (`decimalSeparator`
// as the decimal sign, "." also accepted) and keep their text as written;
// the increment is the numeric start of field 3 ("2,5" gives 2).
AxisSettingResult parseAxisSetting(const QString& value, const QString& decimalSeparator, AxisSetting* out);

// fixedfiltres.ini [FILTRES] num and "1".."num": at most kMaxFixedFilters
// entries; `cut` tells that more were announced.
struct FixedFilterList {
    QStringList entries;
    bool cut = false;
};
FixedFilterList readFixedFilters(const QString& iniPath);

// The lines of an order file ("" for a missing file), and the order string
// "000|A|001|B|" made from them.
QStringList readOrderFile(const QString& path);
QString buildOrderList(const QStringList& lines);

// /DEV preselection: the caption up to its first "[" (a unit), trimmed,
// equals the device name trimmed, without regard to case. An empty device
// matches nothing.
bool deviceMatches(const QString& caption, const QString& device);

// SCREENSIZE: the window's rectangle in twips. "MAX" the work area (500
// twips lower in the laboratory variant), any other mode the /GX geometry.
QRect screenSizeRect(const QString& mode, const AppContext& c);

// ---- command line ----------------------------------------------------------

// ImportedPlant: the plant a command line names (nullopt for an empty line:
// the opener's plant stands) and the messages for the user (a /PATH: folder
// that does not exist). It writes nothing: the start-up applies the line's
// settings to the program (applyViewerStart).
struct ImportedCommand {
    std::optional<QString> plant;
    QStringList messages;
};
ImportedCommand ImportedPlant(const QString& commandLine);

// ---- the load ----------------------------------------------------------------

// The plant the window opens on and its data source, as the opener knows
// them (the shell: its current plant and mode). The load copies them into
// the state's plantData, which every later reader of the window takes them
// from; a plant on the process's command line takes the place of plantId.
struct LoadPlant {
    QString plantId;
    DataSource source = DataSource::Ts1000;
};

// The points of the load at which the window sets its controls, in the
// order the load reaches them; the state those controls show is set by then.
enum class LoadPoint {
    SearchBox,       // the search box shown or hidden
    Palette,         // the palette's height
    Panels,          // the millimetre panels
    Hidden,          // the window hidden while it loads
    MinaroRowFont,   // the first probe row's font in the Minaro variant
    Geometry,        // the window's rectangle, in LoadUi::geometry
    Texts,           // layout, character set and texts
    AxisBoxes,       // the axis boxes
    HeaderBar,       // the header bar
    PlantCaption,    // the plant caption
    GridColumn,      // the grid's column width
    SelectorHidden,  // the probe selector hidden while its list is built
    SelectorShown,   // and shown again when it is
    Highlights,      // no button highlighted
    ButtonBar,       // the button bar
    QuickSelection,  // the quick selection list
    Shown,           // the window shown
};

// The window's part of the load: `at` runs at each point.
struct LoadUi {
    std::function<void(LoadPoint)> at;
    // The window's handle for default.ini [DEFAULT] HWND; unset: not written.
    std::function<qint64()> windowHandle;
    QRect geometry;  // twips, set before LoadPoint::Geometry
};

struct LoadReport {
    QStringList messages;          // for the user, each once
    std::vector<int> clickedRows;  // selector rows the load selected, in order
    bool plantRefused = false;     // the plant key failed the check: nothing opened
    bool fileUnreadable = false;   // a file of the plant could not be read (a message names it)
};

// Form_Load is run by the graph window's controller
// (GraphController::load), which calls these parts in order and, between
// them, the parts above the viewer: the readouts emptied before
// loadSettings; the profile list after it; the probe list loadCaption
// names; the default period, the repaint, the /DEV rows and the single
// probe clicked, each with its reload; loadFinish last.

// What the load's parts hand on to the later ones.
struct LoadRun {
    LoadReport report;
    QString plantDir;      // the plant's folder; empty when the key was refused
    QString gas;           // the plant's refrigerant ([INFO] gas)
    bool noProbe = false;  // the builder left the list empty
    void say(const QString& m);  // a message for the user, each once
};

// The settings of the load for `plant` (a plant on the process's command
// line takes the place of its key): the state reset, the command line, the plant key and its
// configuration database, the fixed filters, the order list, geometry,
// texts, axes, and the plant's refrigerant table.
LoadRun loadSettings(GraphState& s, const LoadPlant& plant, LoadUi& ui);

// The probe list builder of the load, by data-source mode.
enum class LoadList { None, Supervisor, Recorder };
// The plant caption; the probe list emptied, and which builder fills it.
LoadList loadCaption(GraphState& s, const LoadRun& run, LoadUi& ui);
// After the build of the probe list (a list left empty keeps the
// selector's template row).
void loadListBuilt(GraphState& s, LoadRun& run, LoadUi& ui);
// The rows whose caption matches the /DEV name (none for an empty name).
std::vector<int> deviceRows(const GraphState& s, const QString& device);
// Whether a list of one probe shows it at once. An empty list (no
// config.mdb, Minaro before a period is chosen) selects nothing, and a
// probe /DEV selected already stays selected (a second click would take it
// off again).
bool showsOnlyProbe(const GraphState& s, const LoadRun& run);
// The end of the load: the button bar and the laboratory's automatic range.
void loadFinish(GraphState& s, LoadUi& ui);

// The text shown when the work database could not be opened.
QString workDatabaseUnavailableText();

}  // namespace tarsel::viewer
