#include "support/tarselctl.h"

#include "support/testenv.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace tarsel::test {

QString tarselctlPath() { return buildAppDir() + QStringLiteral("/tarselctl"); }

namespace {
int run(const QString& appDir, const QStringList& args, QString* output, bool noAutoAnswer, QString* errors) {
    QProcess p;
    p.setProgram(tarselctlPath());
    p.setArguments(args);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_APPDIR"), appDir);
    if (noAutoAnswer) env.remove(QStringLiteral("TARSEL_AUTOANSWER"));
    p.setProcessEnvironment(env);
    p.start();
    if (!p.waitForFinished(20000)) return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput());
    if (errors) *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode();
}
}  // namespace

int runTarselctl(const QString& appDir, const QStringList& args, QString* output, bool noAutoAnswer) {
    return run(appDir, args, output, noAutoAnswer, nullptr);
}

int runTarselctlCapturing(const QString& appDir, const QStringList& args, QString* output, QString* errors) {
    return run(appDir, args, output, false, errors);
}

}  // namespace tarsel::test
