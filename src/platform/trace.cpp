/*
 * Appends one line per call to the file named by TARSEL_TRACE, opening it anew each time, and does
 * nothing when the variable is unset or empty. The variable is read once and cached until reset()
 * asks for another read.
 */
#include "platform/trace.h"

#include <QFile>

namespace tarsel::trace {
namespace {
struct State {
    bool read = false;
    QString file;
};
State& state() {
    static State s;
    if (!s.read) {
        s.file = qEnvironmentVariable("TARSEL_TRACE");
        s.read = true;
    }
    return s;
}
}  // namespace

bool enabled() { return !state().file.isEmpty(); }

void reset() { state().read = false; }

void line(const QString& text) {
    if (!enabled()) return;
    QFile f(state().file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QString t = text;
    // Line breaks become spaces so each call stays exactly one line in the file.
    t.replace('\r', ' ').replace('\n', ' ');
    f.write(t.toUtf8() + "\n");
}

void windowEvent(const QString& what, const QString& windowName) { line(what + " " + windowName); }

void messageBox(int style, const QString& title, const QString& text) {
    line(QStringLiteral("MSG %1|%2|%3").arg(style).arg(title, text));
}

void programEnd(const QString& reason, int exitCode) {
    line(QStringLiteral("END %1|%2").arg(reason).arg(exitCode));
}

}  // namespace tarsel::trace
