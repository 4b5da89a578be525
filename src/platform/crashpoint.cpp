#include "platform/crashpoint.h"

#include <QByteArray>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <cerrno>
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

int injectedFault(const char* stage, const QString& file) {
    const QByteArray spec = qgetenv("TARSEL_READ_FAULT");
    if (spec.isEmpty()) return 0;
    const QString name = QFileInfo(file).fileName();
    for (const QByteArray& item : spec.split(',')) {
        const QList<QByteArray> parts = item.trimmed().split(':');
        if (parts.size() != 3 || parts[0] != stage || QString::fromUtf8(parts[1]) != name) continue;
        if (parts[2] == "EIO") return EIO;
        if (parts[2] == "EACCES") return EACCES;
        if (parts[2] == "ENOLCK") return ENOLCK;
        bool ok = false;
        const int n = parts[2].toInt(&ok);
        if (ok && n > 0) return n;
    }
    return 0;
}

}  // namespace tarsel
