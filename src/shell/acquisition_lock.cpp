#include "shell/acquisition_lock.h"

namespace tarsel::acquisition {
namespace {

struct State {
    bool running = false;
    QString plantKey;
    QString what;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

bool tryAcquire(const QString& plantKey, const QString& what) {
    State& s = state();
    if (s.running) return false;
    s.running = true;
    s.plantKey = plantKey;
    s.what = what;
    return true;
}

void release() { state() = State{}; }

void setPlantKey(const QString& plantKey) {
    if (state().running) state().plantKey = plantKey;
}

bool isRunning() { return state().running; }

bool isRunningFor(const QString& plantKey) {
    const State& s = state();
    if (!s.running) return false;
    return s.plantKey.isEmpty() || s.plantKey.compare(plantKey, Qt::CaseInsensitive) == 0;
}

QString runningWhat() { return state().what; }
QString runningPlantKey() { return state().plantKey; }

}  // namespace tarsel::acquisition
