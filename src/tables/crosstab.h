#pragma once
// The table view's data: one row per distinct sample time, one column per
// distinct column name of the selected probes, the display text of the
// first sample stored for each (time, column). Built by merging the
// selected probes' date-ordered sample streams; no widget involved.
#include "platform/db.h"
#include "viewer/graphstate.h"
#include "viewer/readpacing.h"
#include "viewer/samples.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tarsel::tables {

// What a cell shows. Texts are made when a cell is shown or exported, so a
// year of one-minute rows costs a few bytes per cell.
enum class CellKind : std::uint8_t {
    Unset,    // no sample for this time and column
    Empty,    // a sample whose value gives no text (above 999996, or no gas table entry)
    NoLnk,
    Err,
    Unknown,  // "???"
    On,       // digital input set (GRAPHIC/60)
    Off,      // digital input clear (GRAPHIC/61)
    Number,   // general number form
    Fixed2,   // energy: two decimals
};

struct Cell {
    float value = 0;
    CellKind kind = CellKind::Unset;
};

// The display of one sample value v of a probe. `derived` converts the
// value of a "(*)" row (nullopt: no text).
struct ProbeKind {
    bool digital = false;
    bool energy = false;
    std::function<std::optional<float>(float)> derived;  // empty for other rows
};
Cell displayCell(float v, const ProbeKind& kind);
// Whether an energy counter's value is a reading: the codes the table shows
// as texts and the 99999x fault codes measure nothing, and an increment
// across them would be nonsense.
bool isCounterReading(float v);

// The texts the cells and headers use.
struct TableTexts {
    QString on, off;         // GRAPHIC/60, GRAPHIC/61
    QString dateHeader;      // GRAPHIC/35
    QString noData;          // GRAPHIC/36
    QString readFailed;      // GRAPHIC/922: the rows could not be read
    QString decimal = QStringLiteral(".");  // the decimal separator of numbers
    static TableTexts fromLanguage(const QString& decimal);
};
QString cellText(const Cell& cell, const TableTexts& texts);
// "General number form" of a single: up to seven significant digits,
// trailing zeros dropped.
QString generalNumber(float v, const QString& decimal);

// DaPos: the order prefix of a column ("001-", "999-" or "").
QString DaPos(const QString& orderList, const QString& key);
// The column name of a probe caption (order prefix, long-name rules).
QString columnName(const QString& caption, const QString& orderList, bool longNames);
// The header shown for a column name: without its order prefix when an
// order list is in use.
QString headerText(const QString& name, const QString& orderList);

// A value as the sample source delivers it, turned into the table's value:
// ZHQ/WNC readings by state, Minaro readings by their range, each with one
// decimal; recorder values as stored. nullopt: not numeric.
std::optional<double> tableSourceValue(viewer::DataSource kind, const viewer::Sample& s);

// Memory of a block of table cells: a block of 2 MB or more starts on a 2 MB
// boundary and asks for huge pages, so a year of rows costs a few page
// faults instead of thousands.
void* allocateCells(std::size_t bytes);
void freeCells(void* p);
template <class T>
struct CellAllocator {
    using value_type = T;
    CellAllocator() = default;
    template <class U>
    CellAllocator(const CellAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateCells(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { freeCells(p); }
    bool operator==(const CellAllocator&) const { return true; }
};

struct TableBuild;
struct TableSettings;

class CrossTab {
public:
    int rowCount() const { return rows_; }
    int columnCount() const { return 1 + int(names_.size()); }  // with the date column
    // Column names (with order prefixes), columns 1.. of the table.
    const QStringList& names() const { return names_; }
    // The header row: column 0 the date heading, then headerText of each name.
    const QStringList& headers() const { return headers_; }
    qint64 when(int row) const { return blocks_[size_t(row) / kBlockRows].dates[size_t(row) % kBlockRows]; }
    QDateTime date(int row) const { return viewer::sampleDateTime(when(row)); }
    // Column c >= 1.
    const Cell& cell(int row, int c) const {
        return blocks_[size_t(row) / kBlockRows].cells[(size_t(row) % kBlockRows) * names_.size() + size_t(c - 1)];
    }

    // Writes the table `data` (date, resource, value) of the work database:
    // one row per filled cell, in one transaction. False with `error`.
    bool writeWorkTable(db::Database& work, const TableTexts& texts, QString* error) const;

private:
    friend TableBuild buildTable(const viewer::GraphState& state, const TableSettings& settings, long firstRows);
    QStringList names_, headers_;
    // Rows are kept in blocks of a fixed number of rows, their times beside
    // their cells, so a growing table never copies what it has (a year of
    // minutes is millions of cells), and its end costs no copy of the
    // whole (a step the window would wait for).
    static constexpr size_t kBlockRows = 32768;
    struct Block {
        std::vector<qint64> dates;
        std::vector<Cell, CellAllocator<Cell>> cells;
    };
    // Appends a row of unset cells; returns its first cell.
    Cell* addRow(qint64 when);
    // Gives back the room the last block keeps to grow.
    void shrinkToFit();
    int rows_ = 0;
    std::vector<Block> blocks_;
};

// Everything the build reads besides the graph state.
struct TableSettings {
    viewer::SampleSettings source;
    bool longNames = false;                 // gLongNames
    bool energyEnabled = true;              // gEnergyEnabled
    TableTexts texts;
    // The waits between slices of merged rows (none: in one piece).
    viewer::ReadPacing pacing;
    // Bar2Grados of the plant; nullopt: outside the table.
    std::function<std::optional<float>(float)> gas;
    static TableSettings fromContext(const viewer::GraphState& state);
};

struct TableBuild {
    enum class Status { Built, MinaroMissing, Failed };
    Status status = Status::Failed;
    QString error;         // Failed: why; Built: the problems, one a line
    int errorNumber = 0;   // with Failed: 5 a refused name or period, 53 a missing file, 3051 a database not read
    QStringList problems;  // probes left out or cut short, each named with its fault; the
                           // build fails only when no probe could be read at all
    CrossTab table;
    int skippedRows = 0;   // source rows whose date could not be read
    bool abandoned = false;  // a wait between slices said stop (status Failed, no message)
    bool plantRefused = false;  // Failed: the plant could not be locked; nothing was read
};

// The crosstab of the selected probes of `state` for its period (the
// shown period cut to the minute) and PF limits. `firstRows` > 0: only the
// table's first rows (the grid's first screen, shown while the whole table
// is built); Built all the same.
TableBuild buildTable(const viewer::GraphState& state, const TableSettings& settings, long firstRows = 0);

// The rows of the crosstab as they are merged, none of them kept: the
// columns first (names with their order prefixes, and the header row),
// then each row's time and its cells, one per column. A false answer
// stops the merge (the build is then not Built).
struct TableRowSink {
    std::function<bool(const QStringList& names, const QStringList& headers)> header;
    std::function<bool(qint64 when, const Cell* cells)> row;
    // The build starts over (a flush of this program changed the plant
    // during one of its waits): what the sink got so far is dropped.
    std::function<void()> startOver;
};
// buildTable without a table: the status, problems and skipped rows of the
// build; `table` stays empty.
TableBuild mergeTable(const viewer::GraphState& state, const TableSettings& settings, const TableRowSink& sink);

// The table period: startDate/endDate of the state (the period boxes'
// tags when those are not set), cut to the minute.
std::optional<std::pair<QDateTime, QDateTime>> tablePeriod(const viewer::GraphState& state);

}  // namespace tarsel::tables
