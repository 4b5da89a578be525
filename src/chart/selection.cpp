/*
 * Keeps the probe selection in the row colours: clicks give a row a palette candidate or white,
 * each change is written into the selection string, and the selected digital probes are renumbered
 * into lanes. A data-file check gates selection, and the laboratory variant keeps colours per name
 * prefix in colors.ini. Restoring after a list rebuild reads the string back into the rows.
 */
#include "chart/selection.h"

#include "chart/units.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "viewer/viewerload.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace tarsel::chart {

using viewer::GraphState;
using viewer::kWhite;

const std::array<quint32, 84> kPalette = {
    0x0000FF, 0xC00001, 0x00FFFF, 0x00FF00, 0x0080FF, 0xFF00FF,  // 0-5
    0x7699C9, 0x80C0FF, 0x80FFFF, 0x80FF80, 0xFF8080, 0xFF80FF,  // 6-11
    0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFC0C0, 0xFFC0FF,  // 12-17
    0x808000, 0x008000, 0x008080, 0x000080, 0x808080, 0x000000,  // 18-23
    0x00009F, 0x00AF00, 0xEF0000, 0xCF0000, 0x00DFFF, 0xFFE0FF,  // 24-29
    0x005F5F, 0x0DFDF0, 0xBF0000, 0x00EF00, 0x00BF00, 0x00008F,  // 30-35
    0xFFD0FF, 0xFFC0FF, 0xAF0000, 0x00DF00, 0x00CF00, 0x00007F,  // 36-41
    0xFFB0FF, 0xFF80FF, 0x9F0000, 0x009F00, 0x0000AF, 0x00006F,  // 42-47
    0x0000BF, 0x0000CF, 0x0000DF, 0x0000EF, 0x00005F, 0x00CFFF,  // 48-53
    0x00CFFF, 0x5F0000, 0x6F0000, 0x7F0000, 0x8F0000, 0xDF0000,  // 54-59
    0x00BFFF, 0x00AFFF, 0x009FFF, 0x008FFF, 0x007FFF, 0x006FFF,  // 60-65
    0x005FFF, 0x008F00, 0x007F00, 0x006F00, 0x005F00, 0xFF90FF,  // 66-71
    0xFFA0FF, 0xFF70FF, 0xFF60FF, 0xFF50FF, 0x006F6F, 0x007F7F,  // 72-77
    0x008F8F, 0x009F9F, 0x00AFAF, 0x00BFBF, 0x00CFCF, 0x00EFEF,  // 78-83
};

namespace {

// Separator between the fields of a selection record; each record ends with one too.
const QString kSep = QStringLiteral("#@");

bool isLab(const SelectionEnv& env) { return env.type == QLatin1String("LAB"); }

QString colorsIni(const SelectionEnv& env) { return joinPath(env.dataPath, QStringList{"data", "colors.ini"}); }

// A file name component taken from a file: one plain name, nothing that
// leaves its folder.
bool plainComponent(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

bool inUse(const GraphState& st, quint32 colour) {
    for (int k = 0; k < st.probes.count() && k < int(st.probes.size()); ++k)
        if (st.probes[k].colour == colour) return true;
    return false;
}

}  // namespace

SelectionEnv SelectionEnv::fromState(const viewer::GraphState& state) {
    const AppContext& c = ctx();
    SelectionEnv e;
    // Copies only the SampleSettings part of the state's settings into the base of e; the derived
    // fields follow.
    static_cast<viewer::SampleSettings&>(e) = viewer::SampleSettings::fromState(state);
    e.type = c.gType;
    e.appPath = appDir();
    e.energyEnabled = c.gEnergyEnabled;
    return e;
}

QString probeDataFile(const SelectionEnv& env, const GraphState& st, int row) {
    const QString missing = QStringLiteral("/nonexistent/");
    if (env.source == viewer::DataSource::Minaro) return {};
    // Not the empty string: lblColor_Click takes an empty name as nothing to test and would select
    // the probe, whereas this path goes through the file check.
    if (!isValidPlantKey(env.plantId)) return missing;
    if (viewer::isSupervisionClient(env.source)) {
        const QString& src = st.probes[row].source;
        if (!plainComponent(src)) return missing;
        if (env.source == viewer::DataSource::Zhq)
            return joinPath(env.clientPath, QStringList{"CLIENT", env.plantId, "MDB", src + ".mdb"});
        return joinPath(env.pathZhq, QStringList{env.plantId, "MDB", src + ".mdb"});
    }
    QString tag = st.probes[row].tag;
    tag.remove(QStringLiteral("(*)"));
    if (!plainComponent(tag)) return missing;
    return joinPath(env.dataPath, QStringList{"data", env.plantId, tag + ".mdb"});
}

quint32 CalculaColor(const GraphState& st, const QString& name, const SelectionEnv& env) {
    if (isLab(env)) {
        const QString v = ReadINI(colorsIni(env), QStringLiteral("COLORS"), name.left(3));
        if (!v.isEmpty()) return quint32(qint64(std::nearbyint(viewer::leadingValue(v))));
    }
    quint32 candidate = 0;
    for (int pos = 0; pos < 96; ++pos) {
        // Positions 0..47 take swatch pos, 48..95 swatch pos - 48 plus 1; pos 50 tries kPalette[2]
        // + 1.
        candidate = pos < 48 ? kPalette[pos] : kPalette[pos - 48] + 1;
        if (!inUse(st, candidate)) return candidate;
    }
    // Every candidate in use: the last one tried, kPalette[47] + 1, is returned anyway.
    return candidate;
}

void SaveSelectionToMemory(GraphState& st) {
    QString s;
    for (const viewer::ProbeRow& r : st.probes) {
        if (!r.selected()) continue;
        // Each record is caption, decimal colour and lane, each followed by the separator, e.g.
        // "P1#@255#@0#@"; unselected rows leave no record.
        s += r.caption + kSep + QString::number(r.colour) + kSep + r.laneTag + kSep;
    }
    st.probes.setSelectionString(s);
}

void GetSelectionFromMemory(GraphState& st) {
    struct Record {
        QString name, colour, lane;
    };
    // Complete records only; an unfinished tail is dropped.
    std::vector<Record> records;
    const QStringList fields = st.probes.selectionString().split(kSep);
    // Splitting "P1#@255#@0#@" gives four fields, the last empty, so i + 3 < 4 admits the record;
    // a lone "P1#@255" gives two and none.
    for (int i = 0; i + 3 < fields.size(); i += 3) records.push_back({fields[i], fields[i + 1], fields[i + 2]});
    viewer::ProbeList::Rows rows = st.probes.rows();
    for (viewer::ProbeRow& r : rows) {
        const Record* found = nullptr;
        // An empty caption never matches, so such a row always ends white.
        if (!r.caption.isEmpty())
            for (const Record& rec : records)
                if (rec.name == r.caption) {
                    found = &rec;
                    break;
                }
        if (!found) {
            r.colour = kWhite;
            continue;
        }
        r.colour = quint32(qint64(std::nearbyint(viewer::leadingValue(found->colour))));
        r.laneTag = found->lane;
    }
    st.probes.setRows(std::move(rows));
}

void CalculaPosicionesDigitales(GraphState& st, viewer::DataSource source) {
    int lane = 0;
    const bool minaro = source == viewer::DataSource::Minaro;
    for (int i = 0; i < int(st.probes.size()); ++i) {
        // Only selected digital rows get a lane; other rows keep whatever laneTag they had. Two
        // selected "DIGIT" rows with an analog one between them get 0 and 1.
        const viewer::ProbeRow& r = st.probes[size_t(i)];
        const bool digital = minaro ? r.tag.left(1).toUpper() == QLatin1String("D")
                                    : r.tag.left(5).toUpper() == QLatin1String("DIGIT");
        if (digital && r.selected()) st.probes.setLaneTag(i, QString::number(lane++));
    }
}

ColorClick lblColor_Click(GraphState& st, int row, const SelectionEnv& env, bool paletteOpen) {
    ColorClick res;
    // These flags are set before any check, so even an ignored click marks the view for refresh
    // and reopens the PF range.
    st.period.setRefreshPending(true);
    st.period.openPf();
    st.period.setContinuityPending(true);
    st.probes.setTableStale(true);
    // Ignored: the palette is open or the row is out of range; nothing is saved or renumbered.
    if (paletteOpen || row < 0 || row >= int(st.probes.size())) return res;
    const viewer::ProbeRow& probe = st.probes[size_t(row)];
    if (!probe.selected()) {
        const QString file = probeDataFile(env, st, row);
        if (file.isEmpty() || FileExists(file)) {
            st.probes.setColour(row, CalculaColor(st, probe.caption, env));
            res.changed = true;
        } else {
            // A missing file leaves the row white but still saves, renumbers and recounts below.
            res.missingFile = true;
            myMsg(Translate(QStringLiteral("GRAPHIC"), QStringLiteral("202")), 65, QStringLiteral("Tarsel 1000"));
        }
    } else {
        st.probes.setColour(row, kWhite);
        res.changed = true;
    }
    SaveSelectionToMemory(st);
    CalculaPosicionesDigitales(st, env.source);
    res.energyButtons = countEnergy(st, env.energyEnabled) >= 1;
    return res;
}

ColorClick lblColorLeyenda_Click(GraphState& st, const QString& tag, const SelectionEnv& env, bool paletteOpen) {
    bool ok = false;
    const double v = tag.trimmed().toDouble(&ok);
    // A tag that is no number returns an empty result and leaves the state untouched, flags
    // included.
    if (!ok || !std::isfinite(v)) return {};
    return lblColor_Click(st, int(std::nearbyint(v)), env, paletteOpen);
}

void paleta_Click(GraphState& st, int row, int swatch, const SelectionEnv& env) {
    if (row < 0 || row >= int(st.probes.size()) || swatch < 0 || swatch >= int(kPalette.size())) return;
    st.probes.setColour(row, kPalette[swatch]);
    if (isLab(env))
        ini::write(colorsIni(env), QStringLiteral("COLORS"), st.probes[row].caption.left(3),
                   QString::number(kPalette[swatch]));
    SaveSelectionToMemory(st);
}

void recolourAll(GraphState& st, const SelectionEnv& env) {
    // Rows are recoloured one at a time, so each CalculaColor call sees the colours already set
    // for earlier rows and the old colours still held by later rows, as far as inUse scans them.
    for (int i = 0; i < int(st.probes.size()); ++i) st.probes.setColour(i, CalculaColor(st, QString(), env));
}

PalettePlace palettePlace(double swatchLeftMm, double swatchTopMm, double outerTopMm, double innerTopMm,
                          double paletteHeight, double windowHeight) {
    PalettePlace p;
    // Millimetres become twips at 1440 / 25 each: a swatch 10 mm from the left opens the palette
    // at 576 + 500 = 1076.
    p.left = swatchLeftMm * 1440 / 25 + 500;
    p.top = (outerTopMm + swatchTopMm + innerTopMm) * 1440 / 25;
    // Too low a top is pulled up so the palette's bottom meets the window's bottom edge.
    if (p.top + paletteHeight > windowHeight) p.top = windowHeight - paletteHeight;
    return p;
}

QString profileFile(const SelectionEnv& env) {
    // When the data root is the program folder, the profile lives under profiles, named after the
    // plant.
    if (QDir::cleanPath(env.appPath) == QDir::cleanPath(env.dataPath))
        return joinPath(env.appPath, QStringList{"profiles", env.plantId + ".ini"});
    if (env.source == viewer::DataSource::Minaro)
        return joinPath(env.dataPath, QStringList{"database", env.plantId, "profile.ini"});
    return joinPath(env.dataPath, QStringList{"data", env.plantId, "profile.ini"});
}

bool writeVisibilityFlag(const SelectionEnv& env, const QString& caption, bool on) {
    // An invalid plant key or a caption that is no valid key name writes nothing and returns
    // false.
    if (!isValidPlantKey(env.plantId) || !ini::validName(caption)) return false;
    // A missing profiles folder of the program is made, as a profile's save
    // does (a plant folder never).
    const QString file = profileFile(env);
    if (QDir::cleanPath(env.appPath) == QDir::cleanPath(env.dataPath)) rootowner::makePath(QFileInfo(file).path());
    return ini::write(file, QStringLiteral("VISIBILITY_PROBES"), caption,
                      on ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace tarsel::chart
