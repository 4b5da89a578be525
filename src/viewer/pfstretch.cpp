#include "viewer/pfstretch.h"

#include "viewer/graphstate.h"
#include "viewer/samples.h"
#include "viewer/viewerdb.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace tarsel::viewer {
namespace {

// The files of a plant whose rows carry the recorder's record keys.
bool holdsKeyedRecords(const QString& fileName) {
    const QString base = QFileInfo(fileName).completeBaseName();
    if (base.compare(QLatin1String("system"), Qt::CaseInsensitive) == 0 ||
        base.compare(QLatin1String("alarms"), Qt::CaseInsensitive) == 0)
        return true;
    return isRecorderTag(base) && !base.startsWith(QLatin1String("digit"), Qt::CaseInsensitive);
}

// The seconds of a stored date text; nullopt when it reads as no date.
std::optional<qint64> secondsOf(SQLite::Statement& st) {
    const std::string text = st.getColumn(0).getString();
    return parseSampleTime(text.data(), int(text.size()));
}

}  // namespace

std::optional<StretchDates> stretchDates(const QString& folder, qint64 pfFrom, qint64 pfTo) {
    // The record at a break (the upper bound) opens the next stretch in time.
    const qint64 upper = pfTo != kPfOpenTo && pfTo > pfFrom ? pfTo - 1 : pfTo;
    // Keys are above 0: the walk of the PF index starts past the unkeyed rows.
    const qint64 lower = std::max<qint64>(pfFrom, 1);
    std::optional<qint64> earliest, latest;
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        if (!holdsKeyedRecords(name)) continue;
        PlantReader reader(QDir(folder).filePath(name));
        if (!reader.ok() || !reader.hasTable(QStringLiteral("data"))) continue;
        const QStringList cols = reader.columns(QStringLiteral("data"));
        if (!cols.contains(QLatin1String("date"), Qt::CaseInsensitive) ||
            !cols.contains(QLatin1String("PF"), Qt::CaseInsensitive))
            continue;
        // The first and the last keyed record of the stretch in this file,
        // in key order; a row whose date can't be read is passed over.
        const db::Values range{lower, upper};
        reader.forEach("SELECT date FROM data WHERE PF >= ? AND PF <= ? ORDER BY PF", range,
                       [&](SQLite::Statement& st) {
                           const auto s = secondsOf(st);
                           if (s && (!earliest || *s < *earliest)) earliest = s;
                           return !s;
                       });
        reader.forEach("SELECT date FROM data WHERE PF >= ? AND PF <= ? ORDER BY PF DESC", range,
                       [&](SQLite::Statement& st) {
                           const auto s = secondsOf(st);
                           if (s && (!latest || *s > *latest)) latest = s;
                           return !s;
                       });
    }
    if (!earliest || !latest) return std::nullopt;
    return StretchDates{sampleDateTime(*earliest), sampleDateTime(*latest)};
}

}  // namespace tarsel::viewer
