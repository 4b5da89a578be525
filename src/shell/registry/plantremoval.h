#pragma once
// Deleting a plant with all its data: the plant's folder <data root>/data/
// <key> and its entries in the plant list file.
//
// The folder is found only through the plant-key check (one path component
// directly under the data folder). A folder that is a symbolic link loses
// the link only; nothing behind a link is ever deleted. The deletion is
// refused while a database file of the plant is open or an acquisition run
// may write the plant, and while the plant list (or default.ini, when it
// names the plant or can't be read) could not be saved: nothing is deleted
// that the list would then still show. The list entries go only once the folder is gone
// (or was never there), so the list never drops a plant whose data are
// still on disk.
#include <QString>

namespace tarsel::registry {

enum class RemoveOutcome {
    Removed,         // folder gone (or missing) and the list entries blanked
    Refused,         // the key can't name a plant folder; nothing done
    InUse,           // a file of the plant is open or a download runs; nothing done
    LockUnusable,    // the data root's lock file can't be used; nothing done
    ListUnwritable,  // the plant list (or default.ini) can't be saved now; nothing done
    Unreadable,      // the plant list (or default.ini) can't be read; nothing done
    FolderLeft,      // some of the folder could not be deleted; the plant stays listed
    ListNotUpdated,  // the folder is gone but the plant list (or default.ini) could not be written
    NotFound,        // no folder and no list entry of the key: no such plant, nothing done
};

struct RemoveResult {
    RemoveOutcome outcome = RemoveOutcome::Refused;
    // What failed, for the message; for InUse the run that holds the
    // acquisition lock (acquisition::heldBy), empty when a file is open;
    // for LockUnusable the refusal naming the lock file, its owner and why.
    QString detail;
};

// RemovePlant for the context's data root. Also clears default.ini
// [DEFAULT] PLANT when it names the plant.
RemoveResult removePlant(const QString& key);

}  // namespace tarsel::registry
