#include "viewer/datafault.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "shell/language.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace tarsel::viewer {

QString openFault(const db::Database& d) {
    if (filefault::Reason kind{}; filefault::notAFile(d.path(), &kind)) return filefault::text(kind);
    if (!QFileInfo::exists(d.path())) return filefault::text(filefault::Reason::NotFound);
    // The library's fault, already told by its kind, after the file.
    const QString prefix = QStringLiteral("Cannot open ") + d.path() + QStringLiteral(": ");
    return d.error().startsWith(prefix) ? d.error().mid(prefix.size()) : d.error();
}

QString lastFault(db::Database& d) {
    sqlite3* h = d.sql().getHandle();
    return filefault::databaseText(sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
}

QString recorderTableFault(db::Database& d, std::initializer_list<const char*> columns) {
    const QString table = QStringLiteral("data");
    if (!d.hasTable(table)) return d.error().isEmpty() ? tr_("DATAFAULTS", "14") : lastFault(d);
    const QStringList have = d.columns(table);
    if (have.isEmpty()) return lastFault(d);
    for (const char* col : columns)
        if (!have.contains(QLatin1String(col), Qt::CaseInsensitive)) return tr_("DATAFAULTS", "8").arg(QLatin1String(col));
    return {};
}

}  // namespace tarsel::viewer
