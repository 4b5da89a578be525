/*
 * Builds the ways to spoil a plant's data file, each with its spoiling step and the message the
 * writer is expected to give. The three damaged-page cases call zeroPage, which overwrites one
 * whole page of a file that must have exactly four pages.
 */
#include "support/spoiledfile.h"

#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

namespace tarsel::test {

void zeroPage(const QString& path, int page) {
    int size = 0;
    {
        // The database is opened in an inner scope so it is closed before the raw write, and the
        // page size is read from the file rather than assumed.
        SQLite::Database db(path.toStdString());
        size = db.execAndGet("PRAGMA page_size").getInt();
        ASSERT_EQ(db.execAndGet("PRAGMA page_count").getInt(), 4) << "not a file of the template's four pages";
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Pages count from 1: with a page size of 4096, page 3 starts at byte 8192.
    ASSERT_TRUE(f.seek(qint64(page - 1) * size));
    ASSERT_EQ(f.write(QByteArray(size, '\0')), size);
}

std::vector<SpoiledFile> spoiledFiles(const QString& fileName, const QString& column) {
    const QString damaged = fileName + ": the database file is damaged";
    std::vector<SpoiledFile> out{
        {"no column " + column.toStdString(),
         [column](const QString& path) {
             SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
             db.exec(("ALTER TABLE data RENAME COLUMN " + column + " TO spoiled").toStdString());
         },
         fileName + ": no column " + column},
        {"another table",
         [](const QString& path) {
             // The old file is removed first, so the new database holds only a samples table and
             // no table data.
             QFile::remove(path);
             SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
             db.exec("CREATE TABLE samples (date TEXT, value REAL, PF INTEGER)");
         },
         fileName + ": no table data"},
        {"garbage",
         [](const QString& path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // Truncating and writing 8192 bytes of 'x' leaves a file with no database header at
             // all.
             f.write(QByteArray(8192, 'x'));
         },
         fileName + ": not a database file"},
    };
    // Pages 2, 3 and 4 each give one case, and all three expect the same damaged message.
    for (int page : {2, 3, 4})
        out.push_back({"a page of zeros: page " + std::to_string(page), [page](const QString& path) { zeroPage(path, page); },
                       damaged});
    return out;
}

}  // namespace tarsel::test
