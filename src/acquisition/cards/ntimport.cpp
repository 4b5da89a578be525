#include "acquisition/cards/ntimport.h"

#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/cardreport.h"
#include "acquisition/cards/cardview.h"
#include "acquisition/cards/probewriter.h"
#include "acquisition/plant_databases.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QFileInfo>
#include <vector>

namespace tarsel::cards {
namespace {

const QString kDashes(20, QLatin1Char('-'));
const QString kTitle = QStringLiteral("Tarsel 1000");
constexpr int kHeaderLineLimit = 20;  // the third dash line must come before line 20
constexpr int kRowsPerChunk = 1000;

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

// Stores the samples of probe index `i`; false when the file failed.
bool storeProbe(const QString& dataRoot, const QString& plantKey, int i, const std::vector<Sample>& samples,
                NtImportResult& r) {
    const plantdb::Result file = plantdb::ensureFile(dataRoot, plantKey, plantdb::FileRef::probeFile(i));
    if (!file) {
        reportStoreError(file.error, kTitle);
        return false;
    }
    ProbeWriter w(file.path);
    for (const Sample& s : samples) {
        if (i >= s.values.size()) continue;
        const std::optional<double> number = wholeNumber(s.values[i]);
        const double value = number ? *number : 999999.0;
        if (value <= -35.0) {
            ++r.belowLimit;
            continue;
        }
        const auto added = w.addByPf(s.time, static_cast<float>(value), s.pf);
        if (added == db::Database::Added::Failed) break;
        if (added == db::Database::Added::Present) ++r.present;
        if (w.pending() >= kRowsPerChunk) {
            if (!w.flush()) break;
            letEventsRun();
        }
    }
    w.flush();
    r.added += w.committed();
    if (!w.ok()) {
        reportStoreError(w.error(), kTitle);
        return false;
    }
    return true;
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
    saveProbeConfigNT(dataRoot, plantKey, r.names);
    for (int i = 0; i < kNtProbes && !r.storeFailed; ++i) {
        showDetails(view, QStringLiteral(" Download step... %1").arg(i + 1));
        letEventsRun();
        if (!storeProbe(dataRoot, plantKey, i, samples, r)) r.storeFailed = true;
    }
    showDetails(view, QString());
    reportSkippedLines(r.malformedLines, path, kTitle);
    return r;
}

NtImportResult ReadNTFile(const QString& path, CardView* view) {
    return readNtFile(path, ctx().gDataPath, ctx().gDownloadPlantId, view);
}

}  // namespace tarsel::cards
