#include "platform/plantfiles.h"

#include "platform/clock.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace tarsel::plantfiles {

ViewRead::ViewRead(const QString& dataRoot, const QString& key, folderlock::BetweenTries wait) {
    const QString folder = plantFolder(dataRoot, key);
    if (!folder.isEmpty()) hold_ = std::make_unique<folderlock::ReadHold>(folder, kViewWaitMs, std::move(wait));
}

ViewRead::~ViewRead() = default;

bool ViewRead::flushWaits() {
    if (!hold_ || !hold_->writerWaits()) return false;
    const qint64 t = monotonicMs();
    if (firstYield_ == 0) firstYield_ = t;
    return t - firstYield_ < kYieldForMs;
}

bool ViewRead::yieldToFlush() {
    if (!flushWaits()) return false;
    hold_->letGoForWriter();
    return true;
}

FlushWrite::FlushWrite(const QString& folder, const std::function<bool()>& keepWaiting)
    : hold_(folder, kFlushWaitMs, [keepWaiting] {
          if (QCoreApplication::instance()) QCoreApplication::processEvents();
          return !keepWaiting || keepWaiting();
      }) {}

}  // namespace tarsel::plantfiles
