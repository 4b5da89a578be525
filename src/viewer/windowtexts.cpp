/*
 * Builds the graph window's text list from three row tables, two control arrays and a fixed pair,
 * and resolves each row through Translate with the row's section and its number as the key.
 * windowTexts appends in a fixed order: kRows, the four lblAxisY elements, kRowsAfterAxes, the two
 * labelMKT texts, the four btnRange tooltips and then kRowsAfterRanges. Inserting a row in the
 * wrong table changes where the load sets it. The two helpers call Translate each time they run,
 * so they follow the current language.
 */
#include "viewer/windowtexts.h"

#include "shell/language.h"

namespace tarsel::viewer {
namespace {

// One table entry: the control's name, whether its caption or its tooltip is set, and the language
// section and numeric key to look up.
struct Row {
    const char* control;
    TextProperty property;
    const char* section;
    int key;
};

// Short aliases that keep each table entry on one line.
constexpr TextProperty C = TextProperty::Caption;
constexpr TextProperty T = TextProperty::ToolTip;

// Single controls, in the order the load sets them.
constexpr Row kRows[] = {
    {"lblTopBack", C, "GENERAL", 1},         {"lblTopTable", C, "GRAPHIC", 1},
    {"lblTopCoordenadas", C, "GRAPHIC", 3},  {"lblTopSaveProfile", C, "GRAPHIC", 5},
    {"lblTopExport", C, "GRAPHIC", 6},       {"lblTopPrint", C, "GRAPHIC", 7},
    {"lblTopZoom", C, "GRAPHIC", 8},         {"lblTopMinimize", C, "GENERAL", 4},
    {"lblTopConfig", C, "GRAPHIC", 9},       {"lblTopStatistics", C, "GRAPHIC", 10},
    {"lblFilter", C, "GRAPHIC", 19},         {"lblprofile", C, "GRAPHIC", 20},
    {"btnCancelProfile", T, "GRAPHIC", 38},  {"lblQuickSel", C, "GRAPHIC", 21},
    {"lblFrom", C, "GRAPHIC", 22},           {"lblTo", C, "GRAPHIC", 23},
    {"lblConfig", C, "GRAPHIC", 24},         {"btnRefreshAll", T, "GRAPHIC", 37},
    {"btnSeleccion", C, "GRAPHIC", 30},      {"btnLeyenda", C, "GRAPHIC", 31},
    {"lblResources", C, "GRAPHIC", 32},      {"lblHeadLeyenda", C, "GRAPHIC", 33},
    {"lblCalDay", C, "GRAPHIC", 52},         {"lblCalMonth", C, "GRAPHIC", 53},
    {"lblCalYear", C, "GRAPHIC", 54},        {"lblCalHour", C, "GRAPHIC", 55},
    {"lblCalMinute", C, "GRAPHIC", 56},      {"lblFloatHeader", C, "GRAPHIC", 150},
    {"lblFloatTitle", C, "GRAPHIC", 151},    {"lblTitleAxis", C, "GRAPHIC", 152},
    {"lblAxisXGrid", C, "GRAPHIC", 153},     {"lblAxisYGrid", C, "GRAPHIC", 154},
    {"lblShowDataPoints", C, "GRAPHIC", 155},
};
// These rows are set after the lblAxisY elements, so they live apart from kRows and windowTexts
// inserts the array between the two tables.
constexpr Row kRowsAfterAxes[] = {
    {"lblAxisMin", C, "GRAPHIC", 159}, {"lblAxisMax", C, "GRAPHIC", 160}, {"lblAxisUM", C, "GRAPHIC", 161},
    {"lblInc", C, "GRAPHIC", 162},     {"lblRef1", C, "GRAPHIC", 163},    {"lblref2", C, "GRAPHIC", 164},
    {"labelMax", C, "GRAPHIC", 165},   {"labelMin", C, "GRAPHIC", 166},   {"labelAvg", C, "GRAPHIC", 167},
    {"labelUltVal", C, "GRAPHIC", 168},
};
// These rows are set after the btnRange tooltips and close the list.
constexpr Row kRowsAfterRanges[] = {
    {"btnRefresh", T, "GRAPHIC", 156},
    {"btnCerrar", C, "GRAPHIC", 157},
    {"lblRegen", C, "GRAPHIC", 50},
};

// The key is the number as decimal text, so {"lblFloatHeader", C, "GRAPHIC", 150} looks up "150"
// in GRAPHIC. The index stays -1 except for a control-array element.
WindowText resolve(const Row& r, int index = -1) {
    const QString section = QString::fromLatin1(r.section), key = QString::number(r.key);
    return {QString::fromLatin1(r.control), index, r.property, section, key, Translate(section, key)};
}

}  // namespace

std::vector<WindowText> windowTexts() {
    std::vector<WindowText> out;
    for (const Row& r : kRows) out.push_back(resolve(r));
    // The four lblAxisY elements share GRAPHIC 158, and each one gets its one-based number
    // appended: element 0 reads the text plus " 1", element 3 the text plus " 4".
    const Row axis{"lblAxisY", C, "GRAPHIC", 158};
    for (int i = 0; i < 4; ++i) {
        WindowText t = resolve(axis, i);
        t.text += QLatin1Char(' ') + QString::number(i + 1);
        out.push_back(t);
    }
    for (const Row& r : kRowsAfterAxes) out.push_back(resolve(r));
    // These two statistics texts are fixed rather than translated, so their section and key are
    // empty.
    out.push_back({QStringLiteral("labelMKT"), -1, C, {}, {}, QStringLiteral("MKT")});
    out.push_back({QStringLiteral("labelMKT"), -1, T, {}, {}, QStringLiteral("Mean kinetic temperature")});
    const Row range{"btnRange", T, "GRAPHIC", 207};
    // Every btnRange element gets the same GRAPHIC 207 tooltip, with nothing appended.
    for (int i = 0; i < 4; ++i) out.push_back(resolve(range, i));
    for (const Row& r : kRowsAfterRanges) out.push_back(resolve(r));
    return out;
}

QStringList quickSelectionTexts() {
    QStringList out;
    // Keys 25 to 29 inclusive, so there are always five entries, in key order.
    for (int k = 25; k <= 29; ++k) out << Translate(QStringLiteral("GRAPHIC"), QString::number(k));
    return out;
}

QString viewSwitchCaption(bool tableShown) {
    return Translate(QStringLiteral("GRAPHIC"), tableShown ? QStringLiteral("2") : QStringLiteral("1"));
}

}  // namespace tarsel::viewer
