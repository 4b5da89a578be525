/*
 * Imports KRVT card record files, one plant per file. ExtractData takes the acquisition lock. For
 * each matching file it derives the plant key from the file name, sets that key as
 * gDownloadPlantId, registers the plant, calls OpenFiles and importFile, then closes the files
 * again. OpenFiles checks and makes the plant's databases, writes the fixed probe configuration
 * and fills probes_ with one ProbeWriter per probe. AddtoDB, flush and closeFiles all work on that
 * array, so OpenFiles must succeed before any row is added.
 */
#include "acquisition/cards/krvtimport.h"

#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/cardplant.h"
#include "acquisition/cards/cardreport.h"
#include "acquisition/cards/cardview.h"
#include "acquisition/cards/krvtcard.h"
#include "acquisition/plant_databases.h"
#include "acquisition/writecheck.h"
#include "platform/messages.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/language.h"

namespace tarsel::cards {
namespace {

const QString kTitle = QStringLiteral("KRVT 1800");
// Rows between two commits; at each commit the progress bar moves and window events run.
constexpr int kRowsPerChunk = 200;

// Probe index of each value column (header field 4 on): PROBE<n> gives
// n - 1 for n = 1 to 5; -1 for a column that is not imported.
QList<int> valueColumns(const QString& header, QStringList* skipped) {
    // Example: header "Date;Time;x;PROBE1;PROBE3;RH" gives columns {0, 2, -1} and skipped {"RH"}.
    // Counting stops at the first empty field, so a trailing ";" adds nothing.
    QList<int> columns;
    const QStringList fields = header.split(QLatin1Char(';'));
    qsizetype count = 0;
    while (count < fields.size() && !fields[count].isEmpty()) ++count;
    // Fields 0 to 2 are the date, the time and an unused field, so columns[c - 3] always matches
    // field c.
    for (qsizetype c = 3; c < count; ++c) {
        const QString caption = fields[c];
        int index = -1;
        // Fields at index 10 or later are never mapped, even when their caption is PROBEn.
        if (c < kKrvtMaxHeaderFields && caption.contains(QStringLiteral("PROBE"))) {
            const QString n = integerText(QString(caption).remove(QStringLiteral("PROBE")));
            // The range is checked on the 64-bit value before toInt, so an oversized number is
            // rejected rather than converted.
            if (!n.isEmpty() && n.toLongLong() >= 1 && n.toLongLong() <= kKrvtProbes) index = n.toInt() - 1;
        }
        if (index < 0) skipped->append(caption);
        // A -1 entry is still appended, which keeps the list aligned with the fields.
        columns << index;
    }
    return columns;
}

}  // namespace

void GetValue(const QString& cell, float& value, QString& unit, bool* hasNumber) {
    // Only an exact "FAULT" is a fault; it reports hasNumber so the fault marker is stored like a
    // reading.
    if (cell == QLatin1String("FAULT")) {
        value = kKrvtFault;
        unit.clear();
        if (hasNumber) *hasNumber = true;
        return;
    }
    QString number = cell;
    // Unit characters are removed wherever they occur: "21.5°C" becomes "21.5" and "55%" becomes
    // "55".
    number.remove(QLatin1Char('C')).remove(QLatin1Char('F')).remove(QChar(0x00B0)).remove(QLatin1Char('%'));
    int used = 0;
    value = static_cast<float>(leadingNumber(number, &used));
    // The unit is the cell minus the number text, so "21.5°C" gives "°C". A cell holding only unit
    // characters, such as "%", leaves number empty and becomes the unit whole.
    unit = number.isEmpty() ? cell : QString(cell).replace(number, QString());
    unit = trimBlanks(unit);
    if (hasNumber) *hasNumber = used > 0;
}

// Example: "AB12_0715.REC" gives "KRVT-AB12"; a name shorter than four characters is used whole.
QString krvtPlantKey(const QString& fileName) { return QStringLiteral("KRVT-") + fileName.left(4); }

bool KrvtImport::OpenFiles() {
    // Any writers of a previous plant are committed and released before this plant's files are
    // checked.
    closeFiles();
    const QString root = ctx().gDataPath, key = ctx().gDownloadPlantId;
    auto fail = [&key](const QString& reason) {
        reportFilesNotMade(key, reason, kTitle);
        return false;
    };
    const plantdb::Result files = plantdb::ensureFiles(
        root, key, {plantdb::FileRef::alarms(), plantdb::FileRef::system(), plantdb::FileRef::config()});
    if (!files) return fail(files.error);
    // Every probe file is checked (an empty one made again) before anything
    // is written: one that can't take the rows stores nothing in any.
    std::array<QString, kKrvtProbes> probePaths;
    for (int n = 0; n < kKrvtProbes; ++n) {
        // Each probe file is checked against kWriteByDate, the same layout AddtoDB writes with.
        const plantdb::Result probe = plantdb::checkWrite(root, key, plantdb::FileRef::probeFile(n), kWriteByDate);
        if (!probe) return fail(probe.error);
        probePaths[size_t(n)] = probe.path;
    }

    // The fixed probe configuration: one period from 2008-01-01.
    const plantdb::Result configPath = plantdb::filePath(root, key, plantdb::FileRef::config());
    db::Database config(configPath.path);
    const QString fecha = db::formatDate(*db::makeDate(2008, 1, 1));
    const QString name = Translate(QStringLiteral("KRVT"), QStringLiteral("1"));
    for (int n = 0; n < kKrvtProbes; ++n) {
        // addIfAbsent keeps repeated imports of one plant from adding the rows twice. Probes 0 to
        // 3 get type "C" and probe 4 gets "%". Each name ends in the probe number 1 to 5, so n = 2
        // ends in " 3".
        const auto added = config.addIfAbsent(
            "SELECT 1 FROM config_net0_A WHERE fecha = ? AND NumSonda = ?", {fecha, n},
            "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF) VALUES (?, ?, ?, ?, 1, 0)",
            {fecha, n, name + QStringLiteral(" %1").arg(n + 1), n < 4 ? QStringLiteral("C") : QStringLiteral("%")});
        if (added == db::Database::Added::Failed) return fail(config.error());
    }

    for (int n = 0; n < kKrvtProbes; ++n) {
        probes_[n] = std::make_unique<ProbeWriter>(probePaths[size_t(n)]);
        if (!probes_[n]->ok()) {
            const QString error = probes_[n]->error();
            // closeFiles flushes and releases the writers opened before this one.
            closeFiles();
            return fail(error);
        }
    }
    return true;
}

db::Database::Added KrvtImport::AddtoDB(int probe, const QDateTime& date, float value, const QString& /*unit*/) {
    // A probe out of range, or one whose writer is not open, gives Failed; importFile treats that
    // as a store failure.
    if (probe < 0 || probe >= kKrvtProbes || !probes_[probe]) return db::Database::Added::Failed;
    return probes_[probe]->addByDate(date, value);
}

bool KrvtImport::flush() {
    bool ok = true;
    // Every writer is flushed even after one fails, so one bad file does not leave the other
    // files' rows uncommitted.
    for (auto& p : probes_) {
        if (p && !p->flush()) ok = false;
    }
    return ok;
}

void KrvtImport::closeFiles() {
    flush();
    for (auto& p : probes_) p.reset();
}

KrvtFileResult KrvtImport::importFile(const QString& path, const QString& name) {
    KrvtFileResult r;
    r.file = name;
    r.plantKey = ctx().gDownloadPlantId;
    const std::optional<QStringList> lines = readCardLines(path);
    if (!lines) {
        myMsg(QStringLiteral("Cannot read %1").arg(path), 16, QStringLiteral("Module: ExtractData"));
        r.failed = true;
        return r;
    }
    const QList<int> columns = valueColumns(lines->value(0), &r.skippedColumns);
    if (!r.skippedColumns.isEmpty())
        myMsg(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("315")) + QLatin1Char(' ') +
                  r.skippedColumns.join(QStringLiteral(", ")) + QStringLiteral(" (") + name + QLatin1Char(')'),
              65, kTitle);

    // r.added is the rise in committed rows over all writers, so rows lost in a failed commit are
    // not counted.
    int committedBefore = 0;
    for (const auto& p : probes_) committedBefore += p ? p->committed() : 0;
    const qsizetype total = lines->size();
    // Rows from line 3 up to the first empty line; the last line counts.
    for (qsizetype at = 2; at < total && !(*lines)[at].isEmpty() && !r.failed; ++at) {
        const QStringList fields = (*lines)[at].split(QLatin1Char(';'));
        const std::optional<QDateTime> date =
            parseCardDateTime(fields.value(0) + QLatin1Char(' ') + fields.value(1));
        ++r.rows;
        if (!date) {
            ++r.malformed;
            continue;
        }
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (columns[c] < 0) continue;
            float value = 0;
            QString unit;
            bool hasNumber = false;
            // A missing field reads as "", which has no number, so a short row adds one malformed
            // count per mapped column.
            GetValue(fields.value(c + 3), value, unit, &hasNumber);
            if (!hasNumber) {
                ++r.malformed;
                continue;
            }
            const auto added = AddtoDB(columns[c], *date, value, unit);
            if (added == db::Database::Added::Present) ++r.present;
            // The break ends this row's cells; the loop condition on r.failed then ends the rows.
            if (added == db::Database::Added::Failed) {
                r.failed = true;
                break;
            }
        }
        // At rows 200, 400 and so on, every writer commits and lets go of its hold first, so
        // events run with no transaction open.
        if (!r.failed && r.rows % kRowsPerChunk == 0) {
            if (!flush()) {
                r.failed = true;  // reported below
                break;
            }
            showProgress(view_, at + 1, total);
            letEventsRun();
        }
    }
    // The rows read before a failure are committed before the failure is
    // shown: no box waits while a probe file is held by a transaction.
    if (!flush()) r.failed = true;
    if (r.failed) {
        QString reason;
        // The first writer holding an error gives the reason; when none does, the file name is
        // shown instead.
        for (const auto& p : probes_)
            if (p && !p->ok() && reason.isEmpty()) reason = p->error();
        reportStoreError(reason.isEmpty() ? name : reason, kTitle);
    }
    int committed = 0;
    for (const auto& p : probes_) committed += p ? p->committed() : 0;
    r.added = committed - committedBefore;
    showProgress(view_, total, total);
    reportSkippedLines(r.malformed, name, kTitle);
    return r;
}

KrvtImportResult KrvtImport::ExtractData(const QString& folder, const QString& pattern) {
    KrvtImportResult result;
    // When the lock is held elsewhere, nothing is imported and refused is set.
    acquisition::Guard lock(QString(), QStringLiteral("KRVT card"));
    if (!lock.held()) {
        reportBusy(kTitle);
        result.refused = true;
        return result;
    }
    for (const QString& name : cardFiles(folder, pattern)) {
        const QString key = krvtPlantKey(name);
        if (!acceptCardPlantKey(key, name)) {
            result.refusedNames << name;
            continue;
        }
        // This must be set before krvtAddPlant and OpenFiles, which read the plant key from the
        // context.
        ctx().gDownloadPlantId = key;
        acquisition::setPlantKey(key);
        const Registration r = krvtAddPlant(key, view_);
        if (r == Registration::Failed) {
            result.notRegistered << name;
            continue;
        }
        // A plant whose files were not made is listed: the failure was
        // told, naming the file; the next import makes them.
        if (r == Registration::FilesNotMade || !OpenFiles()) {
            result.filesNotMade << name;
            continue;
        }
        result.files << importFile(childPath(folder, name), name);
        closeFiles();
    }
    // The completion message is shown whatever the results, even when no file matched.
    myMsg(QStringLiteral("Descarga completada!"), 65, kTitle);
    return result;
}

}  // namespace tarsel::cards
