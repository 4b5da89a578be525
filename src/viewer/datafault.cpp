/*
 * Turns database and folder failures into the fault text a box shows after a file's name.
 * openFault and lastFault name the fault by its kind through filefault, and recorderTableFault
 * checks table "data" and its columns before a statement meets them. closedFolder walks a path
 * from the top down to the first folder this process may not enter, and plantFolderFault puts that
 * inside the plant's message.
 */
#include "viewer/datafault.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "shell/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tarsel::viewer {

QString openFault(const db::Database& d) {
    // The library's fault, already told by its kind, or the database
    // layer's refusal (a second name, a journal), after the file.
    const QString prefix = QStringLiteral("Cannot open ") + d.path() + QStringLiteral(": ");
    // The database layer's own message for this path carries the fault after this prefix; only
    // that tail is kept, so the box doesn't name the path twice.
    if (d.error().startsWith(prefix)) return d.error().mid(prefix.size());
    if (filefault::Reason kind{}; filefault::notAFile(d.path(), &kind)) return filefault::text(kind);
    if (!QFileInfo::exists(d.path())) return filefault::text(filefault::Reason::NotFound);
    return d.error();
}

QString lastFault(db::Database& d) {
    sqlite3* h = d.sql().getHandle();
    return filefault::databaseText(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

QString recorderTableFault(db::Database& d, std::initializer_list<const char*> columns) {
    const QString table = QStringLiteral("data");
    // No table and no error means the table is really absent; an error means the schema itself
    // could not be read, so the library's fault is told instead.
    if (!d.hasTable(table)) return d.error().isEmpty() ? tr_("DATAFAULTS", "14") : lastFault(d);
    const QStringList have = d.columns(table);
    // A table that reports no columns means the column query failed, not that the table is empty.
    if (have.isEmpty()) return lastFault(d);
    for (const char* col : columns)
        if (!have.contains(QLatin1String(col), Qt::CaseInsensitive)) return tr_("DATAFAULTS", "8").arg(QLatin1String(col));
    return {};
}

QString closedFolder(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString whole = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // From the top down: the first refusal is the folder's own.
    for (qsizetype at = whole.indexOf(QLatin1Char('/'), 1); ; at = whole.indexOf(QLatin1Char('/'), at + 1)) {
        const QString folder = at < 0 ? whole : whole.left(at);
        // X_OK with AT_EACCESS tests the right to enter the folder with the effective ids, the
        // ones this process's opens use.
        if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), X_OK, AT_EACCESS) != 0) {
            const int err = errno;
            // A missing folder refuses nothing: its files are then simply missing, which other
            // checks tell.
            if (err == ENOENT) return QString();
            return QDir::toNativeSeparators(folder) + QStringLiteral(": ") + filefault::systemText(err);
        }
        if (at < 0) return QString();
    }
}

QString plantFolderFault(const QString& plant, const QString& folder) {
    const QString why = closedFolder(folder);
    return why.isEmpty() ? QString() : tr_("DATAFAULTS", "15").arg(plant, why);
}

}  // namespace tarsel::viewer
