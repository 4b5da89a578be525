#pragma once
// The files one block's flush writes, as one table: for each, the file,
// what the write runs on its table and the rows the file takes, in the
// order the flush writes them: config.mdb (its four tables), alarms.mdb,
// system.mdb, the Network1 device files, probe0..7, digit0..10. Every
// file is listed, rows or not (the flush makes each one from its
// template). The look before the flush (is every row stored already?),
// the check before its first write and the write walk this one table.
#include "acquisition/decoder/blockrows.h"
#include "acquisition/writecheck.h"

#include <SQLiteCpp/Statement.h>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace tarsel::decoder {

// A key as the look compares a row's with the keys stored: its fields in
// order, each with its type, so the number 5 and the text "5" differ.
class KeyText {
public:
    // The column of the stored keys the fields stand for, where each
    // column is a key alone (BlockFile::keyPerColumn).
    KeyText& column(int c);
    KeyText& add(qint64 v);
    KeyText& add(const std::string& text);
    KeyText& add(const QString& text) { return add(text.toStdString()); }
    // A stored value as the statement gives it: a number or a text (any
    // other kind matches no row's key).
    KeyText& add(const SQLite::Column& value);
    std::string take() { return std::move(s_); }

private:
    std::string s_;
};

struct BlockFile {
    plantdb::FileRef file;
    const plantdb::TableWrite* write = nullptr;
    // The step a failure names: its label and the probe, input or file number.
    QString step;
    int stepIndex = 0;
    int RowCounts::*counter = nullptr;  // where the rows added are counted
    size_t rows = 0;                    // rows the file takes
    // The values of the lookup and of the insert of row i.
    std::function<void(SQLite::Statement&, size_t i)> bindKey;
    std::function<void(SQLite::Statement&, size_t i)> bindRow;
    // Row i's key as storedKeys reads it back; the range of write->stored
    // that holds every row's key.
    std::function<std::string(size_t i)> key;
    std::function<void(SQLite::Statement&)> bindRange;
    // Each column of write->stored is a key alone (system.mdb: a power row
    // is looked up by its date, the others by PF); else all are one key.
    bool keyPerColumn = false;
};

// The table of the block's files for `rows` (which it points into: keep
// them while it is used).
std::vector<BlockFile> blockFiles(const PendingRows& rows);

// The keys of the current row of `stored` (a BlockFile's write->stored).
void storedKeys(SQLite::Statement& stored, bool keyPerColumn, std::unordered_set<std::string>& out);

}  // namespace tarsel::decoder
