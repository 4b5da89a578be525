#include "tables/crosstab.h"

#include "chart/units.h"
#include "platform/db.h"
#include "shell/context.h"
#include "shell/language.h"
#include "tables/numbertext.h"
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
    // the entry's end.
    bool next(Entry& e) { return ++at_ < rows_.size() || fill(e); }
    bool fill(Entry& e) {
        rows_.clear();
        at_ = 0;
        while (rows_.size() < kRows && e.advance()) rows_.emplace_back(e.when, e.cell);
        return !rows_.empty();
    }

private:
    static constexpr size_t kRows = 2048;
    std::vector<std::pair<qint64, Cell>> rows_;
    size_t at_ = 0;
};

class TableBuilder {
public:
    static TableBuild build(const viewer::GraphState& state, const TableSettings& settings, const TableRowSink& sink);
};

TableBuild TableBuilder::build(const viewer::GraphState& state, const TableSettings& settings,
                               const TableRowSink& sink) {
    TableBuild out;
    const auto period = tablePeriod(state);
    if (!period) {
        out.error = QStringLiteral("Invalid period");
        out.errorNumber = kErrInvalidArgument;
        return out;
    }
    viewer::SampleLimits limits;
    limits.from = period->first;
    limits.to = period->second;
    limits.pfFrom = state.period.pfFrom();
    limits.pfTo = state.period.pfTo();

    // The slices are counted from here: opening the sources and reading
    // their first batches are part of the first one.
    viewer::ReadPacer pacer(settings.pacing);
    if (!pacer.begin()) {
        out.abandoned = true;
        return out;
    }

    const std::vector<int> rows = state.selectedRows();
    QStringList rowNames;
    for (int i : rows) rowNames << columnName(state.probes[size_t(i)].caption, state.plantData.orderList, settings.longNames);
    // Distinct names in the crosstab's column order.
    QStringList names = rowNames;
    names.removeDuplicates();
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    std::map<QString, int> columnOf;
    for (int c = 0; c < names.size(); ++c) columnOf[names[c]] = c;

    std::vector<std::unique_ptr<Entry>> entries;
    for (size_t k = 0; k < rows.size(); ++k) {
        const int i = rows[k];
        const viewer::ProbeRow& p = state.probes[size_t(i)];
        QString why;
        const auto source = viewer::locateSamples(settings.source, state, i, &why);
        if (!source) {  // a refused name: the probe is left out, its column stays empty
            out.problems << why;
            if (!out.errorNumber) out.errorNumber = kErrInvalidArgument;
            continue;
        }
        auto e = std::make_unique<Entry>();
        e->column = columnOf[rowNames[int(k)]];
        e->kind = source->kind;
        e->probe.digital = p.unit == QLatin1String("D");
        e->probe.energy = chart::EsTipoEnergia(p.unit, settings.energyEnabled);
        if (viewer::isDerivedTag(p.tag) && viewer::isRecorderSource(source->kind)) e->probe.derived = settings.gas;
        e->energyPeriod = state.energyPeriod;
        e->energyIncrements = e->probe.energy && state.energyPeriod >= 1;
        e->periodDays = state.energyPeriod / 24.01;
        e->stream = std::make_unique<SampleStream>(*source, limits);
        if (e->stream->status() == SampleStream::Status::Missing) {
            out.status = TableBuild::Status::MinaroMissing;
            return out;
        }
        if (e->stream->status() != SampleStream::Status::Ok) {  // unreadable: left out, named
            out.problems << e->stream->error();
            if (!out.errorNumber)
                out.errorNumber = QFileInfo(source->path).isFile() ? kErrCannotRead : kErrFileNotFound;
            continue;
        }
        entries.push_back(std::move(e));
    }

    // Nothing could be read at all: that is a failure, not an empty table.
    if (entries.empty() && !out.problems.isEmpty()) {
        out.error = out.problems.join(QLatin1Char('\n'));
        return out;
    }

    // Merge: earliest time first; at one time, the entry earlier in the
    // selector first, so the first stored row of a (time, column) wins.
    // Each entry reads ahead a batch of rows, so one source's query runs
    // for a while before the next one's (the caches keep one at a time).
    std::vector<Batch> batches(entries.size());
    // A file that fails while it is read keeps the rows read so far; it is
    // named, and the others go on.
    auto failed = [&](size_t k) {
        if (entries[k]->stream->status() == SampleStream::Status::Ok) return;
        out.problems << entries[k]->stream->error();
        if (!out.errorNumber) out.errorNumber = kErrCannotRead;
    };
    for (size_t k = 0; k < entries.size(); ++k)
        if (!batches[k].fill(*entries[k])) failed(k);
    // A column stands for the rows written under its name: a probe without
    // a row in the period gets none. Every row an entry has is merged, so
    // its first batch tells.
    std::vector<int> kept(size_t(names.size()), -1);
    for (size_t k = 0; k < entries.size(); ++k)
        if (batches[k].more()) kept[size_t(entries[k]->column)] = 0;
    QStringList keptNames, headers{settings.texts.dateHeader};
    for (int c = 0; c < names.size(); ++c) {
        if (kept[size_t(c)] < 0) continue;
        kept[size_t(c)] = int(keptNames.size());
        keptNames << names[c];
        headers << headerText(names[c], state.plantData.orderList);
    }
    auto finish = [&]() -> TableBuild& {
        for (const auto& e : entries) out.skippedRows += e->stream->skippedRows();
        out.error = out.problems.join(QLatin1Char('\n'));
        return out;
    };
    if (sink.header && !sink.header(keptNames, headers)) return finish();

    std::vector<Cell> row(size_t(keptNames.size()));
    for (;;) {
        qint64 when = 0;
        bool any = false;
        for (const Batch& b : batches)
            if (b.more() && (!any || b.when() < when)) {
                when = b.when();
                any = true;
            }
        if (!any) break;
        std::fill(row.begin(), row.end(), Cell{});
        for (size_t k = 0; k < entries.size(); ++k) {
            Batch& b = batches[k];
            if (!b.more() || b.when() != when) continue;
            Cell& c = row[size_t(kept[size_t(entries[k]->column)])];
            do {
                if (c.kind == CellKind::Unset) c = b.cell();
                if (!b.next(*entries[k])) failed(k);
            } while (b.more() && b.when() == when);
        }
        if (!sink.row(when, row.data())) return finish();
        // A slice merged: the window answers while every source is closed.
        if (pacer.due()) {
            for (const auto& e : entries) e->stream->release();
            if (!pacer.pause()) {
                out.abandoned = true;
                return finish();
            }
        }
    }
    out.status = TableBuild::Status::Built;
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
    if (dates_.size() % kBlockRows == 0) {
        blocks_.emplace_back();
        blocks_.back().reserve(kBlockRows * width);
    }
    std::vector<Cell, CellAllocator<Cell>>& block = blocks_.back();
    for (size_t c = 0; c < width; ++c) block.emplace_back();
    dates_.push_back(when);
    return block.data() + block.size() - width;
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
    TableBuild b = TableBuilder::build(state, settings, sink);
    if (capped && !b.abandoned) b.status = TableBuild::Status::Built;
    // The table keeps no room to grow.
    table.dates_.shrink_to_fit();
    if (!table.blocks_.empty()) table.blocks_.back().shrink_to_fit();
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
