#pragma once
// The check every writer of a plant's data (a block's flush, a card
// import's chunk, an NT download's batch, an NT text import) makes on each
// file it will write before it writes the first: the file made ready
// (readyToWrite) and writable by this user, its table holding every
// column the write names, every statement the write runs prepared there,
// and the pages each new row changes read once (the ends of the table and
// of its indexes, where rows are added). A file that opens but can't take
// the rows (a table without a column, a database of another table, a
// damaged page on the way, a file this user may not write) stops the
// write before any file has changed. Every text names the file and says
// what is wrong in the user's language.
#include "acquisition/plant_databases.h"

#include <exception>
#include <vector>

namespace tarsel::db {
class Database;
}

namespace tarsel::plantdb {

// What a writer runs on one table of a plant file: "look the key up, add
// when absent", row by row. Every text is the program's own (no name from
// a file or from data).
struct TableWrite {
    const char* table = nullptr;
    std::vector<const char*> columns;  // every column its statements name
    const char* lookup = nullptr;      // one row's key looked up
    const char* insert = nullptr;      // one row added
    // The keys stored in a range of the first key column, which the look
    // before a block's flush reads (none: the writer does not look).
    const char* stored = nullptr;
    std::vector<const char*> touches;  // reads of the pages a new row changes
};

// The ends of a `data` table and of its indexes on PF and date.
inline std::vector<const char*> dataEnds() {
    return {"SELECT max(rowid) FROM data", "SELECT max(PF) FROM data", "SELECT max(date) FROM data"};
}

// The file ready for `write`: ensured as readyToWrite does, then checked
// as above. The error is "<file>: <what is wrong>".
Result checkWrite(const QString& dataRoot, const QString& key, const FileRef& f, const TableWrite& write);

// A fault met inside a write of `path`: "<file>: <what is wrong>".
QString writeFault(const QString& path, const std::exception& e);
// The last fault of `db` the same way (its own text when it names none).
QString writeFault(const db::Database& db);

}  // namespace tarsel::plantdb
