/*
 * Builds a flush's write hold, waiting up to kFlushWaitMs and running the program's events between
 * tries.
 */
#include "platform/plantfiles.h"

#include <QCoreApplication>

namespace tarsel::plantfiles {

FlushWrite::FlushWrite(const QString& folder, const std::function<bool()>& keepWaiting, folderlock::WriterKind kind)
    : hold_(
          folder, kFlushWaitMs,
          [keepWaiting] {
              if (QCoreApplication::instance()) QCoreApplication::processEvents();
              // An empty keepWaiting means wait on; false ends the wait.
              return !keepWaiting || keepWaiting();
          },
          kind) {}

}  // namespace tarsel::plantfiles
