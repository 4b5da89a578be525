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
// is killed.
#include <QString>

namespace tarsel::acquisition {

// Takes the lock for a run on `plantKey` ("" when not known yet); `what`
// names the run for messages ("download", "SD card" ...). False while
// another run of this process or of another process on the same data root
// holds it, and while what stands at the lock file's name is no regular
// file (lockFileFault): nothing is opened there that could wait.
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
// What stands at the lock file's name of the data root in use when it is
// no regular file ("<file>: a folder"), "" otherwise: it locks nothing, and
// every run and deletion is refused while it stands there.
QString lockFileFault();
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
