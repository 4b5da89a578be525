#include "platform/linkrule.h"

#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::linkrule {
namespace {

// As many links as the system follows on one path.
constexpr int kMaxLinks = 40;

std::optional<struct stat> statOf(const QString& path, bool follow) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) return std::nullopt;
    return st;
}

QString linkText(const QString& link) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
    return n > 0 ? QFile::decodeName(QByteArray(buf, int(n))) : QString();
}

// The owner of what the link `link` (reading `text`, in the folder
// `folder`) leads to: of its end, or of the folder a missing end would be
// made in. None when neither is there (the write fails at it anyway).
std::optional<uid_t> ownerOfEnd(const QString& link, const QString& folder, const QString& text) {
    if (const auto end = statOf(link, true)) return end->st_uid;
    const QString to = text.startsWith(QLatin1Char('/')) ? text : folder + QLatin1Char('/') + text;
    if (const auto made = statOf(QFileInfo(to).path(), true)) return made->st_uid;
    return std::nullopt;
}

}  // namespace

QString refusal(const QString& path) {
    if (path.isEmpty()) return {};
    const uid_t me = ::geteuid();
    // Walked a name at a time as the system walks it, each link replaced
    // by what it reads.
    QStringList todo = QFileInfo(path).absoluteFilePath().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString done;  // the folders walked so far ("" for the root)
    for (int links = 0; !todo.isEmpty();) {
        const QString part = todo.takeFirst();
        if (part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) {
            done.truncate(qMax<qsizetype>(0, done.lastIndexOf(QLatin1Char('/'))));
            continue;
        }
        const QString here = done + QLatin1Char('/') + part;
        const auto st = statOf(here, false);
        if (!st) return {};  // nothing further on the way is there
        if (!S_ISLNK(st->st_mode)) {
            done = here;
            continue;
        }
        if (++links > kMaxLinks) return {};
        const QString text = linkText(here);
        if (text.isEmpty()) return {};
        const uid_t owner = st->st_uid;
        if (owner != 0 && owner != me) {
            const auto end = ownerOfEnd(here, done, text);
            if (end && *end != owner)
                return filefault::naming(filefault::Reason::ForeignLink, QDir::toNativeSeparators(here))
                    .replace(QStringLiteral("/*owner*/"), filefault::userName(owner));
        }
        if (text.startsWith(QLatin1Char('/'))) done.clear();
        todo = text.split(QLatin1Char('/'), Qt::SkipEmptyParts) + todo;
    }
    return {};
}

}  // namespace tarsel::linkrule
