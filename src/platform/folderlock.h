#pragma once
// A readers-writer lock on a folder, across processes and within this one.
// Readers hold it shared for the whole of a read of several of the folder's
// files; a writer holds it exclusively while it changes several files that
// a reader must see change together (all of the change or none of it).
//
// Across processes it is the system's advisory lock (flock) on the folder
// itself: it needs no file of its own, a reader makes nothing in the
// folder, and a killed holder's lock goes with its process.
//
// Within this process (one thread, cooperative waits) every hold of one
// folder shares one descriptor and one lock:
//  - readers are counted: the first one takes the shared lock, the last one
//    lets it go;
//  - a writer that starts while reads of this process are paused in a wait
//    runs inside that wait and can't wait for them: it takes the lock over
//    and the paused reads are told that the folder changed under them
//    (ReadHold::overtaken); each starts over;
//  - a read that starts inside a writer's hold would wait for itself: it
//    reads at once and counts as overtaken. Writers let no events run while
//    they hold the lock, so no read starts there.
// A file system that offers no such lock (some network mounts) is read and
// written as before, unlocked.
#include <QString>
#include <functional>

namespace tarsel::folderlock {

class ReadHold {
public:
    // Takes the shared lock of `folder`, waiting up to `timeoutMs` for a
    // writer of another process. A folder that does not exist needs no
    // lock (held() is true: there is nothing to read).
    ReadHold(const QString& folder, int timeoutMs);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

    bool held() const { return held_; }
    // Why the lock could not be had: "<folder>: <reason>"; "" when held.
    const QString& error() const { return error_; }
    // Whether a writer of this process changed the folder since the hold
    // began (or since the last retake).
    bool overtaken() const;
    // For a read that starts over after it was overtaken: holds the lock
    // again (waiting as the constructor does) and counts from now.
    bool retake(int timeoutMs);

private:
    bool take(int timeoutMs);
    void let();
    QString folder_;
    struct Entry* entry_ = nullptr;
    unsigned long long since_ = 0;
    bool held_ = false;
    QString error_;
};

class WriteHold {
public:
    // Takes the exclusive lock of `folder`, which must exist, waiting up to
    // `timeoutMs` for readers of other processes; `betweenTries` (may be
    // empty) runs between two tries, a cooperative wait of the caller. The
    // timeout is not scaled by the test clock: it bounds the longest read.
    WriteHold(const QString& folder, int timeoutMs, const std::function<void()>& betweenTries = {});
    ~WriteHold();
    WriteHold(const WriteHold&) = delete;
    WriteHold& operator=(const WriteHold&) = delete;

    bool held() const { return held_; }
    const QString& error() const { return error_; }

private:
    QString folder_;
    struct Entry* entry_ = nullptr;
    bool held_ = false;
    QString error_;
};

// Tests: the holds of this process on `folder` (readers, whether a writer
// holds it).
int readersIn(const QString& folder);
bool writerIn(const QString& folder);

}  // namespace tarsel::folderlock
