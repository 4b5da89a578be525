#include "platform/crashpoint.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <csignal>
#include <map>
#include <string>
#include <unistd.h>

namespace tarsel {
namespace {

struct Points {
    std::map<std::string, long> at;    // point -> hit that kills
    std::map<std::string, long> hits;  // point -> hits so far
};

Points& points() {
    static Points p = [] {
        Points q;
        const QByteArray spec = qgetenv("TARSEL_CRASH_AT");
        for (const QByteArray& item : spec.split(',')) {
            const int colon = item.lastIndexOf(':');
            if (colon <= 0) continue;
            bool ok = false;
            const long n = item.mid(colon + 1).trimmed().toLong(&ok);
            if (ok && n > 0) q.at[item.left(colon).trimmed().toStdString()] = n;
        }
        return q;
    }();
    return p;
}

}  // namespace

void crashPoint(const char* point) {
    Points& p = points();
    if (p.at.empty()) return;
    const auto it = p.at.find(point);
    if (it == p.at.end()) return;
    if (++p.hits[point] == it->second) ::kill(::getpid(), SIGKILL);
}

}  // namespace tarsel
