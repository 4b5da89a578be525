#pragma once
// Deleting the analog samples of a time span from a plant's databases: the
// only place where the viewer changes stored recordings. The graph window
// runs it after the user confirmed a span dragged in delete mode;
// `tarselctl delete-data` runs the same code.
//
// The span is cut to whole minutes at both ends and deleted bounds
// included (10:00 to 10:30 removes 10:00:00 through 10:30:00 and keeps
// 10:30:30). Only the files named probe<digits>.mdb directly in the plant
// folder are touched; digital, device, alarm, system and configuration
// files never. A probe file or config.mdb with a second name (a link,
// other hard links) refuses the deletion, named, before any file changes.
//
// All or nothing: every probe file is opened and locked for writing first,
// then the rows go in one transaction per file, and the files are committed
// only when every file's deletion succeeded; a failure rolls every file
// back and names the file. The deletion holds the data root's acquisition
// lock, so it never runs while a download writes the plant, and holds the
// plant folder as a block's flush does (platform/plantfiles.h): it waits
// for the reads of other programs, and no view reads between two of its
// files.
#include <QDateTime>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace tarsel::viewer {

// Refused: the plant or the period asked for can't be (a bad key, no such
// plant, no period). Busy: another run holds the acquisition lock.
// LockUnusable: the data root's lock file can't be used, so no deletion can
// run there (the refusal says what to do). Stopped: the wait for the reads
// of other programs was ended by the caller (the window closed); nothing
// was changed and nothing is told.
enum class DeleteOutcome { Done, Refused, Busy, LockUnusable, Failed, Stopped };

struct DeleteResult {
    DeleteOutcome outcome = DeleteOutcome::Done;
    QString file;                                  // the file that failed (Failed; "" for the plant folder,
                                                   // which `error` names)
    QString error;                                 // why, in the user's language: the fault alone
                                                   // (Failed), the refusal, or the run holding the lock (Busy)
    int committed = 0;                             // files already committed when a commit failed
    std::vector<std::pair<QString, int>> deleted;  // file name and rows removed, in name order
};

// A date cut to its minute (seconds and milliseconds dropped).
QDateTime wholeMinute(const QDateTime& dt);

// The analog sample databases of a plant folder: files and links named
// probe<digits>.mdb (any case), sorted by name.
std::vector<QString> probeFiles(const QString& plantFolder);

inline constexpr int kDeleteBusyTimeoutMs = 5000;

// Deletes the rows of the plant's analog sample databases whose date lies
// between the minutes of `from` and `to` (either order), bounds included.
// `busyTimeoutMs` is how long each file waits for another connection's
// lock. While the deletion waits for the reads of other programs the
// program's events run, then `keepWaiting` (none: always) tells whether
// the caller still wants it; false ends the wait (Stopped).
DeleteResult DeleteData(const QString& dataRoot, const QString& plant, const QDateTime& from, const QDateTime& to,
                        int busyTimeoutMs = kDeleteBusyTimeoutMs, const std::function<bool()>& keepWaiting = {});

// The message for a failed or refused deletion ("" when done): "Error on
// DeleteData" (as designed, in every language), then the refusal, the run
// that holds the lock, or the failed file with its reason and whether the
// files before it were already changed, from the language files.
QString deleteMessage(const DeleteResult& r);

}  // namespace tarsel::viewer
