/*
 * Each PlantReader holds one read-only database. forEach prepares a statement, binds the values
 * from position 1, steps through the rows and resets the statement. texts collects first columns
 * through forEach, and canOpen opens a throwaway handle only to test the path.
 */
#include "viewer/viewerdb.h"

namespace tarsel::viewer {

PlantReader::PlantReader(const QString& path) : db_(path, db::Database::ReadOnly) {}

bool PlantReader::forEach(const char* sql, db::Values args, const std::function<bool(SQLite::Statement&)>& row) {
    // If the database failed to open or the statement fails to prepare, false is returned before
    // any callback runs.
    SQLite::Statement* st = db_.ok() ? db_.prepare(sql) : nullptr;
    if (!st) return false;
    int i = 1;
    for (const db::Value& v : args) v.bind(*st, i++);
    bool good = true;
    try {
        // An exception from a step or from the callback ends the loop and makes the result false.
        // A callback that returns false stops early, and that still counts as success.
        while (st->executeStep())
            if (!row(*st)) break;
    } catch (const std::exception&) {
        good = false;
    }
    // Done with the read: release the file's read lock at once.
    st->tryReset();
    return good;
}

QStringList PlantReader::texts(const char* sql, db::Values args) {
    QStringList out;
    forEach(sql, args, [&out](SQLite::Statement& st) {
        out << QString::fromStdString(st.getColumn(0).getString());
        return true;
    });
    return out;
}

bool PlantReader::canOpen(const QString& path) { return db::Database(path, db::Database::ReadOnly).ok(); }

}  // namespace tarsel::viewer
