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
//    hundredths of a second apart, with no file open) and starts over
//    after the flush. A view that began kYieldForMs ago (its first try,
//    whatever its start-overs) keeps the plant to its end, so a long
//    download can't keep a view from ever showing (viewer/plantread.h). A
//    flush that waits kTurnBackMs for such reads lets new reads start
//    beside them (folderlock.h): no read waits for a write that is not
//    under way. A flush waits for reads up to kFlushWaitMs, far past the longest slice,
//    and lets the program's events run while it waits; the stop of its
//    run (the download's Stop) ends that wait. A read never makes it fail
//    through the database's busy timeout, since no read has a file open
//    while it writes.
//  - A flush of this program that runs inside the wait of one of its own
//    paused reads (the automatic cycle's timer) does not wait for it: the
//    read is told it was overtaken and starts over.
#include "platform/folderlock.h"

#include <QString>
#include <functional>

namespace tarsel::plantfiles {

inline constexpr int kViewWaitMs = 60 * 1000;
inline constexpr int kFlushWaitMs = 10 * 60 * 1000;
inline constexpr int kYieldForMs = 30 * 1000;

// A flush's hold on the plant folder `folder` (which exists). The program's
// events run between two tries while it waits, and then `keepWaiting`
// (none: always) tells whether the run still wants to write; false ends
// the wait, stopped() says so, and nothing is written. `kind` is what a
// read of another program refused meanwhile is told.
class FlushWrite {
public:
    explicit FlushWrite(const QString& folder, const std::function<bool()>& keepWaiting = {},
                        folderlock::WriterKind kind = folderlock::WriterKind::Flush);
    bool held() const { return hold_.held(); }
    bool stopped() const { return hold_.stopped(); }
    const QString& error() const { return hold_.error(); }

private:
    folderlock::WriteHold hold_;
};

}  // namespace tarsel::plantfiles
