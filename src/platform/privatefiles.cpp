#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <limits>
#include <signal.h>
#include <unistd.h>

namespace tarsel::privatefiles {
namespace {

// The longest file name the file systems take, in bytes, and the room the
// private name keeps of the target's name: a dot, the kept part, ".~", the
// process number (at most 10 digits) and "-XXXXXX" stay within it.
constexpr int kNameMax = 255;
constexpr int kKeptNameBytes = 200;
static_assert(1 + kKeptNameBytes + 2 + 10 + 7 <= kNameMax);

// The start of `name` that fits in `bytes` bytes of UTF-8, cut between
// characters.
QString leadingBytes(const QString& name, int bytes) {
    QString kept;
    int used = 0;
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype len = name[i].isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QString ch = name.mid(i, len);
        used += int(ch.toUtf8().size());
        if (used > bytes) break;
        kept += ch;
        i += len;
    }
    return kept;
}

QString tempPrefix(const QString& fileName) { return QLatin1Char('.') + leadingBytes(fileName, kKeptNameBytes) + QStringLiteral(".~"); }

bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    if (pid == ::getpid()) return true;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString tempPattern(const QString& target) {
    const QFileInfo fi(target);
    return fi.absoluteDir().filePath(tempPrefix(fi.fileName()) + QString::number(::getpid()) +
                                     QStringLiteral("-XXXXXX"));
}

int removeLeftovers(const QString& target) {
    const QFileInfo fi(target);
    const QString prefix = tempPrefix(fi.fileName());
    const QRegularExpression left(QLatin1Char('^') + QRegularExpression::escape(prefix) +
                                  QStringLiteral("([0-9]{1,10})-[A-Za-z0-9]{6}$"));
    int removed = 0;
    const QDir dir = fi.absoluteDir();
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks)) {
        if (!n.startsWith(prefix)) continue;
        const QRegularExpressionMatch m = left.match(n);
        if (!m.hasMatch() || processAlive(m.captured(1).toLongLong())) continue;
        if (QFile::remove(dir.filePath(n))) ++removed;
    }
    return removed;
}

}  // namespace tarsel::privatefiles
