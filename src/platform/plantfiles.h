#pragma once
// What a view reads of a plant's sample files and what a block's flush
// writes into them are one unit: a view reads the files as they stand
// between two flushes, all of a flush's rows or none of them, in every
// file, wherever in time the rows fall. Each database file still commits
// on its own; the plant folder's readers-writer lock (folderlock.h) makes
// the files change together for every reader, in this process and in any
// other on the same data root.
//  - A view (the graph, the table and its export, the statistics, in the
//    window and in tarselctl) holds the plant shared for its whole read,
//    the waits between its slices included. It waits at most kViewWaitMs
//    for a flush under way, which takes one block's writes; in the window
//    that wait is the window's own cooperative wait (events run, the
//    working notice shows, closing the window ends it).
//  - A flush holds the plant exclusively from its first write to its last
//    commit and runs no events but paints meanwhile. It is first in line:
//    once it waits, no read of another program starts, and every read
//    under way lets the plant go at its next pause between slices (a few
//    hundredths of a second apart, with no file open) and starts over after the flush.
//    A read that has been started over for kYieldForMs keeps the plant to
//    its end, so a long download can't keep a view from ever showing. A
//    flush waits for reads up to kFlushWaitMs, far past the longest slice,
//    and lets the program's events run while it waits; the stop of its
//    run (the download's Stop) ends that wait. A read never makes it fail
//    through the database's busy timeout, since no read has a file open
//    while it writes.
//  - A flush of this program that runs inside the wait of one of its own
//    paused reads (the automatic cycle's timer) does not wait for it: the
//    read is told it was overtaken and starts over.
#include "platform/folderlock.h"

#include <QString>
#include <memory>

namespace tarsel::plantfiles {

inline constexpr int kViewWaitMs = 60 * 1000;
inline constexpr int kFlushWaitMs = 10 * 60 * 1000;
inline constexpr int kYieldForMs = 30 * 1000;

// A view's hold on the plant `key` of `dataRoot`: held at once, nothing to
// hold for a refused key or a plant without a folder. `wait` (none in
// tarselctl) is the cooperative wait between two tries while a flush of
// another program holds the plant; false ends the wait (stopped()).
class ViewRead {
public:
    ViewRead(const QString& dataRoot, const QString& key, folderlock::BetweenTries wait = {});
    ~ViewRead();
    ViewRead(const ViewRead&) = delete;
    ViewRead& operator=(const ViewRead&) = delete;
    bool held() const { return !hold_ || hold_->held(); }
    bool stopped() const { return hold_ && hold_->stopped(); }
    QString error() const { return hold_ ? hold_->error() : QString(); }
    // The plant may have changed during one of the read's waits (a flush
    // of this program) or the read let it go for a flush of another
    // program: what was read is to be read again.
    bool overtaken() const { return hold_ && hold_->overtaken(); }
    // Whether a flush of another program waits for the plant and the read
    // has not yet been started over for such flushes for kYieldForMs.
    bool flushWaits();
    // At a pause of the read (no file open): when flushWaits(), lets the
    // plant go for that flush. True: the read is overtaken and starts over.
    bool yieldToFlush();
    // Holds again for the read that starts over.
    bool again() { return !hold_ || hold_->retake(kViewWaitMs); }

private:
    std::unique_ptr<folderlock::ReadHold> hold_;
    qint64 firstYield_ = 0;
};

// A flush's hold on the plant folder `folder` (which exists). The program's
// events run between two tries while it waits, and then `keepWaiting`
// (none: always) tells whether the run still wants to write; false ends
// the wait, stopped() says so, and nothing is written.
class FlushWrite {
public:
    explicit FlushWrite(const QString& folder, const std::function<bool()>& keepWaiting = {});
    bool held() const { return hold_.held(); }
    bool stopped() const { return hold_.stopped(); }
    const QString& error() const { return hold_.error(); }

private:
    folderlock::WriteHold hold_;
};

}  // namespace tarsel::plantfiles
