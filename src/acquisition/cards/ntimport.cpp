#include "acquisition/cards/ntimport.h"

#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/cardreport.h"
#include "acquisition/cards/cardview.h"
#include "acquisition/cards/probewriter.h"
#include "acquisition/plant_databases.h"
#include "acquisition/writecheck.h"
#include "platform/crashpoint.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "platform/paintturns.h"
#include "platform/plantfiles.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace tarsel::cards {
namespace {

const QString kDashes(20, QLatin1Char('-'));
const QString kTitle = QStringLiteral("Tarsel 1000");
constexpr int kHeaderLineLimit = 20;  // the third dash line must come before line 20
// Sample lines of one chunk: with eight probes at most 8,000 rows, each
// probe file committed once per chunk.
constexpr size_t kLinesPerChunk = 1000;

struct Sample {
    QDateTime time;
    qint64 pf = 0;
    QStringList values;  // value texts of probe index 0, 1 ...
};

// Header line: "T<n>" anywhere in the first ":"-piece names probe n.
void takeProbeNames(const QString& line, NtProbeNames& names) {
    const QStringList pieces = line.split(QLatin1Char(':'));
    if (pieces.size() < 2) return;  // names nothing without a ":"
    for (int n = 1; n <= kNtProbes; ++n) {
        if (pieces[0].contains(QStringLiteral("T%1").arg(n))) names[n - 1] = pieces[1].trimmed();
    }
}

// The samples of lines [from, to) that have a value for probe index `i`,
// added to its file `w`; false when the file failed (the rows added before
// the failure are committed with the chunk). The window repaints at the
// paint turns between the rows.
bool addProbeRows(ProbeWriter& w, int i, const std::vector<Sample>& samples, size_t from, size_t to,
                  NtImportResult& r, PaintTurns& paints) {
    for (size_t n = from; n < to; ++n) {
        paints.step();
        const Sample& s = samples[n];
        if (i >= s.values.size()) continue;
        const std::optional<double> number = wholeNumber(s.values[i]);
        const double value = number ? *number : 999999.0;
        if (value <= -35.0) {
            ++r.belowLimit;
            continue;
        }
        const auto added = w.addByPf(s.time, static_cast<float>(value), s.pf);
        if (added == db::Database::Added::Failed) return false;
        if (added == db::Database::Added::Present) ++r.present;
    }
    return true;
}

// Stores the samples in chunks of lines. A chunk's rows reach the views
// whole: the plant is held from its first row to its last file's commit
// (the files in probe order inside the hold), and the window's events run
// only between two chunks; inside the hold it only repaints, each probe's
// step in the details box included. False (after telling why) when a file
// failed; the chunks before it stay stored.
bool storeSamples(const QString& dataRoot, const QString& plantKey, const std::vector<Sample>& samples,
                  NtImportResult& r, CardView* view) {
    std::vector<std::unique_ptr<ProbeWriter>> files;
    QString folder;
    for (int i = 0; i < kNtProbes; ++i) {
        // Each was checked before the configuration was written.
        const plantdb::Result file = plantdb::filePath(dataRoot, plantKey, plantdb::FileRef::probeFile(i));
        if (!file) {
            reportStoreError(file.error, kTitle);
            return false;
        }
        folder = QFileInfo(file.path).path();
        files.push_back(std::make_unique<ProbeWriter>(file.path));
        if (!files.back()->ok()) {
            reportStoreError(files.back()->error(), kTitle);
            return false;
        }
    }
    QString failure;
    for (size_t from = 0; from < samples.size() && failure.isEmpty(); from += kLinesPerChunk) {
        letEventsRun();
        const size_t to = std::min(samples.size(), from + kLinesPerChunk);
        {
            const plantfiles::FlushWrite hold(folder);
            if (!hold.held()) {
                failure = hold.error();
                break;
            }
            PaintTurns paints;
            for (int i = 0; i < kNtProbes && failure.isEmpty(); ++i) {
                // The details box names the probe being stored (1 to 8),
                // painted at once: no event runs in the hold.
                showDetails(view, QStringLiteral(" Download step... %1").arg(i + 1));
                paints.paintsOnly();
                ProbeWriter& w = *files[i];
                const int before = w.committed();
                const bool added = addProbeRows(w, i, samples, from, to, r, paints);
                // The rows added before a failed one are committed too.
                const bool committed = w.flush();
                if (!added || !committed) failure = w.error();
                r.added += w.committed() - before;
            }
        }
        // Test hook: between two chunks, the plant let go.
        crashPoint("ntchunk");
    }
    // Told once the plant is let go: no box waits while the views wait.
    if (!failure.isEmpty()) reportStoreError(failure, kTitle);
    return failure.isEmpty();
}

}  // namespace

QString CleanSpaces(QString& text) {
    for (int n = 5; n >= 2; --n) text.replace(QString(n, QLatin1Char(' ')), QStringLiteral(" "));
    text = trimBlanks(text);
    QString tabbed = text;
    return tabbed.replace(QLatin1Char(' '), QLatin1Char('\t'));
}

NtImportResult readNtFile(const QString& path, const QString& dataRoot, const QString& plantKey, CardView* view) {
    NtImportResult r;
    const std::optional<QStringList> lines = readCardLines(path);
    if (!lines) {
        platformMessage(QStringLiteral("Fichero incorrecto"));
        return r;
    }
    r.read = true;

    // Header: up to and including the third dash line.
    int dashes = 0, at = 0;
    while (at < lines->size() && dashes < 3) {
        const QString& line = (*lines)[at++];
        if (line.startsWith(kDashes)) ++dashes;
        takeProbeNames(line, r.names);
    }
    r.headerOk = dashes == 3 && at < kHeaderLineLimit;

    // Data part: date lines set the day of the sample lines that follow.
    std::vector<Sample> samples;
    if (!r.headerOk) {
        platformMessage(QStringLiteral("Fichero incorrecto"));
    } else {
        QDate day = db::makeDate(1899, 12, 30)->date();
        for (; at < lines->size(); ++at) {
            QString line = (*lines)[at];
            if (line.trimmed().isEmpty()) continue;
            if (const std::optional<QDateTime> d = parseCardDateTime(line)) {
                day = d->date();
                continue;
            }
            const QStringList fields = CleanSpaces(line).split(QLatin1Char('\t'));
            if (!wholeNumber(fields[0])) {
                letEventsRun();
                continue;  // a caption line
            }
            const std::optional<QTime> time = fields.size() >= 2 ? parseCardTime(fields[1]) : std::nullopt;
            if (!time || fields.size() - 2 > kNtProbes || r.sampleLines >= kNtMaxSampleLines) {
                ++r.malformedLines;
                continue;
            }
            Sample s;
            s.time = *db::makeDate(day.year(), day.month(), day.day(), time->hour(), time->minute(), time->second());
            s.pf = ntSampleKey(s.time);
            s.values = fields.mid(2);
            samples.push_back(std::move(s));
            ++r.sampleLines;
        }
    }

    // The plant folder with its configuration, then the samples per probe.
    const plantdb::Result folder = plantdb::ensureFiles(
        dataRoot, plantKey, {plantdb::FileRef::config(), plantdb::FileRef::system()});
    if (!folder) {
        reportStoreError(folder.error, kTitle);
        r.storeFailed = true;
        return r;
    }
    // Every file the import writes is checked before the first is written
    // (the configuration's names come first; an empty probe file is made
    // again, and each must take the rows as the write runs them): one that
    // can't be used stores nothing anywhere.
    plantdb::Result ready =
        plantdb::readyToWrite(dataRoot, plantKey, plantdb::FileRef::config(), QStringLiteral("config_net0_A"));
    for (int i = 0; i < kNtProbes && ready; ++i)
        ready = plantdb::checkWrite(dataRoot, plantKey, plantdb::FileRef::probeFile(i), kWriteByPf);
    if (!ready) {
        reportStoreError(ready.error, kTitle);
        r.storeFailed = true;
        return r;
    }
    saveProbeConfigNT(dataRoot, plantKey, r.names);
    if (!storeSamples(dataRoot, plantKey, samples, r, view)) r.storeFailed = true;
    showDetails(view, QString());
    reportSkippedLines(r.malformedLines, path, kTitle);
    return r;
}

NtImportResult ReadNTFile(const QString& path, CardView* view) {
    return readNtFile(path, ctx().gDataPath, ctx().gDownloadPlantId, view);
}

}  // namespace tarsel::cards
