#include "platform/db.h"

#include "platform/crashpoint.h"
#include "platform/dbfilelayer.h"
#include "platform/leftjournal.h"
#include "platform/newfile.h"
#include "platform/filefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::db {

namespace {

// ---- open-file registry ----------------------------------------------
struct Registry {
    std::mutex lock;
    std::map<QString, int> open;  // canonical path -> open count
};

Registry& registry() {
    static Registry r;
    return r;
}

// The canonical form of a path; for a missing one, its clean absolute form.
QString canonicalOf(const QString& path) {
    if (path.isEmpty()) return {};
    QFileInfo fi(path);
    QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

void registerOpen(const QString& key) {
    std::lock_guard g(registry().lock);
    ++registry().open[key];
}

void unregisterOpen(const QString& key) {
    std::lock_guard g(registry().lock);
    auto it = registry().open.find(key);
    if (it != registry().open.end() && --it->second <= 0) registry().open.erase(it);
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

std::string nativeName(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

QString openName(const QString& path) {
    const QFileInfo fi(path);
    const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? fi.absoluteFilePath() : folder + QLatin1Char('/') + fi.fileName();
}

int removeCopyLeftovers(const QString& dir) {
    static const QRegularExpression kLeft(QStringLiteral("^\\.copy-([0-9]{1,10})-[0-9a-f]{16}\\.tmp$"));
    const QDir d(dir);
    int removed = 0;
    for (const QString& n : d.entryList({QStringLiteral(".copy-*.tmp")}, QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = kLeft.match(n);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid > 0 && (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        if (QFile::remove(d.filePath(n))) ++removed;
    }
    return removed;
}

namespace {

// "<lead-in naming the file>: <reason>" of a failed copy, in the user's
// language.
QString copyFault(filefault::Reason leadIn, const QString& path, const QString& why) {
    return filefault::naming(leadIn, path) + QStringLiteral(": ") + why;
}

// Writes a copy of `from` into `out`, a new file made for `to` by the one
// maker (nothing of it is left when it is not put in place: a run stopped
// by SIGTERM or SIGINT leaves nothing either). A failed write names `to`
// and keeps the system's reason (a full disk says so).
bool writeTempCopy(const QString& from, const QString& to, newfile::NewFile& out, QString* error) {
    const QString dir = QFileInfo(to).absolutePath();
    QFile in(from);
    // The reason is the system's (a missing template says so), never the
    // "Unknown error" of a file that was not opened.
    QString why;
    filefault::Reason kind{};
    if (!QFileInfo::exists(from)) why = filefault::systemText(ENOENT);
    else if (filefault::notAFile(from, &kind)) why = filefault::text(kind);
    else if (!in.open(QIODevice::ReadOnly)) why = filefault::systemText(in.errorString());
    if (!why.isEmpty()) {
        setError(error, copyFault(filefault::Reason::CannotRead, from, why));
        return false;
    }
    if (!QFileInfo(dir).isDir()) {
        setError(error, filefault::naming(filefault::Reason::FolderNotFound, dir));
        return false;
    }
    // Copies an earlier version left under names of their own.
    removeCopyLeftovers(dir);
    if (!out.make(to)) {
        setError(error, copyFault(filefault::Reason::CannotWrite, to, out.error()));
        return false;
    }
    QString failed;  // the message, naming the file that failed
    while (failed.isEmpty() && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            failed = copyFault(filefault::Reason::CannotRead, from, filefault::systemText(in.errorString()));
            break;
        }
        if (out.device()->write(chunk) != chunk.size())
            failed = copyFault(filefault::Reason::CannotWrite, to, filefault::systemText(out.writeFailure()));
    }
    if (failed.isEmpty() && !out.sync()) failed = copyFault(filefault::Reason::CannotWrite, to, out.error());
    if (!failed.isEmpty()) {
        setError(error, failed);
        out.discard();
        return false;
    }
    crashPoint("templatecopy");
    return true;
}

}  // namespace

// ---- Value -----------------------------------------------------------
Value::Value(float v) : kind_(Real), d_(singleToDouble(v)) {}

void Value::bind(SQLite::Statement& st, int index) const {
    switch (kind_) {
    case Null: st.bind(index); break;
    case Int: st.bind(index, static_cast<int64_t>(i_)); break;
    case Real: st.bind(index, d_); break;
    case Text: st.bind(index, s_); break;
    }
}

// ---- Database --------------------------------------------------------
namespace {
// Binds `args` to the statement's parameters, which must match in number.
void bindAll(SQLite::Statement& st, Values args) {
    if (static_cast<int>(args.size()) != st.getBindParameterCount())
        throw std::runtime_error("wrong number of values for the statement");
    int i = 1;
    for (const Value& v : args) v.bind(st, i++);
}
// The library's fault told by its kind in the user's language (its own
// text for a kind without one).
QString libraryFault(const SQLite::Exception& e) {
    return filefault::databaseText(e.getExtendedErrorCode(), QString::fromUtf8(e.what()));
}
}  // namespace

Database::Database(const QString& path, Mode mode) : path_(path) {
    // Every database file has one name: the library keys a file's journal
    // and its recovery to the name it was opened by, so a file reached by a
    // second name (a link, another hard link) could be read half-written
    // as whole, or have another file's journal played into it.
    struct stat st {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        error_ = QStringLiteral("Database file not found: %1").arg(path);
        return;
    }
    const auto refuse = [&](const QString& why) {
        reason_ = why;
        error_ = QStringLiteral("Cannot open %1: %2").arg(path, why);
    };
    if (S_ISLNK(st.st_mode)) {
        refuse(filefault::text(filefault::Reason::DatabaseLink));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        error_ = QStringLiteral("Not a database file: %1").arg(path);
        return;
    }
    if (st.st_nlink > 1) {
        refuse(filefault::text(filefault::Reason::DatabaseHardLinked));
        return;
    }
    dbfiles::install();
    // Opened through its folder's resolved path and never through a link:
    // a name swapped for a link after the look above is refused by the
    // library's open.
    const QString opened = openName(path);
    // A journal a writer left when it ended inside a commit is settled
    // before the library can play it into the file (leftjournal.h).
    if (const leftjournal::Outcome left = leftjournal::settle(opened, mode == ReadWrite, kBusyTimeoutMs); left.refused) {
        refuse(left.reason);
        return;
    }
    try {
        // Never OPEN_CREATE: a missing file is an error, not a new database.
        // No per-connection mutex: the program has one thread, so the lock
        // sqlite would take around every step and every column read only
        // costs time (a tenth of reading a year of samples).
        const int flags = (mode == ReadOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE) | SQLite::OPEN_NOMUTEX |
                          SQLite::OPEN_NOFOLLOW;
        const std::string name = nativeName(opened);
        auto db = std::make_unique<SQLite::Database>(name.c_str(), flags, kBusyTimeoutMs,
                                                     mode == ReadOnly ? dbfiles::readOnlyLayer() : nullptr);
        db->execAndGet("PRAGMA schema_version");  // a file that is no database fails here
        db_ = std::move(db);
    } catch (const SQLite::Exception& e) {
        refuse(libraryFault(e));
        return;
    } catch (const std::exception& e) {
        refuse(QString::fromUtf8(e.what()));
        return;
    }
    registered_ = canonicalOf(path);
    registerOpen(registered_);
}

Database::~Database() {
    cache_.clear();
    db_.reset();
    if (!registered_.isEmpty()) unregisterOpen(registered_);
}

bool Database::fail(const char* what, const std::exception& e) {
    const auto* library = dynamic_cast<const SQLite::Exception*>(&e);
    reason_ = library ? libraryFault(*library) : QString::fromUtf8(e.what());
    error_ = QStringLiteral("%1: %2 (%3)").arg(QString::fromUtf8(what), reason_, path_);
    return false;
}

bool Database::exec(const QString& sql) {
    if (!ok()) return false;
    try {
        db_->exec(sql.toStdString());
        return true;
    } catch (const std::exception& e) {
        return fail("exec", e);
    }
}

QStringList Database::texts(const char* query, Values args) {
    QStringList out;
    SQLite::Statement* st = prepare(query);
    if (!st) return out;
    try {
        bindAll(*st, args);
        while (st->executeStep()) out << QString::fromStdString(st->getColumn(0).getString());
        st->reset();
    } catch (const std::exception& e) {
        st->tryReset();
        fail(query, e);
    }
    return out;
}

QStringList Database::tables() {
    return texts("SELECT name FROM sqlite_master WHERE type = 'table' "
                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
}

QStringList Database::columns(const QString& table) {
    return texts("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table});
}

bool Database::hasTable(const QString& table) {
    return exists("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                  {table})
        .value_or(false);
}

SQLite::Statement* Database::prepare(const char* sql) {
    if (!ok()) return nullptr;
    try {
        auto it = cache_.find(sql);
        if (it != cache_.end()) {
            it->second->tryReset();
            it->second->clearBindings();
            return it->second.get();
        }
        auto st = std::make_unique<SQLite::Statement>(*db_, sql);
        return cache_.emplace(sql, std::move(st)).first->second.get();
    } catch (const std::exception& e) {
        fail(sql, e);
        return nullptr;
    }
}

bool Database::run(const char* sql, Values args) {
    SQLite::Statement* st = prepare(sql);
    if (!st) return false;
    try {
        bindAll(*st, args);
        st->exec();
        st->reset();
        return true;
    } catch (const std::exception& e) {
        st->tryReset();
        return fail(sql, e);
    }
}

std::optional<bool> Database::exists(const char* query, Values args) {
    SQLite::Statement* st = prepare(query);
    if (!st) return std::nullopt;
    try {
        bindAll(*st, args);
        const bool found = st->executeStep();
        st->reset();
        return found;
    } catch (const std::exception& e) {
        st->tryReset();
        fail(query, e);
        return std::nullopt;
    }
}

Database::Added Database::addIfAbsent(const char* lookup, Values key, const char* insert,
                                      Values row) {
    const std::optional<bool> found = exists(lookup, key);
    if (!found) return Added::Failed;
    if (*found) return Added::Present;
    return run(insert, row) ? Added::Yes : Added::Failed;
}

// ---- Transaction -----------------------------------------------------
Transaction::Transaction(Database& db) : db_(db) {
    if (!db_.ok()) return;
    try {
        db_.sql().exec("BEGIN IMMEDIATE");
        begun_ = true;
    } catch (const std::exception& e) {
        db_.fail("BEGIN", e);
    }
}

Transaction::~Transaction() {
    if (!begun_ || done_) return;
    for (auto& [sql, st] : db_.cache_) st->tryReset();
    try {
        db_.sql().exec("ROLLBACK");
    } catch (...) {
        // The engine already rolled back (e.g. after an I/O error).
    }
}

bool Transaction::commit() {
    if (!ok()) return false;
    for (auto& [sql, st] : db_.cache_) st->tryReset();
    done_ = true;
    try {
        db_.sql().exec("COMMIT");
        return true;
    } catch (const std::exception& e) {
        db_.fail("COMMIT", e);
        try {
            db_.sql().exec("ROLLBACK");
        } catch (...) {
        }
        return false;
    }
}

// ---- dates -----------------------------------------------------------
QString formatDate(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    if (d.year() < 1 || d.year() > 9999) return {};
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(),
                             t.hour(), t.minute(), t.second());
}

std::optional<QDateTime> parseDate(const QString& text) {
    static const char pattern[] = "dddd-dd-dd dd:dd:dd";
    if (text.size() != int(sizeof(pattern) - 1)) return std::nullopt;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (pattern[i] == 'd' ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                              : c != QLatin1Char(pattern[i]))
            return std::nullopt;
    }
    auto num = [&](int from, int len) { return QStringView(text).mid(from, len).toInt(); };
    return makeDate(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2));
}

std::optional<QDateTime> makeDate(int y, int mo, int d, int h, int mi, int s) {
    if (y < 1 || y > 9999 || !QDate::isValid(y, mo, d) || !QTime::isValid(h, mi, s))
        return std::nullopt;
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

QDateTime naive(const QDateTime& dt) {
    if (!dt.isValid()) return {};
    return QDateTime(dt.date(), dt.time(), Qt::UTC);
}

double singleToDouble(float v) {
    if (!std::isfinite(v)) return static_cast<double>(v);
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, v);
    double out = static_cast<double>(v);
    std::from_chars(buf, written.ptr, out);
    return out;
}

// ---- registry --------------------------------------------------------
bool anyOpenUnder(const QString& folder) {
    const QString f = canonicalOf(folder);
    if (f.isEmpty()) return false;
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    std::lock_guard g(registry().lock);
    for (const auto& [path, count] : registry().open)
        if (count > 0 && (path == f || path.startsWith(prefix))) return true;
    return false;
}

int openCount() {
    std::lock_guard g(registry().lock);
    int n = 0;
    for (const auto& [path, count] : registry().open) n += count;
    return n;
}

int openCount(const QString& file) {
    const QString key = canonicalOf(file);
    std::lock_guard g(registry().lock);
    auto it = registry().open.find(key);
    return it == registry().open.end() ? 0 : it->second;
}

// ---- copies ----------------------------------------------------------
bool copyReplace(const QString& from, const QString& to, QString* error) {
    if (to.isEmpty() || QFileInfo(to).isDir()) {
        setError(error, QStringLiteral("Not a file name: %1").arg(to));
        return false;
    }
    if (openCount(to) > 0) {
        setError(error, QStringLiteral("Database in use: %1").arg(to));
        return false;
    }
    // The copy keeps the mode of the file it replaces (newfile.h).
    newfile::NewFile out;
    if (!writeTempCopy(from, to, out, error)) return false;
    if (!out.putInPlace()) {
        setError(error, copyFault(filefault::Reason::CannotReplace, to, out.error()));
        return false;
    }
    return true;
}

bool copyIfMissing(const QString& from, const QString& to, QString* error, bool* copied) {
    if (copied) *copied = false;
    const QFileInfo target(to);
    if (target.exists() || target.isSymLink()) return true;
    newfile::NewFile out;
    if (!writeTempCopy(from, to, out, error)) return false;
    // Never over a file that appeared while it was copied: that one is kept.
    switch (out.putIfMissing()) {
    case newfile::NewFile::Put::Made:
        if (copied) *copied = true;
        return true;
    case newfile::NewFile::Put::WasThere: return true;
    case newfile::NewFile::Put::Failed: break;
    }
    setError(error, copyFault(filefault::Reason::CannotCreate, to, out.error()));
    return false;
}

}  // namespace tarsel::db
