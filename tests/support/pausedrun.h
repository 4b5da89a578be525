#pragma once
// A tarselctl run held at one of the program's test hooks: started with
// TARSEL_PAUSE_AT=<point>:<hit> (platform/crashpoint.h), it says "paused at
// <point>" on its standard error and waits there until it is let go, so a
// test can look at the plant at that moment or start another program then.
// finishedRun (support/otheruser.h) waits for its end; a sanitizer report
// of the run fails the test (support/childreport.h).
#include "support/childreport.h"

#include <QString>
#include <QStringList>

namespace tarsel::test {

// Starts tarselctl offscreen on the application folder `appDir` with
// `args`, to pause the `hit`-th time it reaches `point`, and waits until it
// says so. False when it ended or said nothing of it within a generous
// deadline; `said` (may be null) gets what it wrote on its standard error.
bool startPausedTarselctl(ChildProgram& p, const QString& appDir, const QStringList& args, const QString& point,
                          int hit = 1, QString* said = nullptr);
// Lets a paused run go on.
inline void letGo(ChildProgram& p) { p.resume(); }

}  // namespace tarsel::test
