#include "tables/statsexport.h"

namespace tarsel::tables {
namespace {

const QString kTitle = QStringLiteral("Statistics:");
const QString kRule = QString(22, QLatin1Char('='));

QStringList plainHead(const QString& plantId, const QString& plantName) {
    return {kTitle, plantId + QLatin1Char(':') + plantName, kRule};
}

}  // namespace

QList<viewcsv::Line> statisticsCsvFieldLines(const viewer::StatsPanelState& p) {
    using viewcsv::Field;
    QList<viewcsv::Line> lines;
    lines << viewcsv::Line{Field::number(QStringLiteral("Ratio:")), Field::number(p.ratio)};
    lines << viewcsv::Line{Field::number({}), Field::number(p.labelMax), Field::number(p.labelMin),
                           Field::number(p.labelAvg)};
    for (const viewer::StatsPanelRow& r : p.rows)
        lines << viewcsv::Line{Field::textOf(r.name), Field::number(r.max), Field::number(r.min),
                               Field::number(r.avg)};
    return lines;
}

bool writeStatisticsCsv(const QString& path, const viewer::StatsPanelState& panel, const QString& plantId,
                        const QString& plantName, const viewcsv::Separators& seps, QString* error) {
    const QList<viewcsv::Line> lines = statisticsCsvFieldLines(panel);
    viewcsv::Writer w(path, seps);
    bool ok = w.open();
    for (const QString& head : plainHead(plantId, plantName)) ok = ok && w.writePlainLine(head);
    ok = ok && w.writeJoinedLine(lines[0]) && w.writePlainLine(QString());
    for (qsizetype i = 1; ok && i < lines.size(); ++i) ok = w.writeJoinedLine(lines[i]);
    ok = ok && w.commit();
    if (!ok && error) *error = w.error();
    return ok;
}

}  // namespace tarsel::tables
