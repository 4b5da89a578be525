/*
 * Turns the joined command line into switches, reads their colon fields with GetField and converts
 * numeric fields through toLong. For the viewer, viewerStart runs parseViewerCommand over
 * splitSwitches, ownFields and switchText, tests the /PATH: folder, and applyViewerStart copies
 * what was found into the context.
 */
#include "shell/commandline.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"

#include <QFileInfo>

#include <QLocale>
#include <cmath>
#include <limits>

namespace tarsel {
namespace {

// A function-local static, so the line lives for the whole process; setCommandLine replaces it.
QString& processLine() {
    static QString line;
    return line;
}

void setError(CommandLineError* error, int number, const char* description) {
    if (error) *error = {number, QString::fromLatin1(description)};
}

constexpr int kGxMaxLength = 998;

}  // namespace

QString joinCommandLine(const QStringList& arguments) { return arguments.join(QLatin1Char(' ')); }

void setCommandLine(const QString& line) { processLine() = line; }
const QString& commandLine() { return processLine(); }

QStringList splitSwitches(const QString& line) {
    // Only the program's own switch names start a parameter, so a "/" inside
    // a value (a /PATH:/srv/data folder, a probe name "In/Out") stays in it.
    // A name counts when ":" follows it, or a blank, or the end of the line.
    static const QStringList names{kSwitchTable, kSwitchGraphic, kSwitchGx, kSwitchDev, kSwitchPath};
    QList<int> starts;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('/')) continue;
        for (const QString& n : names) {
            if (!QStringView(line).mid(i).startsWith(n)) continue;
            const int after = i + n.size();
            if (after == line.size() || line[after] == QLatin1Char(':') || line[after] == QLatin1Char(' ')) {
                starts << i;
                break;
            }
        }
    }
    QStringList out;
    // Each switch runs up to the next start, and text before the first start is dropped. For
    // "/PATH:/srv/data /DEV:T1" the starts are 0 and 16, giving "/PATH:/srv/data" (its trailing
    // blank chopped) and "/DEV:T1".
    for (int k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1] : line.size();
        QString s = line.mid(starts[k], end - starts[k]);
        while (s.endsWith(QLatin1Char(' '))) s.chop(1);
        out << s;
    }
    return out;
}

QString ownFields(const QString& switchText) {
    // The search starts at 1 to pass the switch's own leading "/".
    const int next = switchText.indexOf(QLatin1Char('/'), 1);
    return next < 0 ? switchText : switchText.left(next);
}

std::optional<QString> switchText(const QString& line, const QString& name) {
    for (const QString& s : splitSwitches(line))
        if (s.startsWith(name)) return s;
    return std::nullopt;
}

std::optional<qint32> toLong(const QString& text, CommandLineError* error) {
    const QString t = text.trimmed();
    bool ok = false;
    // The C locale makes "." the decimal point whatever the user's locale.
    const double v = QLocale::c().toDouble(t, &ok);
    if (t.isEmpty() || !ok || !std::isfinite(v)) {
        setError(error, 13, "Type mismatch");
        return std::nullopt;
    }
    // So "2.5" gives 2 and "3.5" gives 4.
    const double r = std::nearbyint(v);  // half to even (default rounding mode)
    // The rounded value is tested, so 2147483647.4 passes while 2147483647.5 rounds to 2147483648
    // and is error 6.
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max()) {
        setError(error, 6, "Overflow");
        return std::nullopt;
    }
    return static_cast<qint32>(r);
}

std::optional<GxSwitch> parseGx(const QString& gxText, CommandLineError* error) {
    // The cut comes before ownFields, so only the first 998 characters are searched for fields.
    const QString text = ownFields(gxText.left(kGxMaxLength));
    GxSwitch gx;
    qint32* targets[] = {&gx.top, &gx.left, &gx.height, &gx.width};
    for (int i = 0; i < 4; ++i) {
        // The first field that fails stops the parse; `error` then holds its number and no
        // geometry is returned.
        const auto v = toLong(GetField(text, QStringLiteral(":"), 3 + i), error);
        if (!v) return std::nullopt;
        *targets[i] = *v;
    }
    gx.noHeader = GetField(text, QStringLiteral(":"), 7) == QLatin1String("NOHEADER");
    // With the "0" prefix a negative host like "-5" becomes "0-5", which is not a number and gives
    // error 13.
    const auto hwnd = toLong(QLatin1Char('0') + GetField(text, QStringLiteral(":"), 8), error);
    if (!hwnd) return std::nullopt;
    gx.parentHwnd = *hwnd;
    return gx;
}

ViewerCommand parseViewerCommand(const QString& line) {
    ViewerCommand c;
    const QStringList all = splitSwitches(line);
    QString viewerSwitch;
    for (const QString& s : all) {
        // The first viewer switch in line order wins; a line of only "/DEV:T1" falls back to that
        // switch, so its probe is read as the plant too.
        if (s.startsWith(kSwitchTable) || s.startsWith(kSwitchGraphic) || s.startsWith(kSwitchGx)) {
            viewerSwitch = s;
            break;
        }
    }
    if (viewerSwitch.isEmpty() && !all.isEmpty()) viewerSwitch = all.first();
    c.plant = GetField(ownFields(viewerSwitch), QStringLiteral(":"), 2).trimmed();
    if (auto dev = switchText(line, kSwitchDev)) c.device = GetField(*dev, QStringLiteral(":"), 2).trimmed();
    // The ":" is part of the name looked up, so the value begins right after it; a bare "/PATH"
    // sets no data path.
    if (auto path = switchText(line, kSwitchPath + QLatin1Char(':'))) {
        const QString value = path->mid(kSwitchPath.size() + 1).trimmed();
        if (!value.isEmpty()) c.dataPath = value;
    }
    return c;
}

ViewerStart viewerStart(const QString& line) {
    ViewerStart v;
    if (line.isEmpty()) return v;
    const ViewerCommand cmd = parseViewerCommand(line);
    v.plant = cmd.plant;
    v.device = cmd.device;
    if (cmd.dataPath) {
        // Only an existing folder becomes the data root; otherwise the text as written goes to
        // missingPath.
        const QString root = normalizeSeparators(resolvePath(normalizeSeparators(*cmd.dataPath)));
        if (QFileInfo(root).isDir()) v.dataRoot = root;
        else v.missingPath = *cmd.dataPath;
    }
    return v;
}

void applyViewerStart(const ViewerStart& start, AppContext& c) {
    // Only fields that are set overwrite the context, so an empty line leaves all three as they
    // were.
    if (start.device) c.gCmdDevice = *start.device;
    if (start.plant) c.gPlantId = *start.plant;
    if (start.dataRoot) c.gDataPath = *start.dataRoot;
}

}  // namespace tarsel
