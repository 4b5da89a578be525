#pragma once
// The curve painter (PintaTemperaturas): reads the rows of every selected
// probe for the shown period and draws them on one drawing pass, with the
// row rules of the graph: validity, derived temperatures, the range test,
// the gap rule, energy increments, digital lanes, the extremes per axis and
// the PF range met.
//
// Rows come from a RowStream per probe row, so the painter knows no
// database; the caller opens the probe's source (recorder file with the PF
// limits, ZHQ/WNC rec table, Minaro table).
//
// Dense series stay fast with the same picture: every row is walked (the
// gap rule, the extremes and the PF range need them all), but an analog
// curve is drawn through a per-pixel-column reduction (first, lowest,
// highest and last point of each continuous run in one column), and
// touching digital bars of one value are drawn as one bar. With sample
// markers on, every segment is drawn one by one as before.
#include "chart/painters.h"
#include "viewer/graphstate.h"
#include "viewer/plantread.h"
#include "viewer/readpacing.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarsel::chart {

// One stored row of a probe.
struct SeriesRow {
    qint64 when = 0;       // seconds since 1970-01-01 00:00:00 of the naive date
    double value = 0;      // the stored value (0 when not numeric)
    bool numeric = false;  // the stored value is a number
    qint64 pf = 0;         // recorder files
    bool badState = false; // ZHQ/WNC: the reading's state says no link or error (3 or more)
};

class RowStream {
public:
    virtual ~RowStream() = default;
    // The next row in date order; false at the end or on a failure.
    virtual bool next(SeriesRow& row) = 0;
    // Up to `max` next rows into `rows`, in date order: how many; 0 at the
    // end or on a failure. Rows handed out are read: a release() goes on
    // after the last of them. By default one next() per row.
    virtual int nextRows(SeriesRow* rows, int max) {
        int n = 0;
        while (n < max && next(rows[n])) ++n;
        return n;
    }
    // After next() returned false: the failure, "" at a plain end.
    virtual QString error() const { return {}; }
    // Closes the source before a cooperative wait; next() opens it again
    // and goes on where it stood.
    virtual void release() {}
};

// What opening a probe's rows gave.
struct RowOpen {
    enum Status { Ok, FileMissing, SourceMissing, Failed };
    Status status = Ok;
    QString error;  // Failed: what went wrong
    std::unique_ptr<RowStream> stream;
};

// What the painter needs beside the state and the pass.
struct SeriesInput {
    // Opens the rows of selector row `row` for the period from..to (naive,
    // both ends included) and the state's PF limits.
    std::function<RowOpen(int row, const QDateTime& from, const QDateTime& to)> open;
    // Bar2Grados: the saturation temperature of a pressure; nullopt when the
    // pressure lies outside the refrigerant table (the row is then left out).
    std::function<std::optional<float>(float)> toDegrees;
    // Whether selector row `row` is still selected: a wait between slices
    // lets the user deselect a probe whose rows are being read (its later
    // rows are then passed over). Unset: the input's selection holds.
    std::function<bool(int row)> stillSelected;
    // A cooperative wait that lets queued events run, twice before any
    // source is opened (none in tests). No wait runs while a source is open.
    std::function<void()> yield;
    // The waits between slices of rows (none: the rows are read in one
    // piece). Each source is released before a wait.
    viewer::ReadPacing pacing;
    viewer::DataSource source = viewer::DataSource::Ts1000;  // the window's data source
    // The plant whose files the rows come from, held for the whole read
    // (viewer/plantread.h), with the pacing's wait as its wait for a flush
    // of another program; none (tests' own sources): nothing is held.
    std::function<std::unique_ptr<viewer::PlantRead>(std::function<bool()> wait)> holdPlant;
    bool energyEnabled = true;                // gEnergyEnabled
    QString noDataText;                       // GRAPHIC/36
    // Width of one device pixel in twips (15 on the screen and the picture).
    double columnTwips = 15;
    // Draw analog curves through the per-pixel-column reduction.
    bool reduce = true;
};

// What one painting did.
struct SeriesReport {
    bool dataFound = false;
    bool sourceMissing = false;   // Minaro: data.mdb missing; painting ended
    bool abandoned = false;       // a wait between slices said stop: nothing more was
                                  // read or drawn, and the state was left alone
    bool overtaken = false;       // abandoned because a flush changed the plant in a
                                  // wait, or one of another program waited for it:
                                  // the painting is to start over
    bool plantRefused = false;    // the plant could not be held (another program's write
                                  // held it past the wait): nothing was read
    QString error;                // the failures of `failed`, one a line ("" when none)
    QStringList failed;           // probes left out because they could not be read, each
                                  // named with what is wrong ("probe3.mdb: database disk image is malformed")
    QStringList missingFiles;     // probes skipped because their file is missing
    struct Probe {
        int row = 0;
        long rows = 0;      // rows read
        long segments = 0;  // segments (lines, bars, increments) drawn
    };
    std::vector<Probe> probes;    // one per selected probe, in selector order
    // What the rows drawn held: the PF range of the keyed recorder rows read
    // (rows without a key, PF 0, such as a digital input's, leave it alone;
    // left empty in the ZHQ, WNC and Minaro modes) and the extremes drawn per axis
    // (-10000000 / 10000000 for an axis with none).
    viewer::PfRange pf;
    viewer::AxisValues dataMax{}, dataMin{};
};

// PintaTemperaturas on `pass`. Reads the input's period, axes, rows,
// reference lines and energy settings, and the pass's geometry; returns
// what it found (the caller keeps what the screen needs, see
// paintresult.h).
SeriesReport PintaTemperaturas(const DrawPass& pass, const PaintInput& input, const SeriesInput& in);

// The value rule of one row: the value as drawn, or nullopt when the row
// is invalid (not numeric, 999996 or above, an energy probe's 32767 or
// 999990 and above, a Minaro value of -2000 or below, a ZHQ/WNC state of 3
// or more, a derived value outside the refrigerant table).
struct RowRules {
    bool energy = false;
    bool derived = false;
    bool minaro = false;
    const std::function<std::optional<float>(float)>* toDegrees = nullptr;
};
std::optional<float> rowValue(const SeriesRow& row, const RowRules& rules);
// The range test: false for values above 32000 (energy probes excepted),
// below -32000 and -3276.8.
bool inRange(float value, bool energy);

// btnIncEner_Click: 0 -> 1 -> 24 -> 0 (any other value stays); returns
// the button's new caption.
QString btnIncEner_Click(viewer::GraphState& st);
// btnModeEner_Click: toggles bar and line mode; the caller then reloads.
void btnModeEner_Click(viewer::GraphState& st);

}  // namespace tarsel::chart
