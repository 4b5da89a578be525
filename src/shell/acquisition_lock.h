#pragma once
// The one acquisition lock: a connect, a download, a card import or a plant
// deletion runs only while it holds the lock, and names the plant it works on
// (its key may become known only after the connect, see setPlantKey). A
// plant deletion asks isRunningFor() and refuses while a run may write that
// plant's files.
//
// The lock holds across processes too: it also locks the file
// <data root>/data/acquisition.lock (the data root of ctx()), so a second
// program or tarselctl run on the same data root refuses at once. The
// system releases that lock when the holding process ends, also when it
// is killed. The lock file is made by the rule of every file the program
// makes (platform/rootowner.h), and with the group's read and write,
// whatever the umask, in a data root its users share.
#include <QString>

namespace tarsel::acquisition {

// Takes the lock for a run on `plantKey` ("" when not known yet); `what`
// names the run for messages ("download", "SD card" ...). False while
// another run of this process or of another process on the same data root
// holds it, and while the data root's lock file can't be used
// (lockFileFault): no run goes on without the lock. Nothing is opened at
// the lock file's name that could wait.
bool tryAcquire(const QString& plantKey, const QString& what);
// Gives the lock back (nothing when not held).
void release();
// The plant of the running run, once it is known.
void setPlantKey(const QString& plantKey);

bool isRunning();
// Whether a run holds the lock that may touch `plantKey`: its plant equals
// the key without regard to case, or its plant is not known yet.
bool isRunningFor(const QString& plantKey);
// What the running run is ("" when none).
QString runningWhat();
// What holds the lock, for a refusal: the run of this process, or the run
// another process noted in the data root's lock file ("block decoding of
// plant 12345 (process 4711)").
QString heldBy();
// Why the lock file of the data root in use can't be used, naming the
// file, its owner and the reason ("<file> (owner alice): a named pipe, not
// a file"): what the last refused tryAcquire() met (what stands there is
// no regular file, can't be opened or made, or the system can't lock it:
// a lock file another member left that this user may not read, a network
// mount without locks), or what stands there now when it is no regular
// file; "" when it can be used. Every run and deletion is refused while it
// can't, and waiting won't help.
QString lockFileFault();
// The refusal of a run in the user's language when the lock file can't be
// used: lockFileFault() and what to do (remove the file, or make it one
// every user of the data folder can open; a disk that takes locks); ""
// when it can.
QString unusableLockText();
// The refusal of a run whose tryAcquire() failed: unusableLockText(), or
// else `busy` (the caller's words for a run that holds the lock).
QString refusalOr(const QString& busy);
// refusalOr() with the download's and card imports' words: "Another
// download or card import is running; wait until it has ended. (<heldBy>)".
QString refusal();
QString runningPlantKey();

// Holds the lock for a scope when it could be taken.
class Guard {
public:
    Guard(const QString& plantKey, const QString& what) : held_(tryAcquire(plantKey, what)) {}
    ~Guard() {
        if (held_) release();
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    bool held() const { return held_; }

private:
    bool held_;
};

}  // namespace tarsel::acquisition
