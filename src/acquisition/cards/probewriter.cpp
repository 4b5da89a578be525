/*
 * Writes samples into one probe database without duplicates. Each add calls begin, which takes a
 * hold on the plant folder and opens a transaction on the first row; later rows reuse both. A row
 * is inserted only when its TableWrite lookup finds nothing, and each inserted row counts as
 * pending. flush commits, drops the transaction and the hold, and moves pending into committed, so
 * committed counts only rows that reached the file. The destructor flushes as well.
 */
#include "acquisition/cards/probewriter.h"

#include "platform/crashpoint.h"
#include "platform/plantfiles.h"

#include <QFileInfo>

namespace tarsel::cards {

const plantdb::TableWrite kWriteByPf{"data",
                                     {"date", "value", "PF"},
                                     "SELECT 1 FROM data WHERE PF = ?",
                                     "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                                     nullptr,
                                     plantdb::dataEnds()};
// A row counts as Present when its PF matches, or when the former PF matches with the same date.
const plantdb::TableWrite kWriteByPfOrFormer{"data",
                                             {"date", "value", "PF"},
                                             "SELECT 1 FROM data WHERE PF = ? OR (PF = ? AND date = ?)",
                                             "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                                             nullptr,
                                             plantdb::dataEnds()};
const plantdb::TableWrite kWriteByDate{"data",
                                       {"date", "value"},
                                       "SELECT 1 FROM data WHERE date = ?",
                                       "INSERT INTO data (date, value) VALUES (?, ?)",
                                       nullptr,
                                       plantdb::dataEnds()};

ProbeWriter::ProbeWriter(const QString& path) : db_(path) {}

ProbeWriter::~ProbeWriter() { flush(); }

bool ProbeWriter::begin() {
    // An open transaction is reused, so every row up to the next flush shares one commit.
    if (tx_) return true;
    if (!db_.ok()) return false;
    // A chunk reaches the views whole: the plant is held from its first row
    // to its commit (plantfiles.h), so no read has the file open meanwhile.
    hold_ = std::make_unique<plantfiles::FlushWrite>(QFileInfo(db_.path()).path());
    if (!hold_->held()) {
        error_ = hold_->error();
        hold_.reset();
        return false;
    }
    tx_ = std::make_unique<db::Transaction>(db_);
    // The hold is released together with the failed transaction, so the folder is not left held.
    if (!tx_->ok()) {
        tx_.reset();
        hold_.reset();
        error_ = plantdb::writeFault(db_);
        return false;
    }
    return true;
}

db::Database::Added ProbeWriter::count(db::Database::Added a) {
    // Present rows are not counted, so committed counts only new rows.
    if (a == db::Database::Added::Yes) ++pending_;
    if (a == db::Database::Added::Failed) error_ = plantdb::writeFault(db_);
    return a;
}

db::Database::Added ProbeWriter::add(const plantdb::TableWrite& write, db::Values key, db::Values row) {
    if (!begin()) return db::Database::Added::Failed;
    return count(db_.addIfAbsent(write.lookup, key, write.insert, row));
}

db::Database::Added ProbeWriter::addByPf(const QDateTime& date, float value, qint64 pf) {
    return add(kWriteByPf, {pf}, {db::formatDate(date), value, pf});
}

db::Database::Added ProbeWriter::addByPf(const QDateTime& date, float value, qint64 pf, qint64 formerPf) {
    const QString d = db::formatDate(date);
    return add(kWriteByPfOrFormer, {pf, formerPf, d}, {d, value, pf});
}

db::Database::Added ProbeWriter::addByDate(const QDateTime& date, float value) {
    const QString d = db::formatDate(date);
    return add(kWriteByDate, {d}, {d, value});
}

bool ProbeWriter::flush() {
    if (!tx_) return true;
    const bool ok = tx_->commit();
    // The transaction and hold are dropped whether or not the commit worked; the pending rows of a
    // failed commit never reach committed.
    tx_.reset();
    hold_.reset();
    if (ok) {
        committed_ += pending_;
    } else {
        error_ = plantdb::writeFault(db_);
    }
    const bool added = ok && pending_ > 0;
    pending_ = 0;
    if (added) crashPoint("cardcommit");  // test hook: this file's chunk committed, its own hold let go
    return ok;
}

}  // namespace tarsel::cards
