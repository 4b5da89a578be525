#pragma once
// Reading a plant's databases for the viewer: every file is opened
// read-only for one read and closed when the read is done; statements run
// forward-only with every value bound. A read never stays open while
// events run (the row callback must not let them run), so a download in the
// same process can write the same file between two reads.
#include "platform/db.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace tarsel::viewer {

class PlantReader {
public:
    explicit PlantReader(const QString& path);

    bool ok() const { return db_.ok(); }
    const QString& error() const { return db_.error(); }

    // Runs `sql` with `args` bound and calls `row` for each row in order
    // until it returns false. False (and error()) when the statement fails.
    bool forEach(const char* sql, db::Values args, const std::function<bool(SQLite::Statement&)>& row);
    // The first column of each row as text.
    QStringList texts(const char* sql, db::Values args = {});
    // Whether `table` exists; its columns in order (names to check a query
    // against before it is run).
    bool hasTable(const QString& table) { return db_.hasTable(table); }
    QStringList columns(const QString& table) { return db_.columns(table); }

    // Whether `path` opens as a database at all.
    static bool canOpen(const QString& path);

private:
    db::Database db_;
};

}  // namespace tarsel::viewer
