/*
 * Builds the process-wide settings record in one pass over config.ini [CONFIG], with fallbacks
 * taken from files in the parent of the application folder and from the given locale.
 * leadingNumber reads a leading integer, numericSetting keeps it within a range or falls back to a
 * default, and configNumber applies this to a config.ini key. loadContext returns a fresh
 * AppContext by value, and loadProcessContext copies it into the single instance that ctx() hands
 * out.
 */
#include "shell/context.h"

#include "platform/messages.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/separatorcheck.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace tarsel {

// A function-local static: it is built on the first call and shared by every later caller.
AppContext& ctx() {
    static AppContext c;
    return c;
}

QString configIniPath() { return joinPath(appDir(), "config.ini"); }
QString defaultIniPath() { return joinPath(appDir(), "default.ini"); }

QString configValue(const QString& key) { return ini::read(configIniPath(), "CONFIG", key); }

std::optional<qint64> leadingNumber(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t'))) ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - '0';
        // Stops before value * 10 + digit could pass the largest qint64, so "9223372036854775808"
        // gives std::nullopt instead of wrapping.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    // Reading stops at the first non-digit: " -12abc" gives -12, "+7" gives 7, and "" or "abc"
    // gives 0 because no digit was read.
    return negative ? -value : value;
}

qint64 numericSetting(const QString& value, qint64 def, qint64 min, qint64 max) {
    const auto v = leadingNumber(value);
    // A number too large for 64 bits is treated like one outside the range:
    // numericSetting("70000", 0, 0, 32767) returns 0. An empty text reads as 0, so with 0 in range
    // it returns 0 rather than def.
    if (!v || *v < min || *v > max) return def;
    return *v;
}

qint64 configNumber(const QString& key, qint64 def, qint64 min, qint64 max) {
    return numericSetting(configValue(key), def, min, max);
}

namespace {

constexpr qint64 kInt16Max = 32767;

bool siblingExists(const QString& parent, const QString& name) {
    return QFileInfo::exists(joinPath(parent, name));
}

// An empty value stays empty so that the caller's fallback folder applies; any other value is
// resolved and has its separators normalized both before and after.
QString configuredFolder(const QString& value) {
    return value.isEmpty() ? QString() : normalizeSeparators(resolvePath(normalizeSeparators(value)));
}

}  // namespace

AppContext loadContext(const QString& appDirIn, const QLocale& locale) {
    AppContext c;
    const QString app = normalizeSeparators(appDirIn);
    const QString cfg = joinPath(app, "config.ini");
    // cleanPath folds the "/..", so parent is the folder holding the application folder, which is
    // where the files tested below are looked for.
    const QString parent = QDir::cleanPath(app + "/..");
    auto value = [&](const QString& key) { return ini::read(cfg, "CONFIG", key); };
    auto flag = [&](const QString& key, const char* on) { return value(key) == QLatin1String(on); };

    // Work folder first: a private per-user folder with multiuser = "1".
    c.gWorkPath = app;
    if (flag("multiuser", "1")) {
        const QString priv = privateWorkFolder();
        if (!priv.isEmpty()) c.gWorkPath = normalizeSeparators(priv);
    }
    c.gMultiInstance = flag("multi", "1");
    c.gBypassError = flag("bypasserror", "1");
    c.gIsNT = !flag("ts1000", "1");
    c.gSerialToEthernet = flag("serialtoethernet", "1");

    // Mode before data root; the sibling rule after both.
    c.gMode = value("mode");
    // An empty mode is chosen by whether zavazuvaz.exe lies in the parent folder; a configured
    // mode is kept here, but the rule below can still replace it.
    if (c.gMode.isEmpty()) c.gMode = siblingExists(parent, "zavazuvaz.exe") ? "MINARO" : "TS1000";
    c.gTerminalClient = flag("terminalclient", "1");
    c.gAllowDelete = flag("allowdelete", "1");
    c.gMultiIP = flag("multiip", "1");
    c.gAutoMode = !flag("auto", "0");
    c.gResourcesControl = flag("resourcescontrol", "1");
    c.gAutoDownloadActive = flag("AutoDownloadActive", "1");

    c.gNumAutoDevices = 0;
    if (c.gAutoMode) {
        // Counts the addresses 0..255 that have a non-empty [AUTO] entry; the count is at most
        // 256, which fits the qint16 field.
        for (int address = 0; address <= 255; ++address) {
            if (!ini::read(cfg, "AUTO", QString::number(address)).isEmpty()) ++c.gNumAutoDevices;
        }
    }
    c.gType = value("type");
    c.gDataPath = configuredFolder(value("dataPath"));
    // Without a configured dataPath, the data root is the parent folder when zavazuvaz.exe is
    // there, else the application folder.
    if (c.gDataPath.isEmpty()) c.gDataPath = siblingExists(parent, "zavazuvaz.exe") ? parent : app;
    const QString energy = value("notisEnergy");
    c.gEnergyEnabled = energy.isEmpty() || energy == QLatin1String("1");
    c.gClientPath = configuredFolder(value("pathZHQ"));

    // Language, with the sibling rule.
    if (siblingExists(parent, "zevevezeriz.exe") && c.gMode != QLatin1String("TS1000+")) {
        // When zevevezeriz.exe lies in the parent folder and the mode is not "TS1000+", the mode,
        // data root and language are forced, overriding the mode and dataPath read above.
        c.gMode = "MINARO";
        c.gDataPath = joinPath(parent, "pelmo-data");
        const QString cod = ini::read(joinPath(parent, "general.inf"), "LANGUAGE", "COD");
        c.gLanguage = qint16(numericSetting(cod, 0, 0, kInt16Max));
        // A missing, zero or out-of-range COD in general.inf falls back to 39.
        if (c.gLanguage == 0) c.gLanguage = 39;
    } else {
        // "TS1000+" only opts out of the rule above; it never stays in gMode.
        if (c.gMode == QLatin1String("TS1000+")) c.gMode = "TS1000";
        c.gLanguage = qint16(numericSetting(value("language"), 0, 0, kInt16Max));
    }
    c.gCharset = charsetFor(c.gLanguage, app);
    // Only a value that reads as 1 turns long names on, so "1x" counts too, while 70000 falls to
    // the default 0.
    c.gLongNames = numericSetting(value("LongNames"), 0, -32768, kInt16Max) == 1;

    const LocaleSeparators seps = localeSeparators(locale);
    c.gSepList = seps.list;
    c.gSepDec = seps.decimal;
    c.gSepMil = seps.thousands;
    if (QString v = value("constseplist"); !v.isEmpty()) c.gSepList = v;
    if (QString v = value("constsepdec"); !v.isEmpty()) c.gSepDec = v;
    if (QString v = value("constsepmil"); !v.isEmpty()) c.gSepMil = v;
    // Separators the exports can't use (equal ones would split every number
    // of an export into two fields; a quote or a line end no reader could
    // tell apart; a digit, a sign or a character of the dates would change
    // the values written) are refused: the locale's hold.
    if (const QString why = separatorRefusal(c.gSepList, c.gSepDec, c.gLanguage); !why.isEmpty()) {
        // The translated text is filled with the config.ini path, the reason, and the locale's
        // list and decimal separators; only list and decimal are reverted, so gSepMil keeps any
        // override.
        const QString text = Translate(QStringLiteral("CONTROLPANEL"), QStringLiteral("105"), c.gLanguage)
                                 .arg(cfg, why, seps.list, seps.decimal);
        c.gSepList = seps.list;
        c.gSepDec = seps.decimal;
        if (c.gAutoMode)
            logAutomaticError(text);
        else
            myMsg(text, 48, QStringLiteral("TS1000DM"));
    }
    c.gCancelBin = !flag("cancelBin", "N");
    c.gPeriods = flag("periods", "1");
    c.gSummerTime.build();

    c.gPathZhq = configuredFolder(value("pathZhq"));
    c.gPathZhq2 = configuredFolder(value("pathZhq2"));
    c.gPort = "1";
    c.gAllowUpgrade = flag("allowupgrade", "1");
    if (QString pw = value("dbpassword"); !pw.isEmpty()) c.gDbPassword = pw;
    return c;
}

void loadProcessContext() {
    // Replacing the whole record resets every field to its default, including those set outside
    // start-up.
    ctx() = loadContext(appDir());
    // Errors of automatic runs are logged in the work folder.
    if (!ctx().gWorkPath.isEmpty()) setAcquisitionLogFolder(ctx().gWorkPath);
}

}  // namespace tarsel
