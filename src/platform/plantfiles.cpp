#include "platform/plantfiles.h"

#include "platform/paths.h"

#include <QCoreApplication>

namespace tarsel::plantfiles {

ViewRead::ViewRead(const QString& dataRoot, const QString& key) {
    const QString folder = plantFolder(dataRoot, key);
    if (!folder.isEmpty()) hold_ = std::make_unique<folderlock::ReadHold>(folder, kViewWaitMs);
}

ViewRead::~ViewRead() = default;

namespace {
void letEventsRun() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}
}  // namespace

FlushWrite::FlushWrite(const QString& folder) : hold_(folder, kFlushWaitMs, letEventsRun) {}

}  // namespace tarsel::plantfiles
