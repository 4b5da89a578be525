#include "acquisition/cards/probewriter.h"

#include "platform/crashpoint.h"
#include "platform/plantfiles.h"

#include <QFileInfo>

namespace tarsel::cards {

ProbeWriter::ProbeWriter(const QString& path) : db_(path) {}

ProbeWriter::~ProbeWriter() { flush(); }

bool ProbeWriter::begin() {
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
    if (!tx_->ok()) {
        tx_.reset();
        hold_.reset();
        error_ = db_.error();
        return false;
    }
    return true;
}

db::Database::Added ProbeWriter::count(db::Database::Added a) {
    if (a == db::Database::Added::Yes) ++pending_;
    if (a == db::Database::Added::Failed) error_ = db_.error();
    return a;
}

db::Database::Added ProbeWriter::addByPf(const QDateTime& date, float value, qint64 pf) {
    if (!begin()) return db::Database::Added::Failed;
    return count(db_.addIfAbsent("SELECT 1 FROM data WHERE PF = ?", {pf},
                                 "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                                 {db::formatDate(date), value, pf}));
}

db::Database::Added ProbeWriter::addByPf(const QDateTime& date, float value, qint64 pf, qint64 formerPf) {
    if (!begin()) return db::Database::Added::Failed;
    const QString d = db::formatDate(date);
    return count(db_.addIfAbsent("SELECT 1 FROM data WHERE PF = ? OR (PF = ? AND date = ?)", {pf, formerPf, d},
                                 "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {d, value, pf}));
}

db::Database::Added ProbeWriter::addByDate(const QDateTime& date, float value) {
    if (!begin()) return db::Database::Added::Failed;
    const QString d = db::formatDate(date);
    return count(db_.addIfAbsent("SELECT 1 FROM data WHERE date = ?", {d},
                                 "INSERT INTO data (date, value) VALUES (?, ?)", {d, value}));
}

bool ProbeWriter::flush() {
    if (!tx_) return true;
    const bool ok = tx_->commit();
    tx_.reset();
    hold_.reset();
    if (ok) {
        committed_ += pending_;
    } else {
        error_ = db_.error();
    }
    const bool added = ok && pending_ > 0;
    pending_ = 0;
    if (added) crashPoint("cardcommit");  // test hook: this file's chunk committed, its own hold let go
    return ok;
}

}  // namespace tarsel::cards
