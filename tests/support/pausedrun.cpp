#include "support/pausedrun.h"

#include "support/tarselctl.h"

#include <QProcessEnvironment>
#include <csignal>

namespace tarsel::test {

bool startPausedTarselctl(QProcess& p, const QString& appDir, const QStringList& args, const QString& point, int hit,
                          QString* said) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_APPDIR"), appDir);
    env.insert(QStringLiteral("TARSEL_PAUSE_AT"), point + QLatin1Char(':') + QString::number(hit));
    p.setProcessEnvironment(env);
    p.setReadChannel(QProcess::StandardError);
    p.start(tarselctlPath(), args);
    const QByteArray line = "paused at " + point.toUtf8();
    QByteArray got;
    while (!got.contains(line) && p.waitForReadyRead(60000)) got += p.readAllStandardError();
    if (said) *said = QString::fromUtf8(got);
    return got.contains(line);
}

void letGo(const QProcess& p) {
    if (p.processId() > 0) ::kill(pid_t(p.processId()), SIGUSR1);
}

}  // namespace tarsel::test
