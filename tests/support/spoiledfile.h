#pragma once
// A plant's data file that opens yet can't take a writer's rows, in the
// ways a writer's check before its first write must see: its `data` table
// without a column the writer writes, a database of another table, a file
// of garbage, a page of zeros where the rows go (the table's, its index on
// PF's, its index on date's: a file of the template's four pages). Each
// with what the writer tells: "<file>: <what is wrong>".
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace tarsel::test {

struct SpoiledFile {
    std::string kind;                                 // for the test's trace
    std::function<void(const QString& path)> spoil;  // an existing file of four pages
    QString told;
};

// The ways for the file `path`'s name, `column` the column left out.
std::vector<SpoiledFile> spoiledFiles(const QString& fileName, const QString& column);

// Page `page` (from 1) of the database file `path` written as zeros.
void zeroPage(const QString& path, int page);

}  // namespace tarsel::test
