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
//    for a flush under way, which takes one block's writes.
//  - A flush holds the plant exclusively from its first write to its last
//    commit and lets no events run meanwhile. It waits for the reads of
//    other processes up to kFlushWaitMs, far past the longest read, and
//    lets the program's events run while it waits; a read never makes it
//    fail through the database's busy timeout, since no read has a file
//    open while it writes.
//  - A flush of this program that runs inside the wait of one of its own
//    paused reads (the automatic cycle's timer) does not wait for it: the
//    read is told it was overtaken and starts over.
#include "platform/folderlock.h"

#include <QString>
#include <memory>

namespace tarsel::plantfiles {

inline constexpr int kViewWaitMs = 60 * 1000;
inline constexpr int kFlushWaitMs = 10 * 60 * 1000;

// A view's hold on the plant `key` of `dataRoot`: held at once, nothing to
// hold for a refused key or a plant without a folder.
class ViewRead {
public:
    ViewRead(const QString& dataRoot, const QString& key);
    ~ViewRead();
    ViewRead(const ViewRead&) = delete;
    ViewRead& operator=(const ViewRead&) = delete;
    bool held() const { return !hold_ || hold_->held(); }
    QString error() const { return hold_ ? hold_->error() : QString(); }
    // A flush of this program changed the plant during one of the read's
    // waits: what was read is to be read again.
    bool overtaken() const { return hold_ && hold_->overtaken(); }
    // Holds again for the read that starts over.
    bool again() { return !hold_ || hold_->retake(kViewWaitMs); }

private:
    std::unique_ptr<folderlock::ReadHold> hold_;
};

// A flush's hold on the plant folder `folder` (which exists). The program's
// events run between two tries while it waits.
class FlushWrite {
public:
    explicit FlushWrite(const QString& folder);
    bool held() const { return hold_.held(); }
    const QString& error() const { return hold_.error(); }

private:
    folderlock::WriteHold hold_;
};

}  // namespace tarsel::plantfiles
