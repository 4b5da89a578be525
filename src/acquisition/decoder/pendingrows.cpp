#include "acquisition/decoder/pendingrows.h"

#include "acquisition/decoder/blockfiles.h"
#include "acquisition/plant_databases.h"
#include "acquisition/writecheck.h"
#include "platform/crashpoint.h"
#include "platform/db.h"
#include "platform/paintturns.h"
#include "platform/plantfiles.h"
#include "shell/language.h"

#include <QFileInfo>
#include <algorithm>
#include <unordered_set>

namespace tarsel::decoder {

namespace {

// Error numbers of the failure report.
constexpr int kErrFileNotFound = 53;
constexpr int kErrCannotOpen = 3051;

class Flusher {
public:
    Flusher(const QString& dataRoot, const QString& key, FlushFailure& failure)
        : dataRoot_(dataRoot), key_(key), failure_(failure) {}

    // Whether a row of `f` is not in its file yet, or the file is missing
    // (the flush would make it from its template: a write too). Reads
    // only, and holds nothing: one statement reads the keys stored in the
    // range of the rows' keys. A file that can't be read counts as
    // needing the write.
    bool anyMissing(const BlockFile& f) {
        const plantdb::Result path = plantdb::filePath(dataRoot_, key_, f.file);
        if (!path || !QFileInfo(path.path).isFile()) return true;
        if (f.rows == 0) return false;
        std::unordered_set<std::string> stored;
        try {
            db::Database db(path.path, db::Database::ReadOnly);
            SQLite::Statement* keys = db.ok() ? db.prepare(f.write->stored) : nullptr;
            if (!keys) return true;
            f.bindRange(*keys);
            while (keys->executeStep()) {
                storedKeys(*keys, f.keyPerColumn, stored);
                paints_.step();
            }
            keys->reset();
        } catch (const std::exception&) {
            return true;
        }
        for (size_t i = 0; i < f.rows; ++i)
            if (!stored.count(f.key(i))) return true;
        paints_.turnIfDue();
        return false;
    }

    // Checks a file the flush will write before any is written.
    bool check(const BlockFile& f) {
        if (f.rows == 0) return true;  // only made from its template
        step_ = f.step;
        stepIndex_ = f.stepIndex;
        const plantdb::Result ready = plantdb::checkWrite(dataRoot_, key_, f.file, *f.write);
        paints_.turnIfDue();
        return ready || fail(kErrCannotOpen, ready.error);
    }

    // Ensures one file and writes its rows in one transaction, each looked
    // up first and added when absent.
    bool write(const BlockFile& f, RowCounts& counts) {
        step_ = f.step;
        stepIndex_ = f.stepIndex;
        const plantdb::Result ensured = plantdb::ensureFile(dataRoot_, key_, f.file);
        if (!ensured) return fail(kErrFileNotFound, ensured.error);
        paints_.turnIfDue();  // a template copied
        if (f.rows == 0) return true;

        db::Database db(ensured.path);
        if (!db.ok()) return fail(kErrCannotOpen, plantdb::writeFault(db));
        int added = 0;
        try {
            db::Transaction tx(db);
            if (!tx.ok()) return fail(kErrCannotOpen, plantdb::writeFault(db));
            SQLite::Statement* lookup = db.prepare(f.write->lookup);
            SQLite::Statement* insert = lookup ? db.prepare(f.write->insert) : nullptr;
            if (!lookup || !insert) return fail(kErrCannotOpen, plantdb::writeFault(db));
            for (size_t i = 0; i < f.rows; ++i) {
                paints_.step();
                lookup->reset();
                f.bindKey(*lookup, i);
                if (lookup->executeStep()) continue;  // present: never updated
                insert->reset();
                f.bindRow(*insert, i);
                insert->exec();
                ++added;
            }
            lookup->reset();
            insert->reset();
            if (added > 0) crashPoint("precommit");  // test hook: killed inside a transaction
            if (!tx.commit()) return fail(kErrCannotOpen, plantdb::writeFault(db));
            if (added > 0) crashPoint("commit");
        } catch (const SQLite::Exception& e) {
            return fail(e.getErrorCode(), plantdb::writeFault(db.path(), e));
        } catch (const std::exception& e) {
            return fail(kErrCannotOpen, plantdb::writeFault(db.path(), e));
        }
        counts.*f.counter += added;
        paints_.turnIfDue();
        return true;
    }

    bool fail(int number, const QString& description) {
        failure_ = FlushFailure{number, description, step_, stepIndex_};
        return false;
    }
    // A failure of the step `step`, before any file's.
    bool failAt(const QString& step, int number, const QString& description) {
        failure_ = FlushFailure{number, description, step, 0};
        return false;
    }

private:
    QString dataRoot_;
    QString key_;
    FlushFailure& failure_;
    // The window repaints between the flush's files and between its rows
    // (paints only: nothing else runs inside the flush).
    PaintTurns paints_;
    QString step_ = QStringLiteral("Adding config");
    int stepIndex_ = 0;
};

}  // namespace

bool flushRows(const QString& dataRoot, const QString& key, const PendingRows& rows,
               RowCounts& added, FlushFailure& failure, const std::function<bool()>& keepWaiting) {
    Flusher f(dataRoot, key, failure);
    // A failure before the first write names its own step, not the first
    // file's.
    const plantdb::Result folder = plantdb::ensurePlantFolder(dataRoot, key);
    if (!folder) return f.failAt(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("319")), kErrFileNotFound, folder.error);
    const std::vector<BlockFile> files = blockFiles(rows);
    // A block whose rows are all stored already (the block being written
    // is read again by every download) writes nothing: it holds nothing and
    // overtakes no read.
    if (std::none_of(files.begin(), files.end(), [&f](const BlockFile& file) { return f.anyMissing(file); }))
        return true;
    // The block's rows reach the views as one: the plant is held from the
    // first write to the last commit (plantfiles.h), and no events but
    // paints run meanwhile, so no view of this program starts inside the
    // flush. Every file it will write is checked before the first write.
    const plantfiles::FlushWrite hold(folder.path, keepWaiting);
    if (hold.stopped()) {
        failure.stopped = true;
        return false;
    }
    if (!hold.held())
        return f.failAt(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("320")), kErrCannotOpen, hold.error());
    for (const BlockFile& file : files)
        if (!f.check(file)) return false;
    // Every file's rows, in the order of the files; false at the first
    // failure (the files before it are committed).
    for (const BlockFile& file : files)
        if (!f.write(file, added)) return false;
    return true;
}

}  // namespace tarsel::decoder
