#include "support/tarselctl.h"

#include "support/childreport.h"
#include "support/testenv.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tarsel::test {

QString tarselctlPath() { return buildAppDir() + QStringLiteral("/tarselctl"); }

int runProgram(const QString& program, const QString& appDir, const QStringList& args, QString* output,
               bool noAutoAnswer, QString* errors) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_APPDIR"), appDir);
    if (noAutoAnswer) env.remove(QStringLiteral("TARSEL_AUTOANSWER"));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForFinished(20000)) return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput());
    const QByteArray standardError = p.readAllStandardError();
    failOnSanitizerReport(program, standardError);
    if (errors) *errors = QString::fromUtf8(standardError);
    return p.exitCode();
}

int runTarselctl(const QString& appDir, const QStringList& args, QString* output, bool noAutoAnswer) {
    return runProgram(tarselctlPath(), appDir, args, output, noAutoAnswer, nullptr);
}

int runTarselctlCapturing(const QString& appDir, const QStringList& args, QString* output, QString* errors) {
    return runProgram(tarselctlPath(), appDir, args, output, false, errors);
}

}  // namespace tarsel::test
