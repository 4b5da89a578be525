#include "platform/leftjournal.h"

#include "platform/folderlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::leftjournal {
namespace {

QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Whether this user may change the file and make and remove names in its
// folder (a rollback rewrites the file and removes the journal).
bool mayWrite(const QString& database) {
    const QString folder = QFileInfo(database).absolutePath();
    return ::access(native(database).constData(), R_OK | W_OK) == 0 &&
           ::access(native(folder).constData(), W_OK | X_OK) == 0;
}

// A plant folder lies directly under the data root's "data" folder.
bool inPlantFolder(const QString& database) {
    const QDir folder = QFileInfo(database).absoluteDir();
    return QFileInfo(folder.absolutePath()).dir().dirName().compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0;
}

}  // namespace

bool present(const QString& database) {
    struct stat st {};
    return ::stat(native(database + QStringLiteral("-journal")).constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           st.st_size > 0;
}

bool rollBack(const QString& database, int waitMs) {
    if (!present(database)) return true;
    if (!mayWrite(database)) return false;
    // A plant's files are rolled back as a writer changes them: with the
    // plant held exclusively, unless a read of this process holds it (no
    // writer can run meanwhile). The wait is the database's own: past it
    // the library's file lock still keeps the rollback safe.
    const QString folder = QFileInfo(database).absolutePath();
    std::optional<folderlock::WriteHold> hold;
    if (inPlantFolder(database) && folderlock::readersIn(folder) == 0 && !folderlock::writerIn(folder))
        hold.emplace(folder, waitMs);
    sqlite3* handle = nullptr;
    // Opening for writing and reading the schema rolls a hot journal back;
    // the library leaves the journal of a writer that holds the file.
    if (sqlite3_open_v2(native(database).constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(handle, waitMs);
        sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    sqlite3_close(handle);
    return !present(database);
}

}  // namespace tarsel::leftjournal
