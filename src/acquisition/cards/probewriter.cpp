#include "acquisition/cards/probewriter.h"

namespace tarsel::cards {

ProbeWriter::ProbeWriter(const QString& path) : db_(path) {}

ProbeWriter::~ProbeWriter() { flush(); }

bool ProbeWriter::begin() {
    if (tx_) return true;
    if (!db_.ok()) return false;
    tx_ = std::make_unique<db::Transaction>(db_);
    if (!tx_->ok()) {
        tx_.reset();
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
    if (ok) {
        committed_ += pending_;
    } else {
        error_ = db_.error();
    }
    pending_ = 0;
    return ok;
}

}  // namespace tarsel::cards
