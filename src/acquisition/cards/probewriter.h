#pragma once
// Adds the samples of a card import to one probe file (probe<n>.mdb, table
// data) with the "look the key up, add when absent" rule. Rows are written
// in chunks, each one transaction: the importer flushes before it lets the
// window's events run, so no transaction spans a cooperative wait. From a
// chunk's first row to its commit the writer holds the plant folder for
// the views (platform/plantfiles.h); several writers of one plant share
// the hold.
#include "acquisition/writecheck.h"
#include "platform/db.h"

#include <QDateTime>
#include <QString>
#include <memory>

namespace tarsel::plantfiles {
class FlushWrite;
}

namespace tarsel::cards {

// What the writer runs on a probe file, by the way it looks rows up (the
// add that a writer uses): the check before an import's first write
// prepares it on every probe file (writecheck.h).
extern const plantdb::TableWrite kWriteByPf;        // addByPf(date, value, pf)
extern const plantdb::TableWrite kWriteByPfOrFormer;  // addByPf(date, value, pf, formerPf)
extern const plantdb::TableWrite kWriteByDate;      // addByDate

class ProbeWriter {
public:
    // Opens an existing probe file.
    explicit ProbeWriter(const QString& path);
    ~ProbeWriter();
    ProbeWriter(const ProbeWriter&) = delete;
    ProbeWriter& operator=(const ProbeWriter&) = delete;

    bool ok() const { return db_.ok() && error_.isEmpty(); }
    // Why the file failed: "<file>: <what is wrong>" where the fault is the
    // database's.
    QString error() const { return error_.isEmpty() ? plantdb::writeFault(db_) : error_; }

    // Adds (date, value, PF) unless a row with that PF exists.
    db::Database::Added addByPf(const QDateTime& date, float value, qint64 pf);
    // The same, and also not when a row of that date holds `formerPf`: the
    // key an earlier version of the program gave the same sample.
    db::Database::Added addByPf(const QDateTime& date, float value, qint64 pf, qint64 formerPf);
    // Adds (date, value) unless a row with that date exists; PF keeps the
    // column's default.
    db::Database::Added addByDate(const QDateTime& date, float value);

    // Commits the open chunk. False when the commit failed: the rows of the
    // chunk are not stored (earlier chunks stay).
    bool flush();
    // Rows added and committed so far.
    int committed() const { return committed_; }
    // Rows added in the open chunk.
    int pending() const { return pending_; }

private:
    bool begin();
    db::Database::Added count(db::Database::Added a);
    db::Database::Added add(const plantdb::TableWrite& write, db::Values key, db::Values row);

    db::Database db_;
    std::unique_ptr<plantfiles::FlushWrite> hold_;  // declared before tx_: let go after the commit
    std::unique_ptr<db::Transaction> tx_;
    QString error_;
    int pending_ = 0;
    int committed_ = 0;
};

}  // namespace tarsel::cards
