#pragma once
// The application context of a download test: what every download
// fixture (Tarsel 1000 or NT, controller or window) starts from.
#include "support/testenv.h"

#include <QString>

namespace tarsel::test {

// Resets ctx() for a download from the recorder at D2: the data root
// <app>/dataroot with an empty plants.lst, the work path the application
// folder, English texts, manual mode, no pause between exchanges, `isNT`
// as given, and no acquisition held. Returns the data root, or "" when
// plants.lst can't be made.
QString resetDownloadContext(const TempAppDir& app, bool isNT);

}  // namespace tarsel::test
