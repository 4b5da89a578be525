#include "tables/tableexport.h"

#include "platform/filefaults.h"
#include "platform/clock.h"
#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantline.h"
#include "viewer/profiles.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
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

// The file of a table export: the head lines once the columns are known,
// then the rows, made in one reused buffer and written in large blocks.
class TableCsvFile {
public:
    TableCsvFile(const TableTexts& texts, const viewcsv::Separators& separators, const QString& path)
        : w_(path, separators), cells_(texts, separators), dates_(separators), list_(separators.list.toStdString()) {
        block_.reserve(kBlock + 4096);
    }

    bool head(const QString& plantLine, const QStringList& headers) {
        ok_ = w_.open() && w_.writeTextLine(plantLine) && w_.writePlainLine(QString()) &&
              w_.writeLine(viewcsv::textLine(exportedCaptions(headers)));
        return ok_;
    }
    bool row(qint64 when, const Cell* cells, int count) {
        dates_.append(block_, when);
        block_ += list_;
        for (int c = 0; c < count; ++c) {
            block_ += cells_.field(cells[c]);
            block_ += list_;
        }
        block_ += "\r\n";
        ++rows_;
        if (block_.size() >= kBlock) flush();
        return ok_;
    }
    // Renames the file over the target when every line was written.
    bool commit() {
        flush();
        return ok_ && w_.commit();
    }
    long rows() const { return rows_; }
    QString error() const { return w_.error(); }

private:
    void flush() {
        if (ok_ && !block_.empty()) ok_ = w_.writeBytes(block_.data(), qint64(block_.size()));
        block_.clear();
    }
    static constexpr size_t kBlock = size_t(1) << 20;
    viewcsv::Writer w_;
    CellFields cells_;
    const viewcsv::DateFields dates_;
    const std::string list_;
    std::string block_;
    long rows_ = 0;
    bool ok_ = false;
};

}  // namespace

CsvResult writeTableCsv(const CrossTab& table, const TableTexts& texts, const viewcsv::Separators& separators,
                        const QString& plantLine, const QString& path, QString* error) {
    if (table.rowCount() == 0) {
        if (error) *error = QStringLiteral("The table has no rows");
        return CsvResult::NoRows;
    }
    TableCsvFile file(texts, separators, path);
    bool ok = file.head(plantLine, table.headers());
    const int width = table.columnCount() - 1;
    for (int r = 0; ok && r < table.rowCount(); ++r)
        ok = file.row(table.when(r), width > 0 ? &table.cell(r, 1) : nullptr, width);
    if (!ok || !file.commit()) {
        if (error) *error = file.error();
        return CsvResult::Failed;
    }
    return CsvResult::Written;
}

CsvResult exportTableCsv(const viewer::GraphState& state, const TableSettings& settings,
                         const viewcsv::Separators& separators, const QString& plantLine, const QString& path,
                         TableBuild& build, QString* error, long* rows, int* columns) {
    std::optional<TableCsvFile> file;
    file.emplace(settings.texts, separators, path);
    int width = 0;
    struct Count {
        std::optional<TableCsvFile>& f;
        int& w;
        long* rows;
        int* columns;
        ~Count() {
            if (rows) *rows = f->rows();
            if (columns) *columns = 1 + w;
        }
    } count{file, width, rows, columns};
    bool written = true;
    TableRowSink sink;
    sink.header = [&](const QStringList& names, const QStringList& headers) {
        width = int(names.size());
        build.table = CrossTab();
        return (written = file->head(plantLine, headers));
    };
    sink.row = [&](qint64 when, const Cell* cells) { return (written = file->row(when, cells, width)); };
    // A build that starts over writes a new file: the first one is dropped.
    sink.startOver = [&] {
        file.emplace(settings.texts, separators, path);
        width = 0;
        written = true;
    };
    build = mergeTable(state, settings, sink);
    if (!written) {
        // The rows were there; the file is what failed.
        build.status = TableBuild::Status::Built;
        if (error) *error = file->error();
        return CsvResult::Failed;
    }
    // A build that did not end leaves no file; neither does a table
    // without rows.
    if (build.status != TableBuild::Status::Built) {
        if (error) *error = build.error;
        return CsvResult::Failed;
    }
    if (file->rows() == 0) {
        if (error) *error = QStringLiteral("The table has no rows");
        return CsvResult::NoRows;
    }
    if (!file->commit()) {
        if (error) *error = file->error();
        return CsvResult::Failed;
    }
    return CsvResult::Written;
}

namespace {

// The view's settings, its slices counted from now.
TableSettings pacedSettings(TableView& view) {
    TableSettings s = view.settings(view.state());
    s.pacing = view.pacing;
    s.pacing.since = viewer::sliceClockMs();
    return s;
}

// A read of the view's rows for its life: the window shows it is busy and
// the state counts it as running.
class ViewRead {
public:
    explicit ViewRead(TableView& view) : view_(view) {
        if (view_.busy) view_.busy(true);
        reading_.emplace(view_.state().readsRunning);
    }
    ~ViewRead() {
        reading_.reset();
        if (view_.busy) view_.busy(false);
    }
    ViewRead(const ViewRead&) = delete;
    ViewRead& operator=(const ViewRead&) = delete;

private:
    TableView& view_;
    std::optional<viewer::ReadingScope> reading_;
};

}  // namespace

ExportStart exportStart(TableView& view) {
    if (!view.state().probes.tableStale()) {
        const CrossTab& t = view.table();
        return t.columnCount() > 1 && t.rowCount() > 0 ? ExportStart::Rows : ExportStart::Empty;
    }
    const TableSettings s = pacedSettings(view);
    TableBuild b;
    {
        const ViewRead read(view);
        b = buildTable(view.state(), s, 1);
    }
    if (b.abandoned) return ExportStart::Gone;
    switch (b.status) {
    case TableBuild::Status::MinaroMissing: return ExportStart::Empty;
    case TableBuild::Status::Failed: return ExportStart::Failed;
    case TableBuild::Status::Built: break;
    }
    return b.table.columnCount() > 1 && b.table.rowCount() > 0 ? ExportStart::Rows : ExportStart::Empty;
}

void ExportTable(TableView& view, QWidget* parent) {
    // An empty view is said to be empty before the phase or the file is
    // asked for, as its print says it before the printer choice.
    // A table that can't be built goes on to its failure as before.
    switch (exportStart(view)) {
    case ExportStart::Rows:
    case ExportStart::Failed: break;
    case ExportStart::Empty: myMsg(tr_("GRAPHIC", "36"), 65, QStringLiteral("Info")); return;
    case ExportStart::Gone: return;
    }
    const AppContext& c = ctx();
    ExportNaming n;
    n.dataPath = c.gDataPath;
    n.appFolder = appDir();
    n.source = view.state().plantData.dataSource;
    n.plantId = view.state().plantData.plantId;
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
    const QString plantLine = listedPlantLine(n.plantId);
    CsvResult r = CsvResult::Failed;
    QString reason;  // why the file was not written, said after the failure's text
    if (view.state().probes.tableStale()) {
        // A table not built (the graph is shown) is written as its rows are
        // merged, never held whole: ten years cost the memory of a day.
        const TableSettings s = pacedSettings(view);
        TableBuild b;
        {
            const ViewRead read(view);
            r = exportTableCsv(view.state(), s, viewcsv::contextSeparators(), plantLine, target, b, &reason);
        }
        if (b.abandoned) return;  // the window went away
        // A build that failed has told its reason already.
        if (b.status == TableBuild::Status::Failed) {
            reason.clear();
            if (view.message) view.message(buildFailureMessage(b));
        } else if (!b.problems.isEmpty() && view.message) {
            view.message(problemsMessage(b));
        }
    } else {
        r = writeTableCsv(view.table(), view.texts(), viewcsv::contextSeparators(), plantLine, target, &reason);
    }
    // A file that was refused or failed says why; a table without rows
    // has nothing to add.
    if (r == CsvResult::Written) myMsg(tr_("GRAPHIC", "205"), 65, QStringLiteral("Info"));
    else myMsg(withReason(tr_("GRAPHIC", "206"), r == CsvResult::Failed ? reason : QString()), 65, QStringLiteral("Info"));
}

}  // namespace tarsel::tables
