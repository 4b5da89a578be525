#pragma once
// Running the build's tarselctl as another user than root (the tests run
// as root), with the identity a test gives it.
#include "support/childreport.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

namespace tarsel::test {

struct Identity {
    uid_t uid;
    gid_t gid;                  // its own group
    std::vector<gid_t> groups;  // the other groups it is a member of
};

struct CtlRun {
    int code = -1;  // -2: it did not end normally; -1: it did not end in time
    QString out, err;
};

// Starts tarselctl offscreen on the application folder `appDir` (HOME and
// the runtime folder `home`), with `env` ("NAME=value") added, as `who`
// (root when null), in `p`. `inChild` runs in the child before it changes
// user.
void startTarselctlAs(ChildProgram& p, const Identity* who, const QString& appDir, const QString& home,
                      const QStringList& args, const QStringList& env = {}, std::function<void()> inChild = {});
// What a run started so ended (waits for its end).
CtlRun finishedRun(ChildProgram& p);

// The same, waiting for its end.
CtlRun runTarselctlAs(const Identity* who, const QString& appDir, const QString& home, const QStringList& args,
                      const QStringList& env = {}, std::function<void()> inChild = {});

}  // namespace tarsel::test
