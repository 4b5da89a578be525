#include "tables/tableexport.h"

#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace tarsel::tables {

QStringList readPhases(const QString& appFolder) {
    const QString file = joinPath(appFolder, QStringLiteral("phases.ini"));
    bool ok = false;
    const double num = ReadINI(file, QStringLiteral("phases"), QStringLiteral("num")).trimmed().toDouble(&ok);
    const long n = ok && std::isfinite(num) ? std::lrint(num) : 0;  // halves to even
    QStringList out;
    for (long k = 1; k <= n && k <= 1000; ++k)
        out << ReadINI(file, QStringLiteral("phases"), QString::number(k));
    return out;
}

QString phaseList(const QStringList& phases) {
    QString list;
    for (const QString& p : phases) list += p + QStringLiteral("//");
    return list;
}

QString fileNameComponent(const QString& name) {
    QString s;
    for (const QChar c : name)
        s += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
                 ? QLatin1Char('_')
                 : c;
    if (s == QLatin1String(".") || s == QLatin1String("..")) s = QStringLiteral("_");
    return s;
}

bool exportsToPlantFolder(const ExportNaming& n) {
    const auto canon = [](const QString& p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : c;
    };
    return canon(n.dataPath) != canon(n.appFolder) && n.mode != QLatin1String("MINARO") && isValidPlantKey(n.plantId);
}

QString defaultExportName(const ExportNaming& n) {
    if (!exportsToPlantFolder(n)) return joinPath(n.desktop, QStringLiteral("export.csv"));
    QString name = n.usesPhases ? n.profile + QLatin1Char('-') + n.phase : n.profile;
    return joinPath(n.dataPath, QStringList{"data", n.plantId, fileNameComponent(name + QStringLiteral(".csv"))});
}

CsvResult writeTableCsv(const CrossTab& table, const TableTexts& texts, const viewcsv::Separators& separators,
                        const QString& plantLine, const QString& path, QString* error) {
    if (table.rowCount() == 0) {
        if (error) *error = QStringLiteral("The table has no rows");
        return CsvResult::NoRows;
    }
    viewcsv::Writer w(path, separators);
    bool ok = w.open() && w.writeTextLine(plantLine) && w.writePlainLine(QString()) &&
              w.writeLine(viewcsv::textLine(table.headers()));
    viewcsv::Line line;
    for (int r = 0; ok && r < table.rowCount(); ++r) {
        line.clear();
        line << viewcsv::Field::dateOf(table.date(r));
        for (int c = 1; c < table.columnCount(); ++c) {
            const Cell& cell = table.cell(r, c);
            const QString text = cellText(cell, texts);
            line << (cell.kind == CellKind::Number || cell.kind == CellKind::Fixed2 ? viewcsv::Field::number(text)
                                                                                     : viewcsv::Field::textOf(text));
        }
        ok = w.writeLine(line);
    }
    if (!ok || !w.commit()) {
        if (error) *error = w.error();
        return CsvResult::Failed;
    }
    return CsvResult::Written;
}

void ExportTable(TableView& view, QWidget* parent) {
    const AppContext& c = ctx();
    ExportNaming n;
    n.dataPath = c.gDataPath;
    n.appFolder = appDir();
    n.mode = c.gMode;
    n.plantId = c.gPlantId;
    n.desktop = GetDesktopPath();
    const QString phases = phaseList(readPhases(appDir()));
    if (exportsToPlantFolder(n)) {
        n.usesPhases = !phases.isEmpty();
        if (n.usesPhases) n.phase = myDialog(QStringLiteral("Phases:"), 1, QStringLiteral("Export"), phases);
        n.profile = view.state().profileName;
    }
    const QString target = saveFileDialog(parent, tr_("GRAPHIC", "6"), defaultExportName(n),
                                          QStringLiteral("CSV files (*.csv)"));
    if (target.isEmpty()) {
        myMsg(QStringLiteral("Error:32755-Cancel was selected."), 65, QStringLiteral("Info"));
        return;
    }
    // Only a Yes replaces a file; No or a closed box leaves it alone.
    if (QFileInfo::exists(target) && myMsg(tr_("GRAPHIC", "204"), 36, QStringLiteral("Alert")) != kAnswerYes) return;
    if (!view.ensureTable()) {
        myMsg(tr_("GRAPHIC", "206"), 65, QStringLiteral("Info"));
        return;
    }
    const QString plantLine = c.gPlantId + QLatin1Char(':') + GetPlantName(c.gPlantId);
    const CsvResult r = writeTableCsv(view.table(), view.texts(), viewcsv::contextSeparators(), plantLine, target, nullptr);
    if (r == CsvResult::Written) myMsg(tr_("GRAPHIC", "205"), 65, QStringLiteral("Info"));
    else myMsg(tr_("GRAPHIC", "206"), 65, QStringLiteral("Info"));
}

namespace {
std::function<void()>& graphicExport() {
    static std::function<void()> f;
    return f;
}
}  // namespace

void setGraphicExport(std::function<void()> exportGraphic2) { graphicExport() = std::move(exportGraphic2); }

void ExportGraphic() {
    if (graphicExport()) graphicExport()();
}

}  // namespace tarsel::tables
