/*
 * Reads, applies, saves and deletes view profiles, which are named sections of a per-plant INI
 * file. chooseProfile records the name first, then either resets to defaults or reads a section
 * with readProfile and hands it to applyProfileValues. readProfile only parses and leaves the
 * state alone, while applyProfileValues decides which current values each parsed value replaces.
 * saveProfile writes every key in one batch, and deleteProfile removes every section with the
 * name.
 */
#include "viewer/profiles.h"

#include "platform/db.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "platform/textcodec.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/periodtext.h"
#include "viewer/period.h"
#include "viewer/viewerload.h"
#include "viewer/viewmodes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace tarsel::viewer {
namespace {

// An unreadable tag gives an invalid QDateTime, which readProfile marks as broken.
QDateTime tagDate(const QString& tag) { return period::tagDate(tag.trimmed()).value_or(QDateTime()); }

// The leading number of a text made whole, halves to the even number; the
// caller's fallback when it has no number or leaves the 16-bit range.
std::optional<int> wholeNumber(const QString& text) {
    // A digit, or a point followed by a digit, must follow an optional sign: "abc" gives nullopt.
    if (!QRegularExpression(QStringLiteral(R"(^\s*[+-]?(\d|\.\d))")).match(text).hasMatch()) return std::nullopt;
    const double v = std::nearbyint(leadingValue(text));
    // Values outside the 16-bit range are refused: "40000" gives nullopt.
    if (v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max()) return std::nullopt;
    return int(v);
}

// For example, ("maxTemp", 2) gives "maxTemp2".
QString axisKey(const char* stem, int i) { return QString::fromLatin1(stem) + QString::number(i); }

}  // namespace

QString profileFile(const QString& appFolder, const QString& dataRoot, DataSource source, const QString& plant) {
    if (!isValidPlantKey(plant)) return QString();
    // When the application folder is the data root, separators aside, profiles live in its
    // profiles folder as <plant>.ini. Otherwise they sit beside the plant's data, under "database"
    // for Minaro.
    if (normalizeSeparators(appFolder) == normalizeSeparators(dataRoot))
        return joinPath(appFolder, {QStringLiteral("profiles"), plant + QStringLiteral(".ini")});
    const QString area = source == DataSource::Minaro ? QStringLiteral("database") : QStringLiteral("data");
    return joinPath(dataRoot, {area, plant, QStringLiteral("profile.ini")});
}

QString currentProfileFile(const GraphState& st) {
    return profileFile(appDir(), ctx().gDataPath, st.plantData.dataSource, st.plantData.plantId);
}

QString defaultProfileEntry() { return Translate(QStringLiteral("GRAPHIC"), QStringLiteral("34")); }

void setProfileName(GraphState& st, const QString& boxText) {
    // The default entry maps to an empty profile name.
    st.view.profileName = boxText == defaultProfileEntry() ? QString() : boxText;
}

QString exportNamePart(const QString& profile) {
    const QString name = profile.trimmed();
    // A blank profile name gives "export".
    return name.isEmpty() ? QStringLiteral("export") : name;
}

QStringList profileEntries(const QString& file) {
    QStringList out;
    if (!file.isEmpty()) {
        // Read as every INI file: UTF-8, else Windows-1252 (older versions);
        // a pipe or a device in its place is never opened.
        const QStringList lines = ini::fileText(file).split(QLatin1Char('\n'));
        for (QString line : lines) {
            line = line.trimmed();
            // The trimmed "[name]" line loses its first and last characters to give the name.
            if (line.startsWith(QLatin1Char('['))) out << line.mid(1, line.size() - 2);
        }
    }
    // The default entry is always last, even with no file.
    out << defaultProfileEntry();
    return out;
}

bool profileKeyAccepted(QChar c) {
    // These characters would break a section header line.
    return c != QLatin1Char('[') && c != QLatin1Char(']') && c != QLatin1Char('\r') && c != QLatin1Char('\n');
}

bool validProfileName(const QString& name) {
    if (name.trimmed().isEmpty() || name == defaultProfileEntry()) return false;
    for (QChar c : name)
        if (!profileKeyAccepted(c)) return false;
    return ini::validName(name);
}

ProfileValues readProfile(const QString& file, const QString& name, const QString& decimalSeparator) {
    ProfileValues v;
    auto key = [&](const QString& k) { return ini::read(file, name, k); };
    auto has = [&](const QString& k) { return ini::hasKey(file, name, k); };
    // Either key being present counts, even when its value is empty.
    v.hasPeriod = has(QStringLiteral("from")) || has(QStringLiteral("to"));
    auto period = [&](const char* k, QString* tag, bool* broken) {
        const QString t = key(QString::fromLatin1(k));
        if (t.isEmpty()) return;
        const QDateTime dt = tagDate(t);
        // A readable date is stored in canonical tag form. An unreadable one sets the broken flag,
        // and an empty key sets neither.
        if (dt.isValid()) *tag = period::tagText(dt);
        else *broken = true;
    };
    period("from", &v.fromTag, &v.fromBroken);
    period("to", &v.toTag, &v.toBroken);
    v.quickSel = key(QStringLiteral("quickSel"));
    for (int i = 0; i < kMaxAxes; ++i) {
        auto axis = [&](const char* stem, const char* fallback, QString* text, std::optional<float>* value) {
            QString t = key(axisKey(stem, i));
            // A missing key falls back to 50, -50 or 5. Text that does not parse leaves the value
            // as nullopt and the text untouched.
            if (t.isEmpty()) t = QString::fromLatin1(fallback);
            *value = localeNumber(t, decimalSeparator);
            if (*value) *text = t;
        };
        axis("maxTemp", "50", &v.axisTexts[i].max, &v.axisMax[i]);
        axis("minTemp", "-50", &v.axisTexts[i].min, &v.axisMin[i]);
        axis("difTemp", "5", &v.axisTexts[i].inc, &v.axisInc[i]);
    }
    v.network = key(QStringLiteral("network"));
    v.refText = {key(QStringLiteral("ref1")), key(QStringLiteral("ref2"))};
    // Only a nonzero whole number turns a reference on, so "0.4" rounds to 0 and gives off.
    v.refOn = {wholeNumber(key(QStringLiteral("chkref1"))).value_or(0) != 0 ? 1 : 0,
               wholeNumber(key(QStringLiteral("chkref2"))).value_or(0) != 0 ? 1 : 0};
    v.title = key(QStringLiteral("title"));
    v.xGrid = key(QStringLiteral("XGrid"));
    v.yGrid = key(QStringLiteral("YGrid"));
    v.legendX = localeNumber(key(QStringLiteral("posLeyX")), decimalSeparator).value_or(0.f);
    v.legendY = localeNumber(key(QStringLiteral("posLeyY")), decimalSeparator).value_or(0.f);
    const QString origin = key(QStringLiteral("numorigenejex"));
    // Text that reads as a number with neither separator sets 999. A number outside 16 bits gives
    // nullopt.
    if (!localeNumber(origin, QStringLiteral(".")) && !localeNumber(origin, decimalSeparator)) v.xAxisOrigin = 999;
    else v.xAxisOrigin = wholeNumber(origin);  // out of range: keep the current origin
    v.orderBy = wholeNumber(key(QStringLiteral("orderby"))).value_or(0);
    v.hasProbes = has(QStringLiteral("probes"));
    v.probes = key(QStringLiteral("probes"));
    return v;
}

void applyProfileValues(GraphState& st, const ProfileValues& v) {
    // Without a from or to key the current period boxes stay.
    if (v.hasPeriod) {
        auto box = [](PeriodBox& b, const QString& tag, bool broken) {
            if (!broken) b.setTag(tag);  // a broken one keeps the current period end
        };
        PeriodBox from = st.period.from(), to = st.period.to();
        box(from, v.fromTag, v.fromBroken);
        box(to, v.toTag, v.toBroken);
        st.period.setBoxes(from, to);
    }
    for (int i = 0; i < kMaxAxes; ++i) {
        // A value the profile holds as a number replaces the axis's value and its box.
        AxisTexts t = st.axisTexts(i);
        float mn = st.axisMin(i), mx = st.axisMax(i), inc = st.axisInc(i);
        if (v.axisMax[i]) { mx = *v.axisMax[i]; t.max = v.axisTexts[i].max; }
        if (v.axisMin[i]) { mn = *v.axisMin[i]; t.min = v.axisTexts[i].min; }
        if (v.axisInc[i]) { inc = *v.axisInc[i]; t.inc = v.axisTexts[i].inc; }
        st.setAxis(i, mn, mx, inc, std::move(t));
    }
    // A section without a period (VISIBILITY_PROBES) keeps the quick
    // selection and the configuration period with it.
    if (v.hasPeriod || !v.quickSel.isEmpty()) st.period.setQuickSel(v.quickSel);
    if (v.hasPeriod || !v.network.isEmpty()) st.configPeriods.setChosen(v.network);
    for (int k = 0; k < 2; ++k) {
        // An empty reference gives 0; text that does not parse keeps the current value.
        if (v.refText[k].isEmpty()) st.view.refValue[k] = 0;
        else if (const auto n = localeNumber(v.refText[k], ctx().gSepDec)) st.view.refValue[k] = *n;
        st.view.refOn[k] = v.refOn[k] != 0;
    }
    st.view.graphTitle = v.title;
    st.view.xGrid = v.xGrid == QLatin1String("X");
    st.view.yGrid = v.yGrid == QLatin1String("X");
    st.view.legendX = v.legendX;
    st.view.legendY = v.legendY;
    // nullopt keeps the current origin.
    if (v.xAxisOrigin) st.view.xAxisOrigin = *v.xAxisOrigin;
    st.plantData.orderBy = v.orderBy;
    // A section without a period (VISIBILITY_PROBES) keeps the selection too.
    if (v.hasPeriod || v.hasProbes) st.probes.setSelectionString(v.probes);
}

void applyDefaultProfile(GraphState& st) {
    // The period, the quick selection and the axes are left as they are.
    for (int i = 0; i < int(st.probes.size()); ++i) st.probes.setColour(i, kWhite);
    st.probes.setSelectionString(QString());
    st.view.refOn = {false, false};
    st.view.legendX = 0;
    st.view.legendY = 0;
    st.view.xAxisOrigin = 999;
}

bool saveProfile(const QString& file, const QString& name, const GraphState& st, const ProfileControls& c) {
    if (file.isEmpty() || !validProfileName(name)) return false;
    // The profiles folder is made at start-up; a missing one is made here.
    rootowner::makePath(QFileInfo(file).absolutePath());
    // Legend positions are written with 7 significant digits.
    auto num = [](double v) { return QString::number(v, 'g', 7); };
    QList<std::pair<QString, QString>> keys{
        {QStringLiteral("from"), st.period.from().tag},
        {QStringLiteral("to"), st.period.to().tag},
        {QStringLiteral("quickSel"), st.period.quickSel()},
        {QStringLiteral("Network"), st.configPeriods.chosen()}};
    for (int i = 0; i < kMaxAxes; ++i) {
        keys.append({axisKey("MaxTemp", i), st.axisTexts(i).max});
        keys.append({axisKey("MinTemp", i), st.axisTexts(i).min});
        keys.append({axisKey("DifTemp", i), st.axisTexts(i).inc});
    }
    keys.append({{QStringLiteral("Ref1"), c.refText[0]},
                 {QStringLiteral("Ref2"), c.refText[1]},
                 {QStringLiteral("ChkRef1"), st.view.refOn[0] ? QStringLiteral("1") : QStringLiteral("0")},
                 {QStringLiteral("chkRef2"), st.view.refOn[1] ? QStringLiteral("1") : QStringLiteral("0")},
                 {QStringLiteral("Title"), st.view.graphTitle},
                 {QStringLiteral("XGrid"), st.view.xGrid ? QStringLiteral("X") : QString()},
                 {QStringLiteral("YGrid"), st.view.yGrid ? QStringLiteral("X") : QString()},
                 {QStringLiteral("posLeyX"), num(c.legendLeft)},
                 {QStringLiteral("posLeyY"), num(c.legendTop)},
                 {QStringLiteral("numOrigenEjeX"), QString::number(st.view.xAxisOrigin)},
                 {QStringLiteral("Orderby"), QString::number(st.plantData.orderBy)},
                 {QStringLiteral("Probes"), st.probes.selectionString()}});
    ini::Batch b;
    // encodeLines keeps multi-line values to one INI line. All keys go out in a single save.
    for (const auto& [k, value] : keys) b.set(name, k, ini::encodeLines(value));
    return ini::save(file, b);
}

bool deleteProfile(const QString& file, const QString& name) {
    // With no file, or for the default entry, there is nothing to delete, so the call counts as a
    // success.
    if (file.isEmpty() || name == defaultProfileEntry()) return true;
    // Every section of that name goes (a name may stand twice in a file).
    for (int guard = 0; guard < 1000; ++guard) {
        bool present = false;
        for (const QString& s : ini::sections(file))
            if (s.compare(name, Qt::CaseInsensitive) == 0) present = true;
        if (!present) return true;
        if (!ini::removeSection(file, name)) return false;
    }
    return false;
}

std::optional<ProfileValues> chooseProfile(GraphState& st, const QString& file, const QString& entry) {
    // In help mode nothing changes.
    if (st.window.helpMode) return std::nullopt;
    // Named before the tail: the configuration period's listing keeps a
    // profile's choice.
    setProfileName(st, entry);
    ProfileValues values;
    if (entry == defaultProfileEntry()) {
        applyDefaultProfile(st);
        // The default entry still reports the current quick selection to the caller.
        values.quickSel = st.period.quickSel();  // the default entry keeps the quick selection
    } else {
        values = readProfile(file, entry, ctx().gSepDec);
        applyProfileValues(st, values);
        // Queued events run once before the selection is taken over.
        QCoreApplication::processEvents();
    }
    return values;
}

}  // namespace tarsel::viewer
