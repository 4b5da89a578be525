#include "shell/registry/plantremoval.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/currentplant.h"
#include "shell/plantlist.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::registry {
namespace {

QString errnoText(const QString& what, int err) {
    return what + QStringLiteral(": ") + filefault::systemText(err);
}

// Deletes every non-folder entry of the folder `path` and then the folder.
// A link in the folder's place is removed itself; no link is followed. ""
// when the folder is gone (or was missing), else what was left and why.
QString deleteFolder(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0)
        return errno == ENOENT ? QString() : errnoText(path, errno);
    if (S_ISLNK(st.st_mode))
        return ::unlink(native.constData()) == 0 || errno == ENOENT ? QString() : errnoText(path, errno);
    if (!S_ISDIR(st.st_mode)) return path + QStringLiteral(": not a folder");

    // Open the folder itself (never a link put in its place meanwhile) and
    // work on its entries relative to it.
    const int dfd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return errnoText(path, errno);
    const int listFd = ::dup(dfd);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        const int err = errno;
        if (listFd >= 0) ::close(listFd);
        ::close(dfd);
        return errnoText(path, err);
    }
    QString left;
    while (dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        struct stat est;
        if (::fstatat(dfd, name, &est, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT && left.isEmpty()) left = errnoText(QFile::decodeName(name), errno);
            continue;
        }
        if (S_ISDIR(est.st_mode)) {
            if (left.isEmpty()) left = QFile::decodeName(name) + QStringLiteral(": a folder inside the plant folder");
            continue;
        }
        if (::unlinkat(dfd, name, 0) != 0 && errno != ENOENT && left.isEmpty())
            left = errnoText(QFile::decodeName(name), errno);
    }
    ::closedir(dir);
    ::close(dfd);
    if (!left.isEmpty()) return left;
    if (::rmdir(native.constData()) != 0 && errno != ENOENT) return errnoText(path, errno);
    return QString();
}

}  // namespace

RemoveResult removePlant(const QString& key) {
    AppContext& c = ctx();
    const QString folder = plantFolder(c.gDataPath, key);
    if (folder.isEmpty()) return {RemoveOutcome::Refused, key};
    if (db::anyOpenUnder(folder)) return {RemoveOutcome::InUse, QString()};
    if (acquisition::isRunningFor(key)) return {RemoveOutcome::InUse, acquisition::heldBy()};
    // A run of another process on this data root may write any of its
    // plants: the deletion holds the data root's lock (a run of this
    // process for another plant is known not to touch this one).
    std::optional<acquisition::Guard> lock;
    if (!acquisition::isRunning()) {
        lock.emplace(key, QStringLiteral("plant deletion"));
        if (!lock->held()) {
            if (const QString unusable = acquisition::unusableLockText(); !unusable.isEmpty())
                return {RemoveOutcome::LockUnusable, unusable};
            return {RemoveOutcome::InUse, acquisition::heldBy()};
        }
    }

    // The data go first and the list entries after them: both files that
    // are written then must take the save before anything is deleted.
    PlantList list(c.gDataPath);
    if (const QString unread = ini::readProblem(list.file()); !unread.isEmpty())
        return {RemoveOutcome::Unreadable, unread};
    if (!ini::canSave(list.file())) return {RemoveOutcome::ListUnwritable, ini::lastErrorOr(list.file())};
    // default.ini is saved when it names the plant; one that can't be read
    // can't tell whether it does, and is refused, saying it can't be read
    // (a failed read is no "names another plant").
    const QString defaults = defaultIniPath();
    if (const QString unread = ini::readProblem(defaults); !unread.isEmpty())
        return {RemoveOutcome::Unreadable, unread};
    const bool current =
        ini::read(defaults, QStringLiteral("DEFAULT"), QStringLiteral("PLANT")).compare(key, Qt::CaseInsensitive) == 0;
    if (current && !ini::canSave(defaults)) return {RemoveOutcome::ListUnwritable, ini::lastErrorOr(defaults)};

    const QFileInfo there(folder);
    const bool hadFolder = there.exists() || there.isSymLink();
    const QString left = deleteFolder(folder);
    if (!left.isEmpty()) return {RemoveOutcome::FolderLeft, left};

    const PlantListResult r = list.removePlant(key);
    if (r == PlantListResult::NotFound && !hadFolder) return {RemoveOutcome::NotFound, key};
    if (r != PlantListResult::Done && r != PlantListResult::NotFound)
        return {RemoveOutcome::ListNotUpdated, ini::lastErrorOr(list.file())};

    currentplant::forget(key);
    // The default plant is cleared when it is this one as default.ini holds
    // it under the save's lock (another plant chosen meanwhile stays).
    const bool cleared = !QFileInfo::exists(defaults) ||
                         ini::update(defaults, [&](const ini::View& now, ini::Batch& changes) {
                             if (now.read(QStringLiteral("DEFAULT"), QStringLiteral("PLANT")).compare(key, Qt::CaseInsensitive) == 0)
                                 changes.set(QStringLiteral("DEFAULT"), QStringLiteral("PLANT"), QString());
                         });
    if (!cleared) return {RemoveOutcome::ListNotUpdated, ini::lastErrorOr(defaults)};
    return {RemoveOutcome::Removed, QString()};
}

}  // namespace tarsel::registry
