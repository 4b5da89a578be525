/*
 * Turns the statistics panel state into statistics.csv and into the extra-page info used for
 * printing. statisticsCsvFieldLines builds the ratio, caption and row lines. writeStatisticsCsv
 * puts the plain head before them and commits the file through viewcsv::Writer.
 * exportStatisticsCommand asks for the target and confirms replacing an existing file. It then
 * reports the result in a message box.
 */
#include "tables/statsexport.h"

#include "platform/filefaults.h"
#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantline.h"

#include <QFileInfo>

namespace tarsel::tables {
namespace {

const QString kTitle = QStringLiteral("Statistics:");
const QString kRule = QString(22, QLatin1Char('='));

QStringList plainHead(const QString& plantId, const QString& plantName) {
    return {kTitle, plantLine(plantId, plantName), kRule};
}

}  // namespace

QList<viewcsv::Line> statisticsCsvFieldLines(const viewer::StatsPanelState& p) {
    using viewcsv::Field;
    QList<viewcsv::Line> lines;
    // The figures (the ratio and the values) are number fields: written as
    // the panel shows them, but for a list separator, which becomes the
    // decimal separator (the system's decimal sign may be the list separator).
    lines << viewcsv::Line{Field::textOf(QStringLiteral("Ratio:")), Field::number(p.ratio)};
    // The empty first field lines the captions up over the value columns.
    lines << viewcsv::Line{Field::textOf({}), Field::textOf(p.labelMax), Field::textOf(p.labelMin),
                           Field::textOf(p.labelAvg)};
    for (const viewer::StatsPanelRow& r : p.rows)
        lines << viewcsv::Line{Field::textOf(r.name.trimmed()), Field::number(r.max), Field::number(r.min),
                               Field::number(r.avg)};
    return lines;
}

bool writeStatisticsCsv(const QString& path, const viewer::StatsPanelState& panel, const QString& plantId,
                        const QString& plantName, const viewcsv::Separators& seps, QString* error) {
    const QList<viewcsv::Line> lines = statisticsCsvFieldLines(panel);
    viewcsv::Writer w(path, seps);
    bool ok = w.open();
    const QStringList head = plainHead(plantId, plantName);
    // Each step runs only while every earlier one succeeded; the plant line is written as a text
    // line.
    ok = ok && w.writePlainLine(head[0]) && w.writeTextLine(head[1]) && w.writePlainLine(head[2]);
    ok = ok && w.writeJoinedLine(lines[0]) && w.writePlainLine(QString());
    // Index 1 onward holds the captions and then one line per row.
    for (qsizetype i = 1; ok && i < lines.size(); ++i) ok = w.writeJoinedLine(lines[i]);
    ok = ok && w.commit();
    // `error` is written only on failure and only when a pointer is given.
    if (!ok && error) *error = w.error();
    return ok;
}

chart::ExtraInfo statsExtraInfo(const viewer::StatsPanelState& panel, const QString& plantId,
                                const QString& plantName) {
    chart::ExtraInfo info;
    info.plantLine = plantLine(plantId, plantName);
    info.ratio = panel.ratio;
    info.maxCaption = panel.labelMax;
    info.minCaption = panel.labelMin;
    info.avgCaption = panel.labelAvg;
    // Hidden rows are copied too.
    for (const viewer::StatsPanelRow& r : panel.rows) info.rows.append({r.name, r.max, r.min, r.avg});
    return info;
}

void exportStatisticsCommand(const viewer::StatsPanelState& panel, const QString& plantId, QWidget* parent) {
    const QString initial = joinPath(GetDesktopPath(), QStringLiteral("statistics.csv"));
    const QString target =
        saveFileDialog(parent, tr_("GRAPHIC", "6"), initial, QStringLiteral("CSV files (*.csv)"));
    if (target.isEmpty()) return;  // cancelled: nothing to say
    // Only No keeps an existing file (a box closed without an answer replaces it).
    if (QFileInfo::exists(target) && myMsg(tr_("GRAPHIC", "204"), 36, QStringLiteral("Alert")) == kAnswerNo)
        return;
    QString error;
    if (writeStatisticsCsv(target, panel, plantId, GetPlantName(plantId), viewcsv::contextSeparators(), &error))
        myMsg(tr_("GRAPHIC", "205"), 65, QStringLiteral("Info"));
    else
        myMsg(withReason(tr_("GRAPHIC", "206"), error), 65, QStringLiteral("Info"));
}

}  // namespace tarsel::tables
