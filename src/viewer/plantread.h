#pragma once
// A view's hold on the plant whose recorder files it reads (the graph's
// curves, the table and its export, the statistics): taken before the
// first file opens and kept for the whole read, the waits between its
// slices included, so the read sees the files as they stand between two
// block flushes (platform/plantfiles.h). A read whose wait let a flush of
// this program run (the automatic cycle's timer) is overtaken: the reader
// stops (ReadPacer::pause says so) and starts over with again().
// Supervision products' files are written by no flush of this program:
// nothing is held for them.
#include "platform/plantfiles.h"

#include <memory>

namespace tarsel::viewer {

struct SampleSettings;

class PlantRead {
public:
    explicit PlantRead(const SampleSettings& settings);
    ~PlantRead();
    PlantRead(const PlantRead&) = delete;
    PlantRead& operator=(const PlantRead&) = delete;

    // False when a flush of another program held the plant past the wait;
    // error() then says so, naming the plant folder.
    bool held() const { return !hold_ || hold_->held(); }
    QString error() const { return hold_ ? hold_->error() : QString(); }
    bool overtaken() const { return hold_ && hold_->overtaken(); }
    // Holds again for a read that starts over; false as held().
    bool again() { return !hold_ || hold_->again(); }

private:
    std::unique_ptr<plantfiles::ViewRead> hold_;
};

}  // namespace tarsel::viewer
