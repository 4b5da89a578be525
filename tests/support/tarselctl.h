#pragma once
// Running the build's tarselctl (and the build's other programs) from a
// test, each as a ChildProgram (support/childreport.h).
#include "support/childreport.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tarsel::test {

// The build's tarselctl program.
QString tarselctlPath();

// The environment of a program a test starts: the test's own, offscreen,
// with TARSEL_APPDIR `appDir` (unless empty), `set` ("NAME=value") added
// and the variables `unset` removed.
QProcessEnvironment programEnvironment(const QString& appDir, const QStringList& set = {},
                                       const QStringList& unset = {});

// Runs tarselctl offscreen with the application folder `appDir` (and
// without TARSEL_AUTOANSWER when `noAutoAnswer`). Returns its exit code
// and its standard output in `output`; -1 when it doesn't end within 20 s.
int runTarselctl(const QString& appDir, const QStringList& args, QString* output, bool noAutoAnswer = false);
// The same, with its standard error in `errors`.
int runTarselctlCapturing(const QString& appDir, const QStringList& args, QString* output, QString* errors);
// The same for any `program` (`errors` may be null). A sanitizer report on
// the program's standard error fails the calling test, whatever its exit code.
int runProgram(const QString& program, const QString& appDir, const QStringList& args, QString* output,
               bool noAutoAnswer, QString* errors);

}  // namespace tarsel::test
