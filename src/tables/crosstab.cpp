#include "tables/crosstab.h"

#include "chart/units.h"
#include "platform/db.h"
#include "shell/context.h"
#include "shell/language.h"
#include "tables/numbertext.h"
#include "viewer/plantread.h"
#include "viewer/readingkind.h"
#include "viewer/readpacing.h"
#include "viewer/refrigerant.h"

#include <QFileInfo>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <cmath>
#include <map>
#include <memory>

namespace tarsel::tables {

using viewer::ReadingKind;
using viewer::Sample;
using viewer::SampleStream;
using viewer::DataSource;

Cell displayCell(float v, const ProbeKind& kind) {
    if (kind.digital) return {v, v == 0.f ? CellKind::Off : CellKind::On};
    // The codes with a text; the fault codes and 32768/3276.8 are shown as
    // numbers.
    switch (viewer::recorderReading(v)) {
    case ReadingKind::NoLink:
    case ReadingKind::WordNoLink: return {v, CellKind::NoLnk};
    case ReadingKind::Error:
    case ReadingKind::WordError: return {v, CellKind::Err};
    case ReadingKind::Unknown: return {v, CellKind::Unknown};
    case ReadingKind::BlankCode: return {v, CellKind::Empty};
    default: break;
    }
    if (kind.energy) return {v, CellKind::Fixed2};
    if (kind.derived) {
        const std::optional<float> t = kind.derived(v);
        if (!t) return {v, CellKind::Empty};
        return {*t, CellKind::Number};
    }
    return {v, CellKind::Number};
}

TableTexts TableTexts::fromLanguage(const QString& decimal) {
    TableTexts t;
    t.on = tr_("GRAPHIC", "60");
    t.off = tr_("GRAPHIC", "61");
    t.dateHeader = tr_("GRAPHIC", "35");
    t.noData = tr_("GRAPHIC", "36");
    t.readFailed = tr_("GRAPHIC", "922");
    t.decimal = decimal.isEmpty() ? QStringLiteral(".") : decimal.left(1);
    return t;
}

namespace {
QString numberText(const char* chars, int length, const QString& decimal) {
    QString s = QString::fromLatin1(chars, length);
    if (decimal != QLatin1String(".")) s.replace(QLatin1Char('.'), decimal);
    return s;
}
}  // namespace

QString generalNumber(float v, const QString& decimal) {
    char buf[kNumberChars];
    return numberText(buf, generalChars(v, buf), decimal);
}

QString cellText(const Cell& cell, const TableTexts& texts) {
    switch (cell.kind) {
    case CellKind::Unset:
    case CellKind::Empty: return {};
    case CellKind::NoLnk: return QStringLiteral("NoLnk");
    case CellKind::Err: return QStringLiteral("Err");
    case CellKind::Unknown: return QStringLiteral("???");
    case CellKind::On: return texts.on;
    case CellKind::Off: return texts.off;
    case CellKind::Number: return generalNumber(cell.value, texts.decimal);
    case CellKind::Fixed2: {
        char buf[kNumberChars];
        return numberText(buf, fixedChars(double(cell.value), 2, buf), texts.decimal);
    }
    }
    return {};
}

QString DaPos(const QString& orderList, const QString& key) {
    if (orderList.isEmpty()) return {};
    const qsizetype at = orderList.indexOf(key + QLatin1Char('|'));
    if (at < 0) return QStringLiteral("999-");
    const qsizetype p = at + 1;  // counted from 1
    if (p <= 4) return {};
    return orderList.mid(p - 5, 3) + QLatin1Char('-');
}

QString columnName(const QString& caption, const QString& orderList, bool longNames) {
    QString name = DaPos(orderList, caption.left(3)) + caption.left(250);
    if (caption.size() > 46 && !longNames) name = name.left(47) + QLatin1Char(' ') + caption.right(2);
    if (name.size() > 64) name = name.left(47) + QLatin1Char('~') + caption.right(17);
    return name;
}

QString headerText(const QString& name, const QString& orderList) {
    if (orderList.isEmpty()) return name;
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    return dash + 1 > 1 ? name.mid(4, 99) : name;
}

namespace {
// Format(x, "0.0") of the source products: one decimal, halves away from 0.
double oneDecimal(double x) { return std::round(x * 10.0) / 10.0; }

// Error numbers of a failed build.
constexpr int kErrInvalidArgument = 5;  // a refused name or period
constexpr int kErrFileNotFound = 53;
constexpr int kErrCannotRead = 3051;    // a database that can't be opened or read

}  // namespace

bool isCounterReading(float v) {
    const ReadingKind k = viewer::recorderReading(v);
    return k == ReadingKind::Value || k == ReadingKind::MinusInfinity || k == ReadingKind::WordOver;
}

std::optional<double> tableSourceValue(DataSource kind, const Sample& s) {
    switch (kind) {
    case DataSource::Ts1000:
    case DataSource::Ts1000Plus:
    case DataSource::Krvt:
    case DataSource::Other:
        if (!s.numeric) return std::nullopt;
        return s.value;
    case DataSource::Minaro: {
        // Its no link (and NaN, and no number) becomes the recorder's no link code.
        const ReadingKind k = viewer::minaroReading(s.value);
        if (s.numeric && k != ReadingKind::MinaroNoLink && k != ReadingKind::NotANumber) return oneDecimal(s.value);
        return double(viewer::readingcode::kWordLowest);
    }
    case DataSource::Zhq:
    case DataSource::Wnc: {
        // A bad or missing state becomes the recorder's no link or error code.
        const viewer::StateKind st = viewer::supervisionState(s.stateNull, s.state, s.numeric, s.value);
        if (st == viewer::StateKind::Good) {
            if (!s.numeric) return std::nullopt;
            return oneDecimal(s.value);
        }
        return viewer::stateSaysNoLink(st) ? double(viewer::readingcode::kWordLowest)
                                           : double(viewer::readingcode::kWordError);
    }
    }
    return std::nullopt;
}

std::optional<std::pair<QDateTime, QDateTime>> tablePeriod(const viewer::GraphState& state) {
    auto pick = [](const QDateTime& d, const QString& tag) -> std::optional<QDateTime> {
        if (d.isValid()) return d;
        const QByteArray t = tag.toLatin1();
        const auto s = viewer::parseSampleTime(t.constData(), int(t.size()));
        if (!s) return std::nullopt;
        return viewer::sampleDateTime(*s);
    };
    auto from = pick(state.period.startDate(), state.period.from().tag);
    auto to = pick(state.period.endDate(), state.period.to().tag);
    if (!from || !to) return std::nullopt;
    auto minute = [](const QDateTime& d) {
        const qint64 s = viewer::sampleSeconds(d);
        return viewer::sampleDateTime(s - ((s % 60) + 60) % 60);
    };
    return std::make_pair(minute(*from), minute(*to));
}

TableSettings TableSettings::fromContext(const viewer::GraphState& state) {
    const AppContext& c = ctx();
    TableSettings t;
    t.source = viewer::SampleSettings::fromState(state);
    t.longNames = c.gLongNames;
    t.energyEnabled = c.gEnergyEnabled;
    // Numbers read as the statistics show them: the system's decimal sign
    // (an export then turns a list separator into gSepDec, as for any text).
    t.texts = TableTexts::fromLanguage(systemDecimal());
    t.gas = [&state](float p) { return viewer::Bar2Grados(state, p); };
    return t;
}

// One selected entry while the table is built.
struct Entry {
    int column = 0;
    DataSource kind = DataSource::Ts1000;
    ProbeKind probe;
    bool energyIncrements = false;  // energy probe with a period of 1 or more
    int energyPeriod = 0;
    double periodDays = 0;  // energyPeriod / 24.01 days
    std::unique_ptr<SampleStream> stream;
    bool hasBase = false;
    qint64 baseTime = 0;
    float baseValue = 0;
    // The row waiting to be merged.
    qint64 when = 0;
    Cell cell;

    // Advances to the next row to be written; false at the end.
    bool advance() {
        Sample s;
        while (stream->next(s)) {
            const std::optional<double> nv = tableSourceValue(kind, s);
            const float single = nv ? float(*nv) : 0.f;
            // A reading that is no measurement neither ends nor starts a
            // period of the increments.
            if (energyIncrements && (!nv || !isCounterReading(single))) continue;
            if (!hasBase) {
                hasBase = true;
                baseTime = s.when;
                baseValue = single;
            }
            bool write = !energyIncrements;
            float v = 0;
            // The base moves once a period (1/24.01 of a day per hour) has
            // passed, compared in days: 3,598.5 s for one hour, 86,364.015 s
            // for a day.
            if (energyIncrements && double(s.when - baseTime) / 86400.0 >= periodDays) {
                v = single - baseValue;
                write = true;
                baseTime = s.when;
                baseValue = single;
            }
            if (!(probe.energy && energyPeriod != 0))
                v = nv ? float(std::nearbyint(*nv * 100000.0) / 100000.0) : 0.f;
            if (!write) continue;
            when = s.when;
            cell = displayCell(v, probe);
            // A missing reading (NULL, a blob, a text that is no number) is an empty cell, not 0.
            if (!nv && !energyIncrements) cell = Cell{0.f, CellKind::Empty};
            return true;
        }
        return false;
    }
};

// The rows an entry has read ahead of the merge.
class Batch {
public:
    bool more() const { return at_ < rows_.size(); }
    qint64 when() const { return rows_[at_].first; }
    const Cell& cell() const { return rows_[at_].second; }
    // Moves on, reading the next batch when this one is used up; false at
    // the entry's end. `read` gets how many rows came from the source.
    bool next(Entry& e, long* read) {
        *read = 0;
        return ++at_ < rows_.size() || fill(e, read);
    }
    bool fill(Entry& e, long* read) {
        rows_.clear();
        at_ = 0;
        while (rows_.size() < kRows && e.advance()) rows_.emplace_back(e.when, e.cell);
        *read = long(rows_.size());
        return !rows_.empty();
    }

private:
    // A few hundred rows: the slice's clock is looked at after each batch,
    // so a batch is the longest step between two readings of it.
    static constexpr size_t kRows = 512;
    std::vector<std::pair<qint64, Cell>> rows_;
    size_t at_ = 0;
};

// One build of the crosstab, in the steps build() names: the columns, the
// sources opened, their first batches and the columns kept, then the merge.
class TableBuilder {
public:
    static TableBuild build(const viewer::GraphState& state, const TableSettings& settings, const TableRowSink& sink);

private:
    TableBuilder(const viewer::GraphState& state, const TableSettings& settings, const TableRowSink& sink)
        : state_(state), settings_(settings), sink_(sink) {}

    enum class Opened { Some, MinaroMissing, Stopped };

    // One read of every source, from the first opening to the last row.
    TableBuild run(const viewer::SampleLimits& limits, viewer::ReadPacer& pacer);
    void nameColumns();
    Opened openSources(const viewer::SampleLimits& limits, viewer::ReadPacer& pacer);
    bool readFirstBatches(viewer::ReadPacer& pacer);
    bool keepColumns();
    bool merge(viewer::ReadPacer& pacer);
    bool counted(viewer::ReadPacer& pacer, long rows);
    bool lastWait(viewer::ReadPacer& pacer);
    bool waitHere(viewer::ReadPacer& pacer);
    void failed(size_t k);
    TableBuild finish();

    const viewer::GraphState& state_;
    const TableSettings& settings_;
    const TableRowSink& sink_;
    TableBuild out_;
    std::vector<int> rows_;         // the selected rows, in selector order
    QStringList rowNames_;          // each selected row's column name
    QStringList names_;             // the distinct names in the crosstab's column order
    std::map<QString, int> columnOf_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<Batch> batches_;
    std::vector<int> kept_;         // per name: its column among those kept, -1 when left out
};

// Each selected row's column name; the distinct names sorted without
// regard to case (equal ones in code order), each with its column.
void TableBuilder::nameColumns() {
    rows_ = state_.selectedRows();
    for (int i : rows_)
        rowNames_ << columnName(state_.probes[size_t(i)].caption, state_.plantData.orderList, settings_.longNames);
    names_ = rowNames_;
    names_.removeDuplicates();
    std::sort(names_.begin(), names_.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (int c = 0; c < names_.size(); ++c) columnOf_[names_[c]] = c;
}

// One entry per selected row whose samples can be read: a refused name or
// an unreadable file is named among the problems and its probe left out
// (its column stays empty). A Minaro plant without its data file stops the
// build, and so does a wait between two openings that says stop.
TableBuilder::Opened TableBuilder::openSources(const viewer::SampleLimits& limits, viewer::ReadPacer& pacer) {
    for (size_t k = 0; k < rows_.size(); ++k) {
        const int i = rows_[k];
        const viewer::ProbeRow& p = state_.probes[size_t(i)];
        QString why;
        const auto source = viewer::locateSamples(settings_.source, state_, i, &why);
        if (!source) {
            out_.problems << why;
            if (!out_.errorNumber) out_.errorNumber = kErrInvalidArgument;
            continue;
        }
        auto e = std::make_unique<Entry>();
        e->column = columnOf_[rowNames_[int(k)]];
        e->kind = source->kind;
        e->probe.digital = p.unit == QLatin1String("D");
        e->probe.energy = chart::EsTipoEnergia(p.unit, settings_.energyEnabled);
        if (viewer::isDerivedTag(p.tag) && viewer::isRecorderSource(source->kind)) e->probe.derived = settings_.gas;
        e->energyPeriod = state_.energyPeriod;
        e->energyIncrements = e->probe.energy && state_.energyPeriod >= 1;
        e->periodDays = state_.energyPeriod / 24.01;
        e->stream = std::make_unique<SampleStream>(*source, limits);
        if (e->stream->status() == SampleStream::Status::Missing) return Opened::MinaroMissing;
        if (e->stream->status() != SampleStream::Status::Ok) {
            out_.problems << e->stream->error();
            if (!out_.errorNumber)
                out_.errorNumber = QFileInfo(source->path).isFile() ? kErrCannotRead : kErrFileNotFound;
            continue;
        }
        entries_.push_back(std::move(e));
        // Opening a source is work of the slice too.
        if (!counted(pacer, viewer::kOpenWork)) return Opened::Stopped;
    }
    return Opened::Some;
}

// A file that fails while it is read keeps the rows read so far; it is
// named, and the others go on.
void TableBuilder::failed(size_t k) {
    if (entries_[k]->stream->status() == SampleStream::Status::Ok) return;
    out_.problems << entries_[k]->stream->error();
    if (!out_.errorNumber) out_.errorNumber = kErrCannotRead;
}

// Counts rows read or merged; at the end of a slice every source is
// closed while the window answers. False when the wait said stop.
bool TableBuilder::counted(viewer::ReadPacer& pacer, long rows) { return !pacer.due(rows) || waitHere(pacer); }

// Every row is merged: the window gets a turn before what follows the
// merge (the sources closed, the table handed over and its grid reset), so
// that work never lengthens the merge's last slice. False when the wait
// said stop.
bool TableBuilder::lastWait(viewer::ReadPacer& pacer) { return !pacer.active() || waitHere(pacer); }

// A wait between two slices, the sources closed; false when it said stop.
bool TableBuilder::waitHere(viewer::ReadPacer& pacer) {
    for (const auto& e : entries_) e->stream->release();
    if (pacer.pause()) return true;
    out_.abandoned = true;
    return false;
}

// Each entry reads ahead a batch of rows, so one source's query runs for a
// while before the next one's (the caches keep one at a time). False when
// a wait between them said stop.
bool TableBuilder::readFirstBatches(viewer::ReadPacer& pacer) {
    batches_.resize(entries_.size());
    for (size_t k = 0; k < entries_.size(); ++k) {
        long read = 0;
        if (!batches_[k].fill(*entries_[k], &read)) failed(k);
        if (!counted(pacer, read)) return false;
    }
    return true;
}

// A column stands for the rows written under its name: a probe without a
// row in the period gets none. Every row an entry has is merged, so its
// first batch tells. The sink gets the kept names and the header row;
// false when it says stop.
bool TableBuilder::keepColumns() {
    kept_.assign(size_t(names_.size()), -1);
    for (size_t k = 0; k < entries_.size(); ++k)
        if (batches_[k].more()) kept_[size_t(entries_[k]->column)] = 0;
    QStringList keptNames, headers{settings_.texts.dateHeader};
    for (int c = 0; c < names_.size(); ++c) {
        if (kept_[size_t(c)] < 0) continue;
        kept_[size_t(c)] = int(keptNames.size());
        keptNames << names_[c];
        headers << headerText(names_[c], state_.plantData.orderList);
    }
    return !sink_.header || sink_.header(keptNames, headers);
}

// Merge: earliest time first; at one time, the entry earlier in the
// selector first, so the first stored row of a (time, column) wins. After
// each slice every source is closed while the window answers. True when
// every row was merged; false when the sink or a wait said stop.
bool TableBuilder::merge(viewer::ReadPacer& pacer) {
    std::vector<Cell> row(size_t(std::count_if(kept_.begin(), kept_.end(), [](int c) { return c >= 0; })));
    for (;;) {
        qint64 when = 0;
        bool any = false;
        for (const Batch& b : batches_)
            if (b.more() && (!any || b.when() < when)) {
                when = b.when();
                any = true;
            }
        if (!any) return lastWait(pacer);
        std::fill(row.begin(), row.end(), Cell{});
        for (size_t k = 0; k < entries_.size(); ++k) {
            Batch& b = batches_[k];
            if (!b.more() || b.when() != when) continue;
            Cell& c = row[size_t(kept_[size_t(entries_[k]->column)])];
            do {
                if (c.kind == CellKind::Unset) c = b.cell();
                long read = 0;
                if (!b.next(*entries_[k], &read)) failed(k);
                // A batch read from a source may end the slice in the
                // middle of a row: the row waits with the sources closed.
                if (read > 0 && !counted(pacer, read)) return false;
            } while (b.more() && b.when() == when);
        }
        if (!sink_.row(when, row.data())) return false;
        if (!counted(pacer, 1)) return false;
    }
}

// The skipped rows of every source and the problems, one a line.
TableBuild TableBuilder::finish() {
    for (const auto& e : entries_) out_.skippedRows += e->stream->skippedRows();
    out_.error = out_.problems.join(QLatin1Char('\n'));
    return std::move(out_);
}

TableBuild TableBuilder::build(const viewer::GraphState& state, const TableSettings& settings,
                               const TableRowSink& sink) {
    const auto period = tablePeriod(state);
    if (!period) {
        TableBuild out;
        out.error = QStringLiteral("Invalid period");
        out.errorNumber = kErrInvalidArgument;
        return out;
    }
    viewer::SampleLimits limits;
    limits.from = period->first;
    limits.to = period->second;
    limits.pfFrom = state.period.pfFrom();
    limits.pfTo = state.period.pfTo();

    // The plant's files held still for the whole build (plantread.h).
    viewer::PlantRead plant(settings.source.plant(), settings.pacing.wait);
    // The slices are counted from here: opening the sources and reading
    // their first batches are part of the first one.
    viewer::ReadPacer pacer(settings.pacing);
    pacer.watch(plant);
    for (;;) {
        if (plant.stopped()) {
            TableBuild out;
            out.abandoned = true;
            return out;
        }
        if (!plant.held()) {
            TableBuild out;
            out.error = plant.error();
            out.errorNumber = kErrCannotRead;
            out.plantRefused = true;
            return out;
        }
        TableBuilder b(state, settings, sink);
        TableBuild out = b.run(limits, pacer);
        // A flush overtook the read (of this program in one of its waits,
        // or of another program that waited): the build starts over, the
        // sink with it.
        if (!out.abandoned || !pacer.overtaken()) return out;
        if (sink.startOver) sink.startOver();
        pacer.startOver();
        plant.again();
    }
}

TableBuild TableBuilder::run(const viewer::SampleLimits& limits, viewer::ReadPacer& pacer) {
    if (!pacer.begin()) {
        out_.abandoned = true;
        return std::move(out_);
    }
    nameColumns();
    switch (openSources(limits, pacer)) {
    case Opened::Some: break;
    case Opened::MinaroMissing: out_.status = TableBuild::Status::MinaroMissing; return std::move(out_);
    case Opened::Stopped: return finish();
    }
    // Nothing could be read at all: that is a failure, not an empty table.
    if (entries_.empty() && !out_.problems.isEmpty()) {
        out_.error = out_.problems.join(QLatin1Char('\n'));
        return std::move(out_);
    }
    if (readFirstBatches(pacer) && keepColumns() && merge(pacer)) out_.status = TableBuild::Status::Built;
    return finish();
}

void* allocateCells(std::size_t bytes) {
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    if (bytes < kHuge) {
        if (void* p = std::malloc(bytes)) return p;
        throw std::bad_alloc();
    }
    const std::size_t whole = (bytes + kHuge - 1) / kHuge * kHuge;
    void* p = std::aligned_alloc(kHuge, whole);
    if (!p) throw std::bad_alloc();
    madvise(p, whole, MADV_HUGEPAGE);
    return p;
}

void freeCells(void* p) { std::free(p); }

Cell* CrossTab::addRow(qint64 when) {
    const size_t width = size_t(names_.size());
    if (size_t(rows_) % kBlockRows == 0) {
        blocks_.emplace_back();
        blocks_.back().dates.reserve(kBlockRows);
        blocks_.back().cells.reserve(kBlockRows * width);
    }
    Block& block = blocks_.back();
    for (size_t c = 0; c < width; ++c) block.cells.emplace_back();
    block.dates.push_back(when);
    ++rows_;
    return block.cells.data() + block.cells.size() - width;
}

void CrossTab::shrinkToFit() {
    if (blocks_.empty()) return;
    blocks_.back().dates.shrink_to_fit();
    blocks_.back().cells.shrink_to_fit();
}

TableBuild buildTable(const viewer::GraphState& state, const TableSettings& settings, long firstRows) {
    CrossTab table;
    bool capped = false;
    TableRowSink sink;
    sink.header = [&table](const QStringList& names, const QStringList& headers) {
        table.names_ = names;
        table.headers_ = headers;
        return true;
    };
    sink.row = [&](qint64 when, const Cell* cells) {
        std::copy(cells, cells + table.names_.size(), table.addRow(when));
        capped = firstRows > 0 && table.rowCount() >= firstRows;
        return !capped;
    };
    sink.startOver = [&] {
        table = CrossTab();
        capped = false;
    };
    TableBuild b = TableBuilder::build(state, settings, sink);
    if (capped && !b.abandoned) b.status = TableBuild::Status::Built;
    // The table keeps no room to grow.
    table.shrinkToFit();
    if (b.status == TableBuild::Status::Built) b.table = std::move(table);
    return b;
}

TableBuild mergeTable(const viewer::GraphState& state, const TableSettings& settings, const TableRowSink& sink) {
    return TableBuilder::build(state, settings, sink);
}

bool CrossTab::writeWorkTable(db::Database& work, const TableTexts& texts, QString* error) const {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    // A scratch file: no rollback journal on disk, no flush per commit.
    work.exec(QStringLiteral("PRAGMA journal_mode=MEMORY"));
    work.exec(QStringLiteral("PRAGMA synchronous=OFF"));
    db::Transaction tx(work);
    if (!tx.ok()) return fail(work.error());
    if (!work.run("DELETE FROM data")) return fail(work.error());
    SQLite::Statement* ins = work.prepare("INSERT INTO data (date, resource, value) VALUES (?1, ?2, ?3)");
    if (!ins) return fail(work.error());
    std::vector<std::string> names;
    for (const QString& n : names_) names.push_back(n.toStdString());
    try {
        for (int r = 0; r < rowCount(); ++r) {
            const std::string date = db::formatDate(this->date(r)).toStdString();
            for (int c = 1; c < columnCount(); ++c) {
                const Cell& cl = cell(r, c);
                if (cl.kind == CellKind::Unset) continue;
                ins->reset();
                ins->bind(1, date);
                ins->bind(2, names[size_t(c - 1)]);
                if (cl.kind == CellKind::Empty) ins->bind(3);
                else ins->bind(3, cellText(cl, texts).toStdString());
                ins->exec();
            }
        }
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
    if (!tx.commit()) return fail(work.error());
    return true;
}

}  // namespace tarsel::tables
