#pragma once
// The rows one block produces, held until the walk has ended and then
// written file by file: each database file of the plant in one write
// transaction, every row looked up by its key first and added only when
// absent (rows are never updated).
#include "acquisition/decoder/blockrows.h"

#include <QString>
#include <functional>

namespace tarsel::decoder {

// Why a flush stopped: the error, and the step that was writing (its label
// and the probe, input or file number).
struct FlushFailure {
    int number = 0;
    QString description;
    QString step;
    int stepIndex = 0;
    // The run was stopped while the flush waited for the plant: nothing was
    // written, and nothing is reported.
    bool stopped = false;
};

// Writes the rows into the plant folder <dataRoot>/data/<key>, creating the
// plant folder and copying the template of every missing file first:
// config.mdb, alarms.mdb, system.mdb, the device files, probe0..probe7 and
// digit0..digit10 (all of them, rows or not). Probe values at or below
// -35.0 are not written. Stops at the first failure; files written before
// it keep their rows, the failing file keeps none of this flush; a file
// that can't take its rows (checked before the first write) stops it with
// nothing written. `keepWaiting` (none: always) is asked while the flush
// waits for reads of another program; false stops the flush before its
// first write. A block whose rows are all stored already writes and holds
// nothing: one statement a file finds so.
bool flushRows(const QString& dataRoot, const QString& key, const PendingRows& rows,
               RowCounts& added, FlushFailure& failure, const std::function<bool()>& keepWaiting = {});

}  // namespace tarsel::decoder
