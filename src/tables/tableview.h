#pragma once
// The table view of the graph window: PintaTabla rebuilds the crosstab of
// the selected probes when the table is shown, exported or printed (the
// probe list's stale mark, set by every reload), and keeps it for the grid,
// the export and the printing. No widget here: the grid shows it through
// TableModel.
#include "tables/crosstab.h"

#include <functional>
#include <optional>

namespace tarsel::tables {

// Rows of the first screen a rebuild in the window shows before the whole
// table is built (more than any screen holds).
inline constexpr long kFirstScreenRows = 300;

// The work database is reset from its template when it grows past this.
inline constexpr qint64 kWorkDbLimit = 900000000;

// Size guard of the work database: when `path` is longer than the limit,
// `reset` runs (CopyDataMdb). True when the file is still too long then.
bool workDbStillTooLarge(const QString& path, const std::function<void()>& reset);
// The message shown then, in the language `language`.
QString workDbSizeMessage(int language);

// The message of a failed rebuild: the error number, a blank and the
// description.
QString buildFailureText(const TableBuild& build);
// The window's boxes of a build: a failure that comes from probe files
// that can't be read (3051) reads the error number, a blank, "The data
// files of these probes could not be read:" (in the user's language) and
// the files with their faults, one a line; one of a plant that could not
// be locked reads the number and the locked plant's sentence and fault
// instead; the probes left out of a table that was built read the same
// without the number.
QString buildFailureMessage(const TableBuild& build);
QString problemsMessage(const TableBuild& build);

class TableView {
public:
    explicit TableView(viewer::GraphState& state);

    // Hooks, set by tests and tools: the settings of a build (default:
    // from the context), the reset of the work database, its path (empty:
    // the work folder's tempdata.mdb at the time of the build), the
    // message box.
    std::function<TableSettings(const viewer::GraphState&)> settings;
    std::function<void()> resetWorkDb;
    QString workDbPath;
    std::function<void(const QString&)> message;
    // The window's part of a rebuild: the wait pointer and the regenerating
    // notice shown and painted before the rows are read (true), taken away
    // after (false); and the waits between slices of merged rows.
    std::function<void(bool)> busy;
    viewer::ReadPacing pacing;

    // PintaTabla: rebuilds the table. False when it failed (the message was
    // shown) or when a Minaro plant has no data.mdb (no message); either
    // way the table is emptied and stays due. In the window the quick read
    // of the first screen and the whole build are one read for the user:
    // a first screen that could not be read (the plant held past the wait
    // by another program's write) is the build's failure, told once.
    bool PintaTabla();
    // The plant could not be held for the rows of this period (the graph's
    // read of the same reload was refused, and told): the table is emptied
    // and says its rows could not be read, without another wait or box,
    // and stays due.
    void readRefused();
    // Whether the last build failed (the grid says the rows could not be
    // read, not that the period has none).
    bool readFailed() const { return readFailed_; }
    // Rebuilds only when the state says the table is stale (set at every
    // load and reload, cleared by a build).
    bool ensureTable();

    // Whether there is a table to show: one was built, or a rebuild in
    // slices has its first rows (also in the first build of all).
    bool hasTable() const { return table_.has_value() || firstRows_.has_value(); }
    // The last table built (an empty one before the first build); while a
    // rebuild in slices runs, its first rows (the grid's first screen).
    const CrossTab& table() const;
    const TableTexts& texts() const { return texts_; }
    viewer::GraphState& state() { return state_; }
    // Fills the work database's table `data` from the current table.
    bool fillWorkTable(db::Database& work, QString* error) const;

    // Called after every rebuild (the grid resets its model).
    std::function<void()> changed;

private:
    viewer::GraphState& state_;
    // Whether it is still current is the probe list's stale mark alone.
    std::optional<CrossTab> table_;
    std::optional<CrossTab> firstRows_;
    TableTexts texts_;
    bool readFailed_ = false;
    // The table emptied after a failure, due again.
    void emptyAfterFailure(const TableTexts& texts, bool readFailed);
};

}  // namespace tarsel::tables
