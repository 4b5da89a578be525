/*
 * Builds the names and paths of a plant's database files and makes the folder and files ready in a
 * fixed order. ensurePlantFolder checks the key and the data root before creating anything.
 * ensureIn copies a template into that folder and replaces only an empty, never-committed file.
 * readyToWrite adds the checks a writer needs, and the list functions give the file sets the
 * decoder and registration pass to ensureFiles. Every step returns a Result, never throws and
 * shows nothing.
 */
#include "acquisition/plant_databases.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/language.h"

#include <QDir>
#include <QFileInfo>

namespace tarsel::plantdb {

namespace {
constexpr int kMaxNumber = 50;      // probe and input tables hold entries 0 to 50
constexpr int kMaxAddress = 255;
constexpr int kMaxDeviceProbe = 63;  // six bits of probe count

// A failure carries no path; a success's path is the folder or file made ready, which the callers
// pass on.
Result failure(const QString& error) { return Result{false, error, {}}; }
Result success(const QString& path) { return Result{true, {}, path}; }
Result refusedKey(const QString& key) {
    return failure(QStringLiteral("Plant key refused: \"%1\"").arg(key));
}
Result badRef(const FileRef& f) {
    return failure(QStringLiteral("No such plant database (kind %1, number %2, probe %3)")
                       .arg(int(f.kind))
                       .arg(f.number)
                       .arg(f.probe));
}
}  // namespace

// Only Probe, Digit and Device can return empty. Device address 12 with probe 3 becomes
// device012-3.mdb, because the address is zero-padded to three digits.
QString fileName(const FileRef& f) {
    switch (f.kind) {
    case Kind::Config: return QStringLiteral("config.mdb");
    case Kind::System: return QStringLiteral("system.mdb");
    case Kind::Alarms: return QStringLiteral("alarms.mdb");
    case Kind::Probe:
        if (f.number < 0 || f.number > kMaxNumber) return {};
        return QStringLiteral("probe%1.mdb").arg(f.number);
    case Kind::Digit:
        if (f.number < 0 || f.number > kMaxNumber) return {};
        return QStringLiteral("digit%1.mdb").arg(f.number);
    case Kind::Device:
        if (f.number < 0 || f.number > kMaxAddress || f.probe < 0 || f.probe > kMaxDeviceProbe)
            return {};
        return QStringLiteral("device%1-%2.mdb").arg(f.number, 3, 10, QLatin1Char('0')).arg(f.probe);
    }
    return {};
}

QString templateName(Kind kind) {
    switch (kind) {
    case Kind::Config: return QStringLiteral("defaultConfig.mdb");
    case Kind::System: return QStringLiteral("defaultSystem.mdb");
    case Kind::Alarms: return QStringLiteral("defaultAlarms.mdb");
    case Kind::Probe: return QStringLiteral("defaultprobe.mdb");
    case Kind::Digit: return QStringLiteral("defaultDigit.mdb");
    case Kind::Device: return QStringLiteral("defaultdevice.mdb");
    }
    return {};
}

QString templatePath(Kind kind) {
    return joinPath(appDir(), QStringList{QStringLiteral("data"), QStringLiteral("default"),
                                          templateName(kind)});
}

// The checks run in this order: refused key, missing data root, an existing folder (QFileInfo
// follows a link to a folder, which counts as one), then anything else in the way, a dangling link
// included. Only then is the folder created, so nothing is made under a data root that does not
// exist.
Result ensurePlantFolder(const QString& dataRoot, const QString& key) {
    const QString folder = plantFolder(dataRoot, key);
    if (folder.isEmpty()) return refusedKey(key);
    if (!QFileInfo(resolvePath(dataRoot)).isDir())
        return failure(QStringLiteral("Data folder not found: %1").arg(dataRoot));
    const QFileInfo fi(folder);
    if (fi.isDir()) return success(folder);
    if (fi.exists() || fi.isSymLink())
        return failure(QStringLiteral("Not a folder: %1").arg(folder));
    if (!rootowner::makePath(folder))
        return failure(QStringLiteral("Cannot create the folder %1").arg(folder));
    return success(folder);
}

Result filePath(const QString& dataRoot, const QString& key, const FileRef& f) {
    const QString folder = plantFolder(dataRoot, key);
    if (folder.isEmpty()) return refusedKey(key);
    const QString name = fileName(f);
    if (name.isEmpty()) return badRef(f);
    return success(joinPath(folder, name));
}

namespace {
Result ensureIn(const QString& folder, const FileRef& f) {
    const QString name = fileName(f);
    if (name.isEmpty()) return badRef(f);
    // joinPath keeps the spelling of a file that exists in another case.
    const QString target = joinPath(folder, name);
    QString error;
    // A file of 0 bytes is what an interrupted copy of the template leaves
    // (no journal beside it: nothing was ever committed there): made again.
    const QFileInfo there(target);
    // Only a plain, non-link file of 0 bytes with no -journal beside it is replaced; copyIfMissing
    // leaves any other existing file as it is.
    if (there.isFile() && !there.isSymLink() && there.size() == 0 && !QFileInfo::exists(target + "-journal")) {
        if (!db::copyReplace(templatePath(f.kind), target, &error)) return failure(error);
        return success(target);
    }
    if (!db::copyIfMissing(templatePath(f.kind), target, &error))
        return failure(error);
    return success(target);
}
}  // namespace

// Each step must pass before the next runs: the file is ensured, must be an ordinary file, must
// open and must hold `table`. filefault::named prefixes every failure text with the file's path.
Result readyToWrite(const QString& dataRoot, const QString& key, const FileRef& f, const QString& table) {
    const Result file = ensureFile(dataRoot, key, f);
    if (!file) return file;
    const auto unusable = [&](const QString& why) { return failure(filefault::named(file.path, why)); };
    if (filefault::Reason kind{}; filefault::notAFile(file.path, &kind)) return unusable(filefault::text(kind));
    db::Database d(file.path);
    if (!d.ok()) {
        // The library's fault, told by its kind, after the file's name.
        const QString prefix = QStringLiteral("Cannot open ") + file.path + QStringLiteral(": ");
        // The opener's text already begins "Cannot open <path>: ". That prefix is cut so the path
        // is named only once; any other text is kept whole.
        return unusable(d.error().startsWith(prefix) ? d.error().mid(prefix.size()) : d.error());
    }
    if (!d.hasTable(table)) return unusable(tr_("DATAFAULTS", "7").arg(table));
    // The ensured file's Result is returned, so its path is the file, not the folder.
    return file;
}

Result ensureFile(const QString& dataRoot, const QString& key, const FileRef& f) {
    const Result folder = ensurePlantFolder(dataRoot, key);
    if (!folder) return folder;
    return ensureIn(folder.path, f);
}

// The folder is ensured once for all files. Files before a failing one stay created, and on
// success the folder's Result is returned rather than a file's.
Result ensureFiles(const QString& dataRoot, const QString& key, const QList<FileRef>& files) {
    const Result folder = ensurePlantFolder(dataRoot, key);
    if (!folder) return folder;
    for (const FileRef& f : files) {
        const Result r = ensureIn(folder.path, f);
        if (!r) return r;
    }
    return folder;
}

QList<FileRef> blockStartFiles() {
    return {FileRef::alarms(), FileRef::system(), FileRef::config()};
}

// 8 probe files, then 11 digit files: 19 in all.
QList<FileRef> sampleFiles() {
    QList<FileRef> out;
    for (int n = 0; n < kProbeFiles; ++n) out << FileRef::probeFile(n);
    for (int n = 0; n < kDigitFiles; ++n) out << FileRef::digit(n);
    return out;
}

// Ten files; registration makes no alarms or digit files.
QList<FileRef> registrationFiles() {
    QList<FileRef> out{FileRef::config(), FileRef::system()};
    for (int n = 0; n < kProbeFiles; ++n) out << FileRef::probeFile(n);
    return out;
}

}  // namespace tarsel::plantdb
