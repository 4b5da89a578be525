#include "tables/tableexport.h"

#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "viewer/profiles.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

QStringList exportedCaptions(const QStringList& captions) {
    QStringList out;
    out.reserve(captions.size());
    for (const QString& c : captions) out << c.trimmed();
    return out;
}

bool exportsToPlantFolder(const ExportNaming& n) {
    const auto canon = [](const QString& p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : c;
    };
    return canon(n.dataPath) != canon(n.appFolder) && n.source != viewer::DataSource::Minaro && isValidPlantKey(n.plantId);
}

QString defaultExportName(const ExportNaming& n) {
    if (!exportsToPlantFolder(n)) return joinPath(n.desktop, QStringLiteral("export.csv"));
    // The recorder pads names with blanks to their fixed length; a file
    // name keeps none of them.
    const QString profile = viewer::exportNamePart(n.profile);
    QString name = n.usesPhases ? profile + QLatin1Char('-') + n.phase.trimmed() : profile;
    return joinPath(n.dataPath, QStringList{"data", n.plantId, fileNameComponent(name + QStringLiteral(".csv"))});
}

viewcsv::Field cellField(const Cell& cell, const TableTexts& texts) {
    const bool number = cell.kind == CellKind::Number || cell.kind == CellKind::Fixed2;
    return number ? viewcsv::Field::number(cellText(cell, texts)) : viewcsv::Field::textOf(cellText(cell, texts));
}

namespace {

// The bytes of an export's cell fields. A table holds few distinct values
// (a probe's resolution is a tenth), so each field is made once by the file
// rules and kept by its kind and value in a small table of slots; a cell met
// again costs one look-up.
class CellFields {
public:
    CellFields(const TableTexts& texts, const viewcsv::Separators& separators)
        : texts_(texts), sep_(separators), slots_(kSlots) {}

    const std::string& field(const Cell& cell) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &cell.value, sizeof bits);
        const std::uint64_t key = (std::uint64_t(bits) << 8) | std::uint64_t(cell.kind);
        Slot& s = slots_[size_t((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
        if (!s.used || s.key != key) {
            s.used = true;
            s.key = key;
            s.bytes = viewcsv::fieldText(cellField(cell, texts_), sep_).toStdString();
        }
        return s.bytes;
    }

private:
    static constexpr int kSlotBits = 12;
    static constexpr size_t kSlots = size_t(1) << kSlotBits;
    struct Slot {
        std::uint64_t key = 0;
        bool used = false;
        std::string bytes;
    };
    const TableTexts& texts_;
    const viewcsv::Separators& sep_;
    std::vector<Slot> slots_;
};

}  // namespace

CsvResult writeTableCsv(const CrossTab& table, const TableTexts& texts, const viewcsv::Separators& separators,
                        const QString& plantLine, const QString& path, QString* error) {
    if (table.rowCount() == 0) {
        if (error) *error = QStringLiteral("The table has no rows");
        return CsvResult::NoRows;
    }
    viewcsv::Writer w(path, separators);
    bool ok = w.open() && w.writeTextLine(plantLine) && w.writePlainLine(QString()) &&
              w.writeLine(viewcsv::textLine(exportedCaptions(table.headers())));
    // The rows: lines made in one reused buffer and written in large blocks.
    CellFields cells(texts, separators);
    const viewcsv::DateFields dates(separators);
    const std::string list = separators.list.toStdString();
    constexpr size_t kBlock = size_t(1) << 20;
    std::string block;
    block.reserve(kBlock + 4096);
    for (int r = 0; ok && r < table.rowCount(); ++r) {
        dates.append(block, table.when(r));
        block += list;
        for (int c = 1; c < table.columnCount(); ++c) {
            block += cells.field(table.cell(r, c));
            block += list;
        }
        block += "\r\n";
        if (block.size() >= kBlock) {
            ok = w.writeBytes(block.data(), qint64(block.size()));
            block.clear();
        }
    }
    if (ok && !block.empty()) ok = w.writeBytes(block.data(), qint64(block.size()));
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
    n.source = view.state().plantData.dataSource;
    n.plantId = c.gPlantId;
    n.desktop = GetDesktopPath();
    const QString phases = phaseList(readPhases(appDir()));
    if (exportsToPlantFolder(n)) {
        n.usesPhases = !phases.isEmpty();
        if (n.usesPhases) n.phase = myDialog(QStringLiteral("Phases:"), 1, QStringLiteral("Export"), phases);
        n.profile = view.state().view.profileName;
    }
    const QString target = saveFileDialog(parent, tr_("GRAPHIC", "6"), defaultExportName(n),
                                          QStringLiteral("CSV files (*.csv)"));
    if (target.isEmpty()) return;  // cancelled: the user has declined, nothing to report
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

}  // namespace tarsel::tables
