/*
 * Holds the plant folder for one view's read: a ReadHold is taken only for recorder files in a
 * known folder, and without one every query answers as held. The view yields to a waiting writer
 * until kYieldForMs pass from its first try, then keeps the plant.
 */
#include "viewer/plantread.h"

#include "platform/paths.h"
#include "platform/plantfiles.h"
#include "viewer/sliceclock.h"

#include <algorithm>

namespace tarsel::viewer {

PlantRead::PlantRead(const PlantOfRead& plant, std::function<bool()> wait) : firstTry_(sliceClockMs()) {
    if (!plant.recorderFiles) return;
    const QString folder = plantFolder(plant.dataPath, plant.plantId);
    if (!folder.isEmpty())
        hold_ = std::make_unique<folderlock::ReadHold>(folder, plantfiles::kViewWaitMs, std::move(wait));
}

PlantRead::~PlantRead() = default;

void PlantRead::countFrom(qint64 firstTry) {
    // Only an earlier positive try moves the start back.
    if (firstTry > 0) firstTry_ = std::min(firstTry_, firstTry);
}

bool PlantRead::keeps() {
    if (!kept_ && sliceClockMs() - firstTry_ >= plantfiles::kYieldForMs) kept_.emplace();
    return kept_.has_value();
}

bool PlantRead::flushWaits() { return hold_ && !keeps() && hold_->writerWaits(); }

bool PlantRead::yieldToFlush() {
    if (!flushWaits()) return false;
    hold_->letGoForWriter();
    return true;
}

bool PlantRead::again() { return !hold_ || hold_->retake(plantfiles::kViewWaitMs); }

}  // namespace tarsel::viewer
