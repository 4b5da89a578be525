#include "viewer/datadeletion.h"

#include "platform/db.h"
#include "platform/dbfilelayer.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/plantfiles.h"
#include "shell/acquisition_lock.h"
#include "shell/language.h"
#include "viewer/datafault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <memory>
#include <optional>

namespace tarsel::viewer {

QDateTime wholeMinute(const QDateTime& dt) {
    if (!dt.isValid()) return dt;
    const QTime t = dt.time();
    return QDateTime(dt.date(), QTime(t.hour(), t.minute()), Qt::UTC);
}

std::vector<QString> probeFiles(const QString& plantFolder) {
    static const QRegularExpression kName(QStringLiteral("^probe[0-9]+\\.mdb$"),
                                          QRegularExpression::CaseInsensitiveOption);
    std::vector<QString> out;
    const QDir dir(plantFolder);
    // A link at a probe file's name is listed, to be refused by its open.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& fi : entries) {
        if (!(fi.isSymLink() || fi.isFile()) || !kName.match(fi.fileName()).hasMatch()) continue;
        out.push_back(fi.absoluteFilePath());
    }
    return out;
}

namespace {
DeleteResult refused(DeleteOutcome o, const QString& file, const QString& why) {
    DeleteResult r;
    r.outcome = o;
    r.file = file;
    r.error = why;
    return r;
}
// Why `path` can't be a plant's database: it is a link or has other hard
// links ("" when it is neither, or missing).
QString secondNameFault(const QString& path) {
    switch (dbfiles::nameFault(QFile::encodeName(path))) {
    case dbfiles::NameFault::Link: return filefault::text(filefault::Reason::DatabaseLink);
    case dbfiles::NameFault::HardLinked: return filefault::text(filefault::Reason::DatabaseHardLinked);
    default: return QString();
    }
}

// The most files one connection holds: the main one and ten attached.
constexpr size_t kFilesTogether = 11;

// Deletes the rows between `a` and `b` from every file of `paths` (checked
// and free a moment ago, the plant held) in one transaction across them.
DeleteResult deleteTogether(const std::vector<QString>& paths, const QString& a, const QString& b,
                            int busyTimeoutMs) {
    DeleteResult r;
    const auto name = [&](size_t i) { return QFileInfo(paths[i]).fileName(); };
    db::Database main(paths.front(), db::Database::ReadWrite);
    if (!main.ok()) return refused(DeleteOutcome::Failed, name(0), openFault(main));
    main.sql().setBusyTimeout(busyTimeoutMs);
    const auto schema = [](size_t i) { return i == 0 ? QStringLiteral("main") : QStringLiteral("f%1").arg(i); };
    for (size_t i = 1; i < paths.size(); ++i)
        if (!main.run(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema(i)).toUtf8().constData(),
                      {db::openName(paths[i])}))
            return refused(DeleteOutcome::Failed, name(i), lastFault(main));
    if (!main.exec(QStringLiteral("BEGIN EXCLUSIVE"))) return refused(DeleteOutcome::Failed, name(0), lastFault(main));
    const auto failOn = [&](size_t i) {
        DeleteResult bad = refused(DeleteOutcome::Failed, name(i), lastFault(main));
        main.exec(QStringLiteral("ROLLBACK"));
        return bad;
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        const QByteArray sql =
            QStringLiteral("DELETE FROM %1.data WHERE date >= ? AND date <= ?").arg(schema(i)).toUtf8();
        if (!main.run(sql.constData(), {a, b})) return failOn(i);
        r.deleted.emplace_back(name(i), main.sql().getChanges());
    }
    if (!main.exec(QStringLiteral("COMMIT"))) return failOn(0);
    return r;
}

}  // namespace

DeleteResult DeleteData(const QString& dataRoot, const QString& plant, const QDateTime& from, const QDateTime& to,
                        int busyTimeoutMs, const std::function<bool()>& keepWaiting) {
    DeleteResult r;
    const QString folder = plantFolder(dataRoot, plant);
    if (folder.isEmpty()) return refused(DeleteOutcome::Refused, QString(), tr_("DATAFAULTS", "1").arg(plant));
    // A folder on the way that can't be entered hides the plant: the run
    // failed for that folder's reason, no argument was wrong.
    if (const QString closed = plantFolderFault(plant, folder); !closed.isEmpty())
        return refused(DeleteOutcome::Failed, QString(), closed);
    if (!QFileInfo(folder).isDir()) return refused(DeleteOutcome::Refused, QString(), tr_("DATAFAULTS", "10").arg(plant));
    QDateTime lo = wholeMinute(from), hi = wholeMinute(to);
    if (!lo.isValid() || !hi.isValid()) return refused(DeleteOutcome::Refused, QString(), tr_("DATAFAULTS", "9"));
    if (hi < lo) std::swap(lo, hi);

    // A download of this data root may write the plant's files.
    if (acquisition::isRunningFor(plant))
        return refused(DeleteOutcome::Busy, QString(), acquisition::heldBy());
    std::optional<acquisition::Guard> lock;
    if (!acquisition::isRunning()) {
        lock.emplace(plant, QStringLiteral("data deletion"));
        if (!lock->held()) {
            if (const QString unusable = acquisition::unusableLockText(); !unusable.isEmpty())
                return refused(DeleteOutcome::LockUnusable, QString(), unusable);
            return refused(DeleteOutcome::Busy, QString(), acquisition::heldBy());
        }
    }

    // A deletion is a writer: the views of every program read the plant as
    // it stands before it or after it, never between two of its files. It
    // waits for their reads as a block's flush does.
    const plantfiles::FlushWrite hold(folder, keepWaiting, folderlock::WriterKind::Deletion);
    if (hold.stopped()) return refused(DeleteOutcome::Stopped, QString(), QString());
    if (!hold.held()) return refused(DeleteOutcome::Failed, QString(), hold.error());

    struct Open {
        QString name;
        std::unique_ptr<db::Database> db;
        bool begun = false;
    };
    // The plant's configuration has one name, as every file the deletion
    // opens: a plant whose files are reached by a second name is refused
    // whole, as its views and flushes refuse it.
    if (const QString why = secondNameFault(joinPath(folder, QStringLiteral("config.mdb"))); !why.isEmpty())
        return refused(DeleteOutcome::Failed, QStringLiteral("config.mdb"), why);

    std::vector<Open> files;
    // The reason is taken before the rollbacks, which leave faults of
    // their own (a full disk has already rolled its file back).
    auto failOn = [&](const Open& f, QString why) {
        for (Open& o : files)
            if (o.begun) o.db->exec(QStringLiteral("ROLLBACK"));
        return refused(DeleteOutcome::Failed, f.name, std::move(why));
    };
    // Open and lock every file before any row goes.
    for (const QString& path : probeFiles(folder)) {
        Open f{QFileInfo(path).fileName(), std::make_unique<db::Database>(path, db::Database::ReadWrite)};
        files.push_back(std::move(f));
        Open& o = files.back();
        if (!o.db->ok()) return failOn(o, openFault(*o.db));
        o.db->sql().setBusyTimeout(busyTimeoutMs);
        if (!o.db->exec(QStringLiteral("BEGIN EXCLUSIVE"))) return failOn(o, lastFault(*o.db));
        o.begun = true;
        // A file without the table (an interrupted copy leaves 0 bytes).
        if (QString why = recorderTableFault(*o.db, {"date"}); !why.isEmpty()) return failOn(o, why);
    }
    const QString a = db::formatDate(lo), b = db::formatDate(hi);
    // The files commit as one where the database library can attach them
    // all to one connection: its commit across files is all or nothing,
    // also for a run killed or a machine stopped inside it.
    if (files.size() > 1 && files.size() <= kFilesTogether) {
        std::vector<QString> paths;
        for (Open& o : files) {
            paths.push_back(o.db->path());
            o.db->exec(QStringLiteral("ROLLBACK"));
            o.begun = false;
            o.db.reset();
        }
        return deleteTogether(paths, a, b, busyTimeoutMs);
    }
    for (Open& o : files) {
        if (!o.db->run("DELETE FROM data WHERE date >= ? AND date <= ?", {a, b})) return failOn(o, lastFault(*o.db));
        r.deleted.emplace_back(o.name, o.db->sql().getChanges());
    }
    // Every file holds its exclusive lock: the commits need nothing more.
    int committed = 0;
    for (Open& o : files) {
        if (!o.db->exec(QStringLiteral("COMMIT"))) {
            DeleteResult bad = failOn(o, lastFault(*o.db));
            bad.committed = committed;
            return bad;
        }
        o.begun = false;
        ++committed;
    }
    return r;
}

QString deleteMessage(const DeleteResult& r) {
    // The designed lead-in, in every language.
    const QString lead = QStringLiteral("Error on DeleteData\n");
    switch (r.outcome) {
    case DeleteOutcome::Done:
    case DeleteOutcome::Stopped: return QString();
    case DeleteOutcome::Refused:
    case DeleteOutcome::LockUnusable: return lead + r.error;
    case DeleteOutcome::Busy: return lead + tr_("LOCK", "24").arg(r.error);
    case DeleteOutcome::Failed:
        // A fault of the plant folder names the folder itself.
        return lead + (r.file.isEmpty() ? r.error : filefault::named(r.file, r.error)) + QLatin1Char('\n') +
               (r.committed == 0 ? tr_("DATAFAULTS", "11") : tr_("DATAFAULTS", "12"));
    }
    return QString();
}

}  // namespace tarsel::viewer
