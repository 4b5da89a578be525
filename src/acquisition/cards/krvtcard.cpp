/*
 * Runs the KRVT card window's procedures that need no widget. Detection tests every card root with
 * isHalvex and records the last match in the context and config.ini. Connecting registers the KRVT
 * plant through registerCardPlant, makes its folder files, and only then makes it the current
 * plant. The link settings come from config.ini [config], with a default for any value read as 0.
 */
#include "acquisition/cards/krvtcard.h"

#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardreport.h"
#include "acquisition/plant_databases.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/general.h"
#include "shell/language.h"

#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace tarsel::cards {
namespace {

QString withSlash(const QString& root) { return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'); }

// Numeric value of a config.ini [config] key (its leading number; 0 when
// missing or not a number), kept within the range of an int.
int configLeadingNumber(const QString& key) {
    const qint64 v = leadingNumber(ReadINI(configIniPath(), QStringLiteral("config"), key)).value_or(0);
    // Values beyond the int range are clamped to its ends rather than wrapped.
    return static_cast<int>(std::clamp<qint64>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool DriveOk(const QString& root, const QString& pattern) {
    // An empty or non-folder root is refused before any listing.
    if (root.isEmpty() || !QFileInfo(root).isDir()) return false;
    return !cardFiles(root, pattern).isEmpty();
}

bool isHalvex(const QString& root) {
    // All four patterns must match; the first one without a file ends the test.
    for (const char* pattern : {"*.his", "*.sts", "*.sys", "*.rec"}) {
        if (!DriveOk(root, QString::fromLatin1(pattern))) return false;
    }
    return true;
}

bool detectKrvtCard(KrvtView* view) {
    AppContext& c = ctx();
    const QStringList roots = cardRoots();
    // With no roots the loop below finds nothing, so the "not detected" message follows this one.
    if (roots.isEmpty()) myMsg(QStringLiteral("No Drives were found!"), 16, QString());
    QString found;
    for (const QString& root : roots) {
        if (isHalvex(root)) {  // every root is tested; the last card found wins
            found = withSlash(root);
            if (view) view->setDrive(found);
        }
    }
    // No card clears gSDPath, shows "-" as the drive and returns before anything is written.
    if (found.isEmpty()) {
        c.gSDPath.clear();
        if (view) view->setDrive(QStringLiteral("-"));
        myMsg(QStringLiteral("USB Halvex data card not detected"), 65, QStringLiteral("Tarsel1000"));
        showStatus(view, Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("3")));
        return false;
    }
    c.gSDPath = found;
    // The root with its trailing "/" is saved to config.ini.
    ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("Drive"), found);
    c.gLastDrive = found;
    myMsg(QStringLiteral("Datos encontrados en ") + found, 65, QStringLiteral("TS1000 DM"));
    return true;
}

Registration krvtAddPlant(const QString& key, CardView* view) {
    const Registration r = registerCardPlant(key, Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("103")), view);
    // Known and Failed return as they are; only a plant just added gets its files.
    if (r != Registration::Added) return r;
    const plantdb::Result files = plantdb::ensureFiles(
        ctx().gDataPath, key, {plantdb::FileRef::alarms(), plantdb::FileRef::system(), plantdb::FileRef::config()});
    if (!files) {
        reportFilesNotMade(key, files.error, QStringLiteral("Tarsel 1000"));
        return Registration::FilesNotMade;
    }
    return r;
}

QString connectKrvtCard(CardView* view) {
    AppContext& c = ctx();
    showStatus(view, Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("1")));
    showDetails(view, QString());
    // The name is read before registration, and this value is the one stored in gDownloadPlantName
    // below.
    const QString name = GetPlantName(kKrvtPlant);
    showPlant(view, plantHeading(kKrvtPlant, name));
    // A plant the plant list refused becomes no current plant.
    const Registration r = krvtAddPlant(kKrvtPlant, view);
    // Known and Added continue; the other outcomes leave the current plant unchanged.
    if (r == Registration::Failed || r == Registration::FilesNotMade) return QString();
    c.gDownloadPlantId = kKrvtPlant;
    c.gDownloadPlantName = name;
    currentplant::store(c.gDownloadPlantId);
    showStatus(view, Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("2")));
    return kKrvtPlant;
}

QString krvtDirectoryContent(const QString& root) {
    QString text = QStringLiteral("Directory content:\n");
    // With no card root only the caption is returned.
    if (root.isEmpty()) return text;
    // cardFiles lists files only, so folders on the card do not appear.
    for (const QString& name : cardFiles(root, QStringLiteral("*"))) text += name + QLatin1Char('\n');
    return text;
}

void loadKrvtLinkSettings() {
    AppContext& c = ctx();
    const int port = configLeadingNumber(QStringLiteral("port"));
    // A missing, non-numeric or 0 port gives "1".
    c.gPort = port == 0 ? QStringLiteral("1") : QString::number(port);
    const int baud = configLeadingNumber(QStringLiteral("baud"));
    c.gBaud = baud == 0 ? 19200 : baud;
    const int sleep = configLeadingNumber(QStringLiteral("sleep"));
    // A nonzero sleep wins; otherwise 20 at 19000 baud or more, and below that gSleep keeps its
    // earlier value (baud 9600 with no sleep changes nothing).
    if (sleep != 0) c.gSleep = sleep;
    else if (c.gBaud >= 19000) c.gSleep = 20;
    const int wait = configLeadingNumber(QStringLiteral("AnswerWait"));
    c.gAnswerWait = wait == 0 ? 20 : wait;
    const int retry = configLeadingNumber(QStringLiteral("ModBusRetry"));
    // Only 0 is replaced, so a negative AnswerWait or ModBusRetry is kept as read.
    c.gModBusRetry = retry == 0 ? 3 : retry;
}

}  // namespace tarsel::cards
