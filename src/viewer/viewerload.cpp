/*
 * Prepares the graph window for a plant in stages. loadSettings resets the state and reads the
 * plant, config.mdb, fixed filters, order list, axes and gas. loadCaption takes that LoadRun, sets
 * the caption, empties the list and names the builder to run. loadListBuilt reads the count the
 * builder left, and loadFinish sets the button bar and quick selection. Each stage calls LoadUi.at
 * at its LoadPoints so the window can update in between, and messages gather once each in the
 * run's report.
 */
#include "viewer/viewerload.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/textcodec.h"
#include "shell/commandline.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantline.h"
#include "viewer/datafault.h"
#include "viewer/refrigerant.h"
#include "viewer/viewerdb.h"
#include "viewer/windowtexts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tarsel::viewer {
namespace {

QString text(int key) { return Translate(QStringLiteral("GRAPHIC"), QString::number(key)); }

QString numberText(double v) { return QString::number(v, 'g', 7); }

}  // namespace

std::optional<float> localeNumber(const QString& raw, const QString& decimalSeparator) {
    QString t = raw.trimmed();
    if (!decimalSeparator.isEmpty() && decimalSeparator != QLatin1String("."))
        t.replace(decimalSeparator, QStringLiteral("."));
    // The whole text must be a plain decimal: a sign, digits with an optional point, or a point
    // and digits. With "," as separator, "1,5" gives 1.5, while "1e3", "1 000" or "abc" give
    // nullopt.
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)$)"));
    if (!form.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    // Values beyond about the float range are refused rather than becoming infinity on the cast.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 3.4e38) return std::nullopt;
    return static_cast<float>(v);
}

// Reads the number at the start of the text in the C locale, exponent allowed, and ignores the
// rest. "12abc" gives 12, "2.5e1x" gives 25, and "abc" or an empty text give 0.
double leadingValue(const QString& t) {
    static const QRegularExpression start(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?))"));
    const auto m = start.match(t);
    if (!m.hasMatch()) return 0;
    bool ok = false;
    const double v = QLocale::c().toDouble(m.captured(1), &ok);
    return ok && std::isfinite(v) ? v : 0;
}

AxisSettingResult parseAxisSetting(const QString& value, const QString& decimalSeparator, AxisSetting* out) {
    *out = AxisSetting{};
    const QStringList f = value.split(QLatin1Char('|'));
    // Exactly three fields separated by "|" are needed: "0|100|10" applies, while "0|100" or ""
    // give Defaults. A min or max that localeNumber refuses gives Invalid, but a bad increment
    // just reads as 0.
    if (value.isEmpty() || f.size() != 3) return AxisSettingResult::Defaults;
    const auto mn = localeNumber(f[0], decimalSeparator);
    const auto mx = localeNumber(f[1], decimalSeparator);
    if (!mn || !mx) return AxisSettingResult::Invalid;
    const double inc = leadingValue(f[2]);
    out->min = *mn;
    out->max = *mx;
    out->inc = static_cast<float>(inc);
    // Min and max keep the text as typed, while the increment is reprinted from its float in up to
    // 7 significant digits. For example, "10.5abc" shows as "10.5".
    out->minText = f[0];
    out->maxText = f[1];
    out->incText = numberText(out->inc);
    return AxisSettingResult::Applied;
}

FixedFilterList readFixedFilters(const QString& iniPath) {
    FixedFilterList out;
    // No existence test first: a missing file reads as no filters, and a
    // file that can't be read (a loop of links) is named by the reader.
    const double announced = std::nearbyint(leadingValue(ReadINI(iniPath, QStringLiteral("FILTRES"), QStringLiteral("num"))));
    if (announced <= 0) return out;
    // Above kMaxFixedFilters, only that many entries are read and cut is set, which loadSettings
    // reports.
    const int count = announced > kMaxFixedFilters ? kMaxFixedFilters : static_cast<int>(announced);
    out.cut = announced > kMaxFixedFilters;
    for (int i = 1; i <= count; ++i) out.entries << ReadINI(iniPath, QStringLiteral("FILTRES"), QString::number(i));
    return out;
}

QStringList readOrderFile(const QString& path) {
    QString all = ini::fileText(path);
    if (all.isEmpty()) return {};
    // CRLF is replaced before lone CR, since the other order would turn each CRLF into two breaks.
    // For example, "a\r\nb\r\n" gives the lines a and b, because the trailing break adds no empty
    // line.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = all.split(QLatin1Char('\n'));
    if (all.endsWith(QLatin1Char('\n'))) lines.removeLast();
    return lines;
}

QString buildOrderList(const QStringList& lines) {
    QString out;
    for (int k = 0; k < lines.size(); ++k)
        out += (QStringLiteral("00") + QString::number(k)).right(3) + QLatin1Char('|') + lines[k] + QLatin1Char('|');
    return out;
}

// Compares only the caption's text before its first "[", trimmed and with case ignored. For
// example, "Pump 2 [1]" matches device " pump 2", and an empty device matches nothing.
bool deviceMatches(const QString& caption, const QString& device) {
    const QString want = device.trimmed().toUpper();
    if (want.isEmpty()) return false;
    const int bracket = caption.indexOf(QLatin1Char('['));
    const QString name = (bracket >= 0 ? caption.left(bracket) : caption).trimmed().toUpper();
    return name == want;
}

QRect screenSizeRect(const QString& mode, const AppContext& c) {
    if (mode == QLatin1String("MAX")) {
        // In MAX mode a LAB type gets 500 less than the work-area height. Any other mode uses the
        // gGX rectangle from the context.
        const int h = c.gType == QLatin1String("LAB") ? c.gWorkAreaHeight - 500 : c.gWorkAreaHeight;
        return QRect(0, 0, c.gWorkAreaWidth, h);
    }
    return QRect(c.gGXLeft, c.gGXTop, c.gGXWidth, c.gGXHeight);
}

ImportedCommand ImportedPlant(const QString& line) {
    const ViewerStart start = viewerStart(line);
    ImportedCommand r;
    r.plant = start.plant;
    // A missing path adds message 301 followed by the path. The plant is whatever viewerStart
    // gave.
    if (start.missingPath) r.messages << text(301) + QLatin1Char(' ') + *start.missingPath;
    return r;
}

QString workDatabaseUnavailableText() { return text(305); }

namespace {

void reach(LoadUi& ui, LoadPoint p) {
    if (ui.at) ui.at(p);
}

QString configValue(const char* key) {
    return ReadINI(configIniPath(), QStringLiteral("CONFIG"), QString::fromLatin1(key));
}

}  // namespace

void LoadRun::say(const QString& m) {
    // Each message is kept once, in the order first said, so a repeated fault shows a single line.
    if (!report.messages.contains(m)) report.messages << m;
}

LoadRun loadSettings(GraphState& s, const LoadPlant& plant, LoadUi& ui) {
    const AppContext& c = ctx();
    LoadRun run;
    auto at = [&ui](LoadPoint p) { reach(ui, p); };
    const QString app = appDir();

    // The state reset for the plant's data source; the window hidden.
    s.resetForLoad();
    s.plantData.dataSource = plant.source;
    s.setup.searchBoxShown = s.plantData.dataSource == DataSource::Minaro;
    at(LoadPoint::SearchBox);
    at(LoadPoint::Palette);
    at(LoadPoint::Panels);
    at(LoadPoint::Hidden);
    // The window handle for other programs.
    if (ui.windowHandle)
        ini::write(defaultIniPath(), QStringLiteral("DEFAULT"), QStringLiteral("HWND"), QString::number(ui.windowHandle()));
    // The plant: the command line's, else the opener's, and its key checked.
    const ImportedCommand imported = ImportedPlant(commandLine());
    for (const QString& m : imported.messages) run.say(m);
    // A plant given on the command line takes precedence over the opener's.
    s.plantData.plantId = imported.plant.value_or(plant.plantId);
    // The plant is refused when its key is invalid or no folder is found for it. Refusal empties
    // plantDir, and later steps then skip config.mdb, the gas and the caption.
    run.report.plantRefused =
        !isValidPlantKey(s.plantData.plantId) || plantFolder(c.gDataPath, s.plantData.plantId).isEmpty();
    if (run.report.plantRefused) run.say(text(300) + QLatin1Char(' ') + s.plantData.plantId);
    run.plantDir = run.report.plantRefused ? QString() : plantFolder(c.gDataPath, s.plantData.plantId);

    // The configuration database, read per query and never held.
    if (isRecorderSource(s.plantData.dataSource) && !run.report.plantRefused) {
        const QString path = joinPath(run.plantDir, QStringLiteral("config.mdb"));
        if (const QString denied = plantFolderFault(s.plantData.plantId, run.plantDir); !denied.isEmpty()) {
            // A folder that can't be entered hides every file in it: its own
            // reason, not a missing file.
            run.say(denied);
            run.report.fileUnreadable = true;
        } else if (FileExists(path)) {
            // The file is opened here only as a test and closed at once; each later read opens it
            // again.
            if (PlantReader::canOpen(path)) {
                s.plantData.hasConfig = true;
                s.plantData.configPath = path;
            } else {
                run.say(text(304) + QLatin1Char(' ') + path);
                run.report.fileUnreadable = true;
            }
        } else {
            // Without it no probe can be listed: said once, here.
            run.say(QStringLiteral("config.mdb: no such file in the folder of plant %1").arg(s.plantData.plantId));
        }
    }
    // The fixed filters.
    const FixedFilterList filters = readFixedFilters(joinPath(app, QStringLiteral("fixedfiltres.ini")));
    s.plantData.fixedFilters = filters.entries;
    // The count matches the entries read, so it never exceeds kMaxFixedFilters.
    s.plantData.fixedFilterCount = int(filters.entries.size());
    if (filters.cut) run.say(text(303));
    // The default order list.
    const QString orderFile = joinPath(app, QStringLiteral("Orderby.ini"));
    s.plantData.orderList = buildOrderList(readOrderFile(orderFile));
    at(LoadPoint::MinaroRowFont);
    // The geometry.
    s.window.graphSize = c.gNoHeader ? QStringLiteral("MIN") : QStringLiteral("MAX");
    ui.geometry = screenSizeRect(s.window.graphSize, c);
    at(LoadPoint::Geometry);
    // Layout, character set and texts.
    s.setup.quickSelList = quickSelectionTexts();
    at(LoadPoint::Texts);
    // The coordinate legend and the axes.
    s.view.coordLegendOn = 2;
    AxisSetting axis;
    const AxisSettingResult ar = parseAxisSetting(configValue("axis"), c.gSepDec, &axis);
    // An invalid axis setting adds message 302, and the axes are still reset, to the defaults.
    if (ar == AxisSettingResult::Invalid) run.say(text(302));
    s.resetAxes(axis.min, axis.max, axis.inc, {axis.minText, axis.maxText, axis.incText});
    at(LoadPoint::AxisBoxes);
    // The time axis's divisions; the header bar.
    s.view.xDivisions = 13;
    at(LoadPoint::HeaderBar);
    // The plant's refrigerant.
    run.gas = run.report.plantRefused ? QString()
                                      : ReadINI(joinPath(run.plantDir, QStringLiteral("info.ini")), QStringLiteral("INFO"),
                                                QStringLiteral("gas"));
    // The gas is read only for an accepted plant, and an empty value skips CargaGas.
    if (!run.gas.isEmpty()) CargaGas(s, run.gas);
    return run;
}

LoadList loadCaption(GraphState& s, const LoadRun& run, LoadUi& ui) {
    // The plant caption.
    const bool refused = run.report.plantRefused;
    s.setup.plantCaption = refused ? QString() : listedPlantLine(s.plantData.plantId);
    if (!refused && isSupervisionClient(s.plantData.dataSource) && run.gas.isEmpty()) {
        // The caption is set from pathNames first. pathNames2 is tried only when that name is
        // empty and then replaces it, so with both empty the caption is plantLine with an empty
        // name.
        for (const char* key : {"pathNames", "pathNames2"}) {
            const QString folder = configValue(key);
            if (folder.isEmpty()) continue;
            const QString name = ReadINI(joinPath(normalizeSeparators(folder), QStringLiteral("CONTROLZHQ.INI")),
                                         QStringLiteral("PLANTS"), s.plantData.plantId);
            s.setup.plantCaption = plantLine(s.plantData.plantId, name);
            if (!name.isEmpty()) break;
        }
    }
    reach(ui, LoadPoint::PlantCaption);
    reach(ui, LoadPoint::GridColumn);
    reach(ui, LoadPoint::SelectorHidden);
    // The probe list emptied, and the builder of the data-source mode.
    s.probes.setRows(ProbeList::Rows{});
    if (refused) return LoadList::None;
    if (isSupervisionClient(s.plantData.dataSource)) return LoadList::Supervisor;
    // Minaro sources, and plants whose config.mdb was not accepted, get None from this step.
    if (s.plantData.dataSource != DataSource::Minaro && s.plantData.hasConfig) return LoadList::Recorder;
    return LoadList::None;
}

void loadListBuilt(GraphState& s, LoadRun& run, LoadUi& ui) {
    // A list the builder left empty holds only the selector's template row.
    run.noProbe = s.probes.count() == 0;
    // noProbe keeps showsOnlyProbe from treating the template row left here as a lone probe.
    if (run.noProbe) s.probes.setCount(1);
    reach(ui, LoadPoint::SelectorShown);
    reach(ui, LoadPoint::Highlights);
}

std::vector<int> deviceRows(const GraphState& s, const QString& device) {
    std::vector<int> rows;
    // A blank device gives no rows. Otherwise the result lists every row whose caption's name part
    // matches, in list order.
    if (device.trimmed().isEmpty()) return rows;
    for (int i = 0; i < int(s.probes.size()); ++i)
        if (deviceMatches(s.probes[size_t(i)].caption, device)) rows.push_back(i);
    return rows;
}

bool showsOnlyProbe(const GraphState& s, const LoadRun& run) {
    // True for exactly one real probe that is not yet selected.
    return s.probes.size() == 1 && !run.noProbe && !s.probes.front().selected();
}

void loadFinish(GraphState& s, LoadUi& ui) {
    const AppContext& c = ctx();
    // The button bar.
    s.setup.maximizeLabEnabled = configValue("maximizalab") == QLatin1String("1");
    s.setup.deleteEnabled = c.gAllowDelete;
    const QString components = joinPath(c.gDataPath, QStringList{QStringLiteral("data"), QStringLiteral("components.ini")});
    s.setup.componentsEnabled = FileExists(components);
    // Not there to the eye, but something stands there (a loop of links):
    // the reader names it.
    if (!s.setup.componentsEnabled) ini::readProblem(components);
    s.setup.moveFormEnabled = configValue("moveform") == QLatin1String("1");
    reach(ui, LoadPoint::ButtonBar);
    // The laboratory's automatic range.
    const QString calc = configValue("CalcIniDate");
    // A CalcIniDate setting becomes the quick-selection text and adds kAutoLabEntry to the list
    // filled at the Texts step.
    if (!calc.isEmpty()) {
        s.period.setQuickSelText(calc);
        s.setup.quickSelList << kAutoLabEntry;
    }
    reach(ui, LoadPoint::QuickSelection);
    reach(ui, LoadPoint::Shown);
}

}  // namespace tarsel::viewer
