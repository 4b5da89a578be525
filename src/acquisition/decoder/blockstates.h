#pragma once
// The decoder state as it stood at the start of a block, kept in the
// plant's own folder (file blockstates.json) so that a block decoded again
// (the block being written is read again by every download, and a killed
// or failed run reads its last block again) is decoded with the state of
// its own start: by this process, by another one, or after a restart.
//
// Decoding block k saves the state at its start and the state at its end
// (the start of block k + 1) before any row of block k is committed. The
// file is replaced whole (written aside, flushed to disk, renamed); only
// the newest blocks are kept.
#include "acquisition/decoder/decoderstate.h"

#include <QString>
#include <optional>

namespace tarsel::decoder {

// How many blocks the file keeps (the newest block numbers).
inline constexpr int kKeptBlockStates = 16;

struct StoredState {
    bool ok = true;                   // false: the file exists but can't be read
    QString error;
    std::optional<PlantState> state;  // none saved for that block
};

// The state saved for the start of `block` in the plant folder.
StoredState loadBlockStart(const QString& plantFolder, qint64 block);

// Saves `start` as the state at the start of `block` and `end` as the one
// at the start of `block` + 1. False (and `error`) when it can't be written.
bool saveBlockStates(const QString& plantFolder, qint64 block, const PlantState& start, const PlantState& end,
                     QString* error);

// The file's path in a plant folder.
QString blockStatesPath(const QString& plantFolder);
// Removes what a run of an earlier version killed at the wrong moment left
// in the plant folder: the temporary files of the block states
// ("blockstates.json.<6 letters>") and of template copies
// (".copy-[<process>-]<16 hex digits>.tmp"); the files made now leave
// nothing, or private names the next write removes. Called by a run that
// holds the acquisition lock, so no other writer owns them.
void removeLeftoverTempFiles(const QString& plantFolder);

}  // namespace tarsel::decoder
