/*
 * Starts tarselctl with the pause hook armed through its environment, then blocks until the child
 * reports reaching that point, so the caller holds a run stopped part-way.
 */
#include "support/pausedrun.h"

#include "support/tarselctl.h"

#include <QProcessEnvironment>

namespace tarsel::test {

bool startPausedTarselctl(ChildProgram& p, const QString& appDir, const QStringList& args, const QString& point, int hit,
                          QString* said) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TARSEL_APPDIR"), appDir);
    // The value is "<point>:<hit>"; a point x with hit 2 gives "x:2", a pause the second time x is
    // reached.
    env.insert(QStringLiteral("TARSEL_PAUSE_AT"), point + QLatin1Char(':') + QString::number(hit));
    p.setProcessEnvironment(env);
    p.start(tarselctlPath(), args);
    QByteArray got;
    const bool paused = p.waitForPause(point.toUtf8().constData(), &got);
    if (said) *said = QString::fromUtf8(got);
    return paused;
}

}  // namespace tarsel::test
