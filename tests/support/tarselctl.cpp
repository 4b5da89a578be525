/*
 * Starts the build's programs from tests with a controlled environment. programEnvironment builds
 * that environment, and runProgram runs a program to its end and collects its output. The two
 * tarselctl wrappers only choose the program path and whether standard error is kept.
 */
#include "support/tarselctl.h"

#include "support/testenv.h"

namespace tarsel::test {

QString tarselctlPath() { return buildAppDir() + QStringLiteral("/tarselctl"); }

QProcessEnvironment programEnvironment(const QString& appDir, const QStringList& set, const QStringList& unset) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!appDir.isEmpty()) env.insert(QStringLiteral("TARSEL_APPDIR"), appDir);
    // Each entry splits at its first '=': "A=b=c" sets A to "b=c". The unset list is applied last,
    // so a name found in both lists ends up removed.
    for (const QString& kv : set) env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    for (const QString& name : unset) env.remove(name);
    return env;
}

int runProgram(const QString& program, const QString& appDir, const QStringList& args, QString* output,
               bool noAutoAnswer, QString* errors) {
    ChildProgram p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessEnvironment(
        programEnvironment(appDir, {}, noAutoAnswer ? QStringList{QStringLiteral("TARSEL_AUTOANSWER")} : QStringList{}));
    p.start();
    // A run that passes 20 s returns -1 before anything is read, so output is left as the caller
    // passed it.
    if (!p.waitForFinished(20000)) return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput());
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}

int runTarselctl(const QString& appDir, const QStringList& args, QString* output, bool noAutoAnswer) {
    return runProgram(tarselctlPath(), appDir, args, output, noAutoAnswer, nullptr);
}

int runTarselctlCapturing(const QString& appDir, const QStringList& args, QString* output, QString* errors) {
    return runProgram(tarselctlPath(), appDir, args, output, false, errors);
}

}  // namespace tarsel::test
