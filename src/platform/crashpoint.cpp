#include "platform/crashpoint.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <csignal>
#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>

namespace tarsel {
namespace {

struct Points {
    std::map<std::string, long> at;    // point -> hit that kills (or pauses)
    std::map<std::string, long> hits;  // point -> hits so far
};

Points parse(const char* variable) {
    Points q;
    const QByteArray spec = qgetenv(variable);
    for (const QByteArray& item : spec.split(',')) {
        const int colon = item.lastIndexOf(':');
        if (colon <= 0) continue;
        bool ok = false;
        const long n = item.mid(colon + 1).trimmed().toLong(&ok);
        if (ok && n > 0) q.at[item.left(colon).trimmed().toStdString()] = n;
    }
    return q;
}

// Whether this hit of `point` is the one `p` names.
bool due(Points& p, const char* point) {
    if (p.at.empty()) return false;
    const auto it = p.at.find(point);
    return it != p.at.end() && ++p.hits[point] == it->second;
}

std::function<void(const char*)>& observer() {
    static std::function<void(const char*)> o;
    return o;
}

}  // namespace

void setPointObserver(std::function<void(const char* point)> o) { observer() = std::move(o); }

void crashPoint(const char* point) {
    if (observer()) observer()(point);
    static Points crash = parse("TARSEL_CRASH_AT");
    static Points pause = parse("TARSEL_PAUSE_AT");
    if (due(pause, point)) {
        // SIGUSR1 ends the pause; it is held back before the line is
        // written, so a signal sent on reading the line is never lost.
        sigset_t resume, before;
        sigemptyset(&resume);
        sigaddset(&resume, SIGUSR1);
        ::sigprocmask(SIG_BLOCK, &resume, &before);
        std::fprintf(stderr, "paused at %s\n", point);
        std::fflush(stderr);
        const struct timespec limit {60, 0};
        ::sigtimedwait(&resume, nullptr, &limit);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    if (due(crash, point)) ::kill(::getpid(), SIGKILL);
}

}  // namespace tarsel
