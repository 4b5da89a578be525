#include "acquisition/writecheck.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "shell/language.h"

#include <QStringList>
#include <sqlite3.h>

namespace tarsel::plantdb {

Result checkWrite(const QString& dataRoot, const QString& key, const FileRef& f, const TableWrite& write) {
    const Result file = readyToWrite(dataRoot, key, f, QString::fromLatin1(write.table));
    if (!file) return file;
    // Failing Result whose text names the path that readyToWrite returned.
    const auto unusable = [&](const QString& why) { return Result{false, filefault::named(file.path, why), {}}; };
    db::Database d(file.path);
    if (!d.ok()) return Result{false, writeFault(d), {}};
    // A file this user may not write opens for reading only.
    if (sqlite3_db_readonly(d.sql().getHandle(), "main") == 1)
        return unusable(filefault::text(filefault::Reason::DatabaseReadOnly));
    try {
        QStringList have;
        // An absent table gives no rows, so the first name in write.columns is then reported
        // missing.
        SQLite::Statement columns(d.sql(), "SELECT name FROM pragma_table_info(?)");
        columns.bind(1, write.table);
        while (columns.executeStep()) have << QString::fromStdString(columns.getColumn(0).getString());
        // SQLite matches column names without regard to ASCII case, so the comparison ignores case
        // too.
        for (const char* column : write.columns)
            if (!have.contains(QString::fromLatin1(column), Qt::CaseInsensitive))
                return unusable(tr_("DATAFAULTS", "8").arg(QString::fromLatin1(column)));
        // Preparing only compiles the statement. A missing table or column or bad SQL throws here
        // and is caught below. Null entries, such as an unset stored, are skipped.
        for (const char* sql : {write.lookup, write.insert, write.stored})
            if (sql) SQLite::Statement prepared(d.sql(), sql);
        for (const char* sql : write.touches) {
            // Each read is stepped to its end so SQLite visits those pages now, and a damaged page
            // throws before any row is written.
            SQLite::Statement read(d.sql(), sql);
            while (read.executeStep()) {
            }
        }
    } catch (const std::exception& e) {
        return Result{false, writeFault(file.path, e), {}};
    }
    return file;
}

QString writeFault(const QString& path, const std::exception& e) {
    // Only SQLite::Exception carries an extended error code. Any other exception is reported by
    // its what() text alone.
    const auto* library = dynamic_cast<const SQLite::Exception*>(&e);
    return filefault::named(path, library ? filefault::databaseText(library->getExtendedErrorCode(),
                                                                    QString::fromUtf8(e.what()))
                                          : QString::fromUtf8(e.what()));
}

QString writeFault(const db::Database& db) {
    // With no reason, the database's own error text is returned as is, without the file name.
    return db.reason().isEmpty() ? db.error() : filefault::named(db.path(), db.reason());
}

}  // namespace tarsel::plantdb
