#pragma once
// The samples of one probe row, read forward in date order from the row's
// data source: the recorder's own probe databases (TS1000 and KRVT modes:
// <data root>/data/<plant>/<tag>.mdb, with date and PF limits), a Minaro
// table, or the `rec` table of a ZHQ/WNC device database. The graph, the
// table view and the statistics read through here; each applies its own
// value rules to what comes back.
//
// Files are opened read-only, every limit is bound, a Minaro table name must
// exist in the file's schema and is quoted, a ZHQ/WNC column number has 1 to
// 4 digits and both of its columns must exist, a recorder tag must be
// probe<n>, digit<n> or device<FFF>-<n>. Nothing is held open beyond the
// stream object.
//
// Layout of the supervision products' files as read here (SQLite):
//  - Minaro data.mdb: one table per probe, columns dteDate (TEXT
//    "yyyy-MM-dd HH:mm:ss") and VALUE (number);
//  - ZHQ/WNC device database: table rec with date (TEXT, its first 10
//    characters "yyyy-MM-dd"), hour (TEXT, its last 8 characters
//    "HH:mm:ss"), analog<N> (number) and state<N> (integer).
#include "viewer/graphstate.h"
#include "viewer/plantread.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

namespace tarsel::viewer {

// Where the sample readers look: the plant and data source of the window
// (its state, as the load set them) and the application's folders.
struct SampleSettings {
    DataSource source = DataSource::Ts1000;    // the state's data source
    QString dataPath;                          // gDataPath
    QString plantId;                           // the state's plant
    QString clientPath;                        // gClientPath (ZHQ)
    QString pathZhq;                           // gPathZhq (WNC)
    // The state's plant and source and the context's folders: made for
    // each read of a view.
    static SampleSettings fromState(const GraphState& state);
    // The plant a view's read holds (plantread.h).
    PlantOfRead plant() const { return PlantOfRead{dataPath, plantId, isRecorderSource(source)}; }
};

// The resolved source of one probe row.
struct SampleSource {
    DataSource kind = DataSource::Ts1000;  // what the file holds: recorder, Minaro or ZHQ/WNC rows
    QString path;     // the database file
    QString table;    // Minaro: the probe's table (as spelled in the schema once opened)
    QString column;   // ZHQ/WNC: the number N of analog<N>/state<N>
};

// The file tag of a recorder row: its tag with every "(*)" removed.
QString fileTag(const QString& tag);
// Whether a tag names a recorder file: probe<n>, digit<n>, device<FFF>-<n>.
bool isRecorderTag(const QString& tag);
// Whether a row's tag marks a derived "(*)" temperature.
inline bool isDerivedTag(const QString& tag) { return tag.startsWith(QLatin1String("(*)")); }

// The source of probe row `row` of `state` (its tag, source and column, a
// recorder file with the settings' cut); nullopt with `error` when a name
// is refused.
std::optional<SampleSource> locateSamples(const SampleSettings& settings, const GraphState& state, int row,
                                          QString* error);

// Period and PF limits of a read. Dates are naive (see graphstate.h); both
// ends are included. The PF limits apply to recorder files only: while they
// are not open (a stretch of recording is chosen), a keyed row is read when
// its PF lies within them and a row stored without a key (PF 0: the digital
// inputs) when its date lies within the stretch's dates (pfstretch.h).
// With open limits every row of PF 0 to 999999999 is read, as stored.
struct SampleLimits {
    QDateTime from, to;
    qint64 pfFrom = kPfOpenFrom, pfTo = kPfOpenTo;
};

// One row of a source.
struct Sample {
    qint64 when = 0;        // seconds since 1970-01-01 00:00:00 of the naive date
    double value = 0;       // the value as a number (0 when not numeric)
    bool numeric = false;   // the stored value is a number (NULL and text are not)
    qint64 pf = 0;          // recorder files
    int state = 0;          // ZHQ/WNC: state<N>
    bool stateNull = true;  // ZHQ/WNC: state<N> is NULL
};

// Seconds since 1970-01-01 of a naive "yyyy-MM-dd HH:mm:ss" text (a "/"
// or "T" in place of "-" and " " is taken too, seconds may be missing);
// nullopt for anything else or an impossible date. Fast: no allocation.
std::optional<qint64> parseSampleTime(const char* text, int length);
QDateTime sampleDateTime(qint64 when);
qint64 sampleSeconds(const QDateTime& naive);

// What a stream reads of each row: everything (the graph, the table); the
// value alone (with the ZHQ/WNC state) in the same order, for a reader that
// needs no dates: then `when` and `pf` stay 0 and no row is skipped for its
// date; or the value of each row whose date reads (the statistics): the
// date text is checked, not converted (`when` and `pf` stay 0), and a row
// whose date can't be read is skipped as with All.
enum class SampleFields { All, ValuesOnly, ValuesOfReadableDates };

class SampleStream {
public:
    enum class Status { Ok, Missing, Failed };
    // Opens the source and runs its query. A missing Minaro data.mdb is
    // Missing; every other failure (missing file, refused or unknown name,
    // rejected query) is Failed with error().
    SampleStream(const SampleSource& source, const SampleLimits& limits, SampleFields fields = SampleFields::All);
    ~SampleStream();
    SampleStream(const SampleStream&) = delete;
    SampleStream& operator=(const SampleStream&) = delete;

    Status status() const { return status_; }
    const QString& error() const { return error_; }
    // The next row in date order; false at the end or on a failure (then
    // status() is Failed). Rows whose date can't be read are skipped and
    // counted.
    bool next(Sample& out);
    // Up to `max` next rows into `out`, as next() reads them: how many; 0
    // at the end or on a failure. A release() goes on after the last.
    int read(Sample* out, int max);
    int skippedRows() const { return skipped_; }
    // Closes the query and the file, keeping the place: the next next()
    // opens the file again and goes on with the row after the last one
    // read (a cooperative wait never runs with a statement open). A file
    // that can't be opened again then ends the read as Failed.
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    Status status_ = Status::Ok;
    QString error_;
    int skipped_ = 0;
};

}  // namespace tarsel::viewer
