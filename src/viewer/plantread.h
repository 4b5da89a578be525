#pragma once
// A view's hold on the plant whose recorder files it reads (the graph's
// curves, the table and its export, the statistics): taken before the
// first file opens and kept for the whole read, the waits between its
// slices included, so the read sees the files as they stand between two
// block flushes (platform/plantfiles.h). A read is overtaken when a wait
// let a flush of this program run (the automatic cycle's timer), or when
// it let the plant go at a pause for a flush of another program that
// waited: the reader stops (ReadPacer::pause says so) and starts over with
// again(). Supervision products' files are written by no flush of this
// program: nothing is held for them.
//
// The view lets the plant go for flushes only during the first
// plantfiles::kYieldForMs of its life, counted on the slice clock from its
// first try (countFrom: the graph's painter, which starts over with a new
// hold, gives the first one's); after that it keeps the plant to its end,
// and the program's own runs wait for it to end (runturns::viewKeeps).
#include "platform/folderlock.h"
#include "platform/runturns.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tarsel::viewer {

// The plant a read is of: its data root and key, and whether the files
// read are a recorder's (else nothing is held).
struct PlantOfRead {
    QString dataPath;
    QString plantId;
    bool recorderFiles = false;
};

class PlantRead {
public:
    // `wait` is the window's cooperative wait while another program's
    // flush holds the plant (none: the thread sleeps); false ends the read
    // (stopped()). Nothing is held for a refused key or a plant without a
    // folder.
    PlantRead(const PlantOfRead& plant, std::function<bool()> wait);
    ~PlantRead();
    PlantRead(const PlantRead&) = delete;
    PlantRead& operator=(const PlantRead&) = delete;

    // False when a flush of another program held the plant past the wait,
    // or the wait was stopped; error() then says why, naming the plant
    // folder ("" when stopped).
    bool held() const { return !hold_ || hold_->held(); }
    bool stopped() const { return hold_ && hold_->stopped(); }
    QString error() const { return hold_ ? hold_->error() : QString(); }
    // The plant may have changed during one of the read's waits (a flush
    // of this program) or the read let it go for a flush of another
    // program: what was read is to be read again.
    bool overtaken() const { return hold_ && hold_->overtaken(); }
    // The view's first try (slice clock), when it began before this hold.
    void countFrom(qint64 firstTry);
    // Whether a flush of another program waits for the plant and the view
    // still lets it go for flushes (asked while files are open: nothing is
    // let go).
    bool flushWaits();
    // At a pause: lets the plant go for a flush of another program that
    // waits for it; true: the read is overtaken.
    bool yieldToFlush();
    // Holds again for a read that starts over; false as held().
    bool again();

private:
    // Whether the view is past its yielding time; from then on the
    // program's own runs wait for it.
    bool keeps();
    std::unique_ptr<folderlock::ReadHold> hold_;
    qint64 firstTry_;
    std::optional<runturns::KeptView> kept_;
};

}  // namespace tarsel::viewer
