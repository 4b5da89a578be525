/*
 * Finds a recorder's SD card and imports it in one of two layouts. DetectSDCARD tries the
 * terminal-client folders first and then every local root through isHalvexSD, and stores the found
 * root in gSDPath. BeginSDDownload takes the acquisition lock, then follows the Tarsel 1000 path
 * when the root holds a TSDATA folder, and the NT text files otherwise. Each card name must pass
 * startPlant before its samples are decoded or read, so a refused or unregistered plant gets no
 * import. Tarsel 1000 block files resume from the plant list's LastDownloadedBlock, which moves
 * only over an unbroken run of decoded files; every outcome is gathered in one SdImportResult.
 */
#include "acquisition/cards/sdcard.h"

#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/cardplant.h"
#include "acquisition/cards/cardreport.h"
#include "acquisition/cards/ntimport.h"
#include "acquisition/decoder/blockdecoder.h"
#include "platform/ini.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>

namespace tarsel::cards {
namespace {

// The start an NT data file's first line must have, checked by ntCardFileKey.
const QString kDashes(20, QLatin1Char('-'));
const QString kTitle = QStringLiteral("Tarsel 1000");
// File n.bin is block n - 7 of the recorder's continuous block numbering:
// the card's first file 7.bin is the block the link download numbers 0, so
// the same recording gets the same keys (block x 100000 + position) and the
// same resume point whichever way it arrives.
constexpr qint64 kFirstFile = 7;
constexpr qint64 kLastFile = 3000;
// Folder names shorter than this are skipped, because the key takes the first 4 and the last 4
// characters; at exactly 8 the two halves do not overlap.
constexpr int kFolderNameMin = 8;

QString text(const char* section, const char* key) {
    return Translate(QString::fromLatin1(section), QString::fromLatin1(key));
}

// Appends a '/' only when it is missing; callers pass withoutSlash's result first, so the path
// ends in exactly one slash.
QString withSlash(const QString& root) { return root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'); }

// Strips every trailing '/', but a lone "/" is kept so that a root never becomes empty.
QString withoutSlash(const QString& root) {
    QString r = root;
    while (r.size() > 1 && r.endsWith(QLatin1Char('/'))) r.chop(1);
    return r;
}

// The block files n.bin of a device folder's bin folder by number: the
// number written without leading zeros, from 7 to 3000.
std::map<qint64, QString> blockFiles(const QString& deviceFolder) {
    std::map<qint64, QString> files;
    const QString bin = findEntry(deviceFolder, QStringLiteral("bin"));
    // No bin folder gives an empty map, and the device folder imports nothing.
    if (bin.isEmpty()) return files;
    // The pattern refuses leading zeros and more than four digits, so "07.bin" and "12345.bin" are
    // skipped. It ignores case, so "7.BIN" counts. Being static, it is compiled once.
    static const QRegularExpression re(QStringLiteral("^([1-9][0-9]{0,3})\\.bin$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QString dir = childPath(deviceFolder, bin);
    for (const QString& name : cardFiles(dir, QStringLiteral("*.bin"))) {
        const QRegularExpressionMatch m = re.match(name);
        if (!m.hasMatch()) continue;
        const qint64 n = m.captured(1).toLongLong();
        // The map orders the files by number; when two names give the same number, only the first
        // one listed is kept.
        if (n >= kFirstFile && n <= kLastFile && !files.count(n)) files[n] = childPath(dir, name);
    }
    return files;
}

// The plant of a card name: checked, registered, then made current and
// remembered as the viewer's next plant. False skips it.
bool startPlant(const QString& key, const QString& source, const RegisterPlant& addPlant, SdImportResult& result) {
    // A key the card-plant check refuses is listed in refusedNames, and its folder or file is not
    // imported.
    if (!acceptCardPlantKey(key, source)) {
        result.refusedNames << source;
        return false;
    }
    // The key is set before registration, so it is set even when addPlant refuses.
    acquisition::setPlantKey(key);
    // A plant the plant list refused becomes no current plant.
    if (!addPlant || !addPlant(key)) {
        result.notRegistered << source;
        return false;
    }
    // Only a registered plant becomes the download plant and the stored current plant.
    ctx().gDownloadPlantId = key;
    currentplant::store(key);
    return true;
}

// One device folder of a Tarsel 1000 card. The position moves only over
// files decoded in sequence: after a file that failed it stays, so that
// file is read again by the next import.
SdPlantImport importDeviceFolder(const QString& folderPath, const QString& key, SdView* view) {
    SdPlantImport p;
    p.plantKey = key;
    PlantList plants(ctx().gDataPath);
    // A stored position past the last file reads nothing (and never wraps).
    const qint64 stored = plants.lastDownloadedBlock(key);
    // Trace: a stored value of 0 or less gives 7, the first file. A stored 5 gives 12, which is
    // the file of block 5 itself, so that block is decoded again. A stored 3001 gives 3001, above
    // every file.
    const qint64 start = stored > kLastFile ? kLastFile + 1 : std::max(kFirstFile, stored + kFirstFile);
    // imported: some file decoded in this pass. held: the position must stop moving, set by a
    // failed file or a failed store.
    bool imported = false, held = false;
    qint64 previous = -1;
    for (const auto& [n, path] : blockFiles(folderPath)) {
        if (n < start) continue;
        // Before the first decoded file, missing numbers are stepped over. After it, files 12, 13
        // and 15 stop at 15. A failed file still sets previous, so it does not open a gap.
        if (imported && n != previous + 1) break;  // the first gap after a decoded file ends the folder
        previous = n;
        showStatus(view, text("DOWNLOAD", "18") + QStringLiteral(" > %1.bin").arg(n));
        // The status line is painted before the decode starts.
        letEventsRun();
        const decoder::DecodeResult r =
            decoder::BlockDecoder::instance().ReadBlocks(key, path, decoder::optionsFromContext(n - kFirstFile, false));
        if (!r.ok) {
            p.failed << n;
            held = true;
            continue;
        }
        p.decoded << n;
        imported = true;
        // Once held, later files are still decoded and listed, but the position stays on the file
        // before the failure. The next import starts there, so the failed file is retried.
        if (held) continue;
        // Decoding 12.bin stores position 5.
        if (plants.setLastDownloadedBlock(key, n - kFirstFile)) {
            p.lastDownloadedBlock = n - kFirstFile;
        } else {
            held = true;
            p.storeFailed = true;
            // The store error is reported once, because held stops any further store.
            reportStoreError(ini::lastErrorOr(plants.file()), kTitle);
        }
    }
    return p;
}

void reportFailedFiles(const SdPlantImport& p) {
    // One message lists every failed file of the plant; no message when none failed.
    if (p.failed.isEmpty()) return;
    QStringList names;
    for (qint64 n : p.failed) names << QStringLiteral("%1.bin").arg(n);
    myMsg(text("DOWNLOAD", "313").arg(p.plantKey, names.join(QStringLiteral(", "))), 65, kTitle);
}

void importTarsel1000(const QString& tsdata, const RegisterPlant& addPlant, SdImportResult& result, SdView* view) {
    for (const QString& name : cardEntries(tsdata)) {
        const QString folder = childPath(tsdata, name);
        if (name.size() < kFolderNameMin || !QFileInfo(folder).isDir()) continue;
        // For example, the folder "ABCD1234WXYZ" gives the key "ABCD WXYZ".
        const QString key = name.left(4) + QLatin1Char(' ') + name.right(4);
        if (!startPlant(key, name, addPlant, result)) continue;
        SdPlantImport p = importDeviceFolder(folder, key, view);
        p.name = name;
        reportFailedFiles(p);
        result.plants << p;
    }
}

void importTarselNT(const QString& root, const RegisterPlant& addPlant, SdImportResult& result, SdView* view) {
    // The mask wants one character between '_' and ".txt", as in "0042_A.txt".
    for (const QString& name : cardFiles(root, QStringLiteral("*_?.txt"))) {
        const QString key = ntCardFileKey(root, name);
        // No key: the name does not start with a number, or the first line lacks the dashes.
        if (key.isEmpty()) {
            result.skippedFiles << name;
            continue;
        }
        if (!startPlant(key, name, addPlant, result)) continue;
        showStatus(view, text("DOWNLOAD", "18") + QStringLiteral(" > ") + name);
        letEventsRun();
        const auto read = ReadNTFile(childPath(root, name), view);
        SdPlantImport p;
        p.name = name;
        p.plantKey = key;
        // Covers both a file that could not be read and samples that could not be stored.
        p.storeFailed = !read.read || read.storeFailed;
        result.plants << p;
    }
}

}  // namespace

QString terminalClientFolder(QChar letter) {
    const QString v = configValue(QStringLiteral("tsclient") + letter.toUpper());
    // A blank setting gives an empty path, so the letter is skipped; otherwise the trimmed value
    // is resolved.
    return v.trimmed().isEmpty() ? QString() : resolvePath(v.trimmed());
}

QString ntCardFileKey(const QString& root, const QString& name) {
    const QString key = integerText(name.section(QLatin1Char('_'), 0, 0));
    if (key.isEmpty()) return {};
    const std::optional<QString> first = readFirstCardLine(childPath(root, name));
    // The key needs both the number and the dash line; an unreadable file gives no first line and
    // so no key.
    return first && first->startsWith(kDashes) ? key : QString();
}

bool isHalvexSD(const QString& path) {
    const QString root = withoutSlash(path);
    if (root.isEmpty() || !QFileInfo(root).isDir()) return false;
    // TSDATA decides alone; the text files are looked at only without it.
    if (!findEntry(root, QStringLiteral("TSDATA")).isEmpty()) return true;
    for (const QString& name : cardFiles(root, QStringLiteral("*_?.txt"))) {
        if (!ntCardFileKey(root, name).isEmpty()) return true;
    }
    for (const QString& name : cardFiles(root, QStringLiteral("*_?.log"))) {
        if (ntCardFileKey(root, name).isEmpty()) continue;
        platformMessage(QStringLiteral("Log File Detected on ") + path +
                        QStringLiteral("\n No Data file present.\nPlease download with Menu 3 on TarselNT"));
        return false;
    }
    return false;
}

SdDetection DetectSDCARD(SdView* view) {
    SdDetection d;
    AppContext& c = ctx();
    if (c.gTerminalClient) {
        // The client letters are tried in the order C to I; the first card found ends the search.
        for (const QChar letter : kTerminalClientLetters) {
            const QString folder = terminalClientFolder(letter);
            if (folder.isEmpty()) continue;
            if (view) view->showCandidate(QStringLiteral("\\") + letter);
            letEventsRun();
            if (isHalvexSD(folder)) {
                d.found = d.terminalClient = true;
                d.letter = letter;
                d.path = withSlash(withoutSlash(folder));
                break;
            }
        }
    }
    if (!d.found) {
        const QStringList roots = cardRoots();
        if (roots.isEmpty()) myMsg(QStringLiteral("No Drives were found!"), 16, QString());
        for (const QString& root : roots) {
            if (isHalvexSD(root)) {  // every root is tested; the last card found wins
                d.found = true;
                d.path = withSlash(withoutSlash(root));
            }
        }
    }
    // False only when a run other than the SD import holds the lock.
    d.clearBusy = !acquisition::isRunning() || acquisition::runningWhat() == kSdRunName;
    if (d.found) {
        d.portCaption = d.terminalClient ? QStringLiteral("<%1>").arg(d.letter) : d.path;
        c.gSDPath = d.path;
        c.gLastDrive = d.path;
        if (view) view->cardDetected(d);
        ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("Drive"), d.path);
        myMsg(text("DOWNLOAD", "110") + QLatin1Char(' ') + d.path, 65, QStringLiteral("KRVT"));
    } else {
        // Clearing gSDPath makes BeginSDDownload detect again on its next call.
        c.gSDPath.clear();
        myMsg(text("DOWNLOAD", "111"), 65, QStringLiteral("Tarsel1000"));
        if (view) view->cardDetected(d);
    }
    return d;
}

bool SelectSDDownload(SdView* view) {
    if (ctx().gAutoDownloadActive) {
        myMsg(QStringLiteral("Stop the autoadquisitions to download from SD."), 65, text("GENERAL", "5"));
        return false;
    }
    // A run named kSdRunName passes, so BeginSDDownload can call this while it holds its own lock.
    if (acquisition::isRunning() && acquisition::runningWhat() != kSdRunName) {
        reportBusy(kTitle);
        return false;
    }
    if (view) view->selectSdType();
    // Automatic mode leaves the saved download type unchanged.
    if (!ctx().gAutoMode) ini::write(configIniPath(), QStringLiteral("CONFIG"), QStringLiteral("downloadtype"), "SD");
    DetectSDCARD(view);
    if (view) view->showSdButton();
    return true;
}

SdImportResult BeginSDDownload(SdView* view, const RegisterPlant& addPlant) {
    SdImportResult result;
    acquisition::Guard lock(QString(), kSdRunName);
    // Also refused while the block decoder is busy.
    if (!lock.held() || decoder::BlockDecoder::running()) {
        reportBusy(kTitle);
        result.kind = SdImportResult::Refused;
        return result;
    }
    if (ctx().gSDPath.isEmpty()) SelectSDDownload(view);
    // Detection found nothing: NoCard is returned; detection has already told the user.
    if (ctx().gSDPath.isEmpty()) return result;

    // gSDPath ends in '/', which is stripped before the directory test and childPath.
    const QString root = withoutSlash(ctx().gSDPath);
    if (!QFileInfo(root).isDir()) {
        myMsg(text("DOWNLOAD", "314") + QLatin1Char(' ') + ctx().gSDPath, 16, kTitle);
        result.kind = SdImportResult::Unreadable;
        return result;
    }
    if (view) view->showCardPicture();
    const QString tsdata = findEntry(root, QStringLiteral("TSDATA"));
    // TSDATA must be a directory; a file of that name leads to the NT layout.
    if (!tsdata.isEmpty() && QFileInfo(childPath(root, tsdata)).isDir()) {
        result.kind = SdImportResult::Tarsel1000;
        importTarsel1000(childPath(root, tsdata), addPlant, result, view);
    } else {
        result.kind = SdImportResult::TarselNT;
        importTarselNT(root, addPlant, result, view);
    }
    // The end message comes after either layout, also when every plant was refused.
    myMsg(text("DOWNLOAD", "101"), 65, kTitle);
    return result;
}

}  // namespace tarsel::cards
