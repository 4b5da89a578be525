#pragma once
// Database layer over SQLiteCpp. Files are opened per operation and closed
// after use; every statement binds its values. Open files are entered in a
// process-wide registry so a plant deletion can refuse while one is open.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <SQLiteCpp/SQLiteCpp.h>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tarsel::db {

// How long a statement waits for another connection's lock.
inline constexpr int kBusyTimeoutMs = 5000;

// One value bound to a statement parameter. A float is stored as the
// shortest decimal of the single-precision value (see singleToDouble), a
// bool as 0/1, a default-constructed Value as NULL.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : kind_(Int), i_(v ? 1 : 0) {}
    Value(int v) : kind_(Int), i_(v) {}
    Value(unsigned v) : kind_(Int), i_(v) {}
    Value(long v) : kind_(Int), i_(v) {}
    Value(long long v) : kind_(Int), i_(v) {}
    Value(unsigned long v) : kind_(Int), i_(static_cast<long long>(v)) {}
    Value(double v) : kind_(Real), d_(v) {}
    Value(float v);
    Value(const QString& v) : kind_(Text), s_(v.toStdString()) {}
    Value(const char* v) : kind_(Text), s_(v ? v : "") {}

    void bind(SQLite::Statement& st, int index) const;

private:
    enum Kind { Null, Int, Real, Text } kind_ = Null;
    long long i_ = 0;
    double d_ = 0;
    std::string s_;
};
using Values = std::initializer_list<Value>;

// An open database file. Closed (and removed from the registry) when the
// object goes away. `ok()` is false when the file is missing or can't be
// opened; `error()` says why. Never creates a missing file.
//
// Every database file has one name: a file that is a link or has other
// hard links is refused ("Cannot open <path>: <reason>"), for reading as
// for writing, whatever folder it lies in (the work database and the
// supervision products' files too: the hazard is the library's, not the
// plant's). A journal left beside the file is settled before the library
// can play it into the file (platform/leftjournal.h).
class Database {
public:
    enum Mode { ReadOnly, ReadWrite };
    explicit Database(const QString& path, Mode mode = ReadWrite);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool ok() const { return db_ != nullptr; }
    const QString& error() const { return error_; }
    // What was wrong when an operation failed last, in the user's language
    // where the library's fault has a text of its own, without the
    // statement or the file ("" when none failed).
    const QString& reason() const { return reason_; }
    const QString& path() const { return path_; }
    SQLite::Database& sql() { return *db_; }

    // Runs a statement without results; false (and error()) on failure.
    bool exec(const QString& sql);
    // Names of the tables / of one table's columns (in order).
    QStringList tables();
    QStringList columns(const QString& table);
    bool hasTable(const QString& table);

    // ---- bound statements ----------------------------------------------
    // Statements are prepared once per Database and kept until it closes.
    // prepare() hands back the statement for `sql`, reset and with its
    // bindings cleared (nullptr and error() when it can't be prepared).
    // Reset it (or prepare it again) before a cooperative wait.
    SQLite::Statement* prepare(const char* sql);
    // Runs a statement without results with its values bound.
    bool run(const char* sql, Values args = {});
    // Whether `query` with `args` returns a row; nullopt (and error()) on
    // failure.
    std::optional<bool> exists(const char* query, Values args);
    // The first column of every row of `query`, as text (empty on failure,
    // with error()).
    QStringList texts(const char* query, Values args = {});

    // "Look the key up, add when absent": runs `lookup` with `key`; when no
    // row comes back runs `insert` with `row`. An existing row is never
    // updated.
    enum class Added { Yes, Present, Failed };
    Added addIfAbsent(const char* lookup, Values key, const char* insert, Values row);

private:
    friend class Transaction;
    bool fail(const char* what, const std::exception& e);

    QString path_;
    QString registered_;
    QString error_;
    QString reason_;
    std::unique_ptr<SQLite::Database> db_;
    // Declared after db_ so the statements are finalized before it closes.
    std::map<std::string, std::unique_ptr<SQLite::Statement>> cache_;
};

// One write transaction on one file for one flush (BEGIN IMMEDIATE). Rolls
// back unless commit() was called. Never spans a cooperative wait.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Whether the transaction began.
    bool ok() const { return begun_ && !done_; }
    // False (and the database's error()) when the commit failed; the
    // transaction is then rolled back.
    bool commit();
private:
    Database& db_;
    bool begun_ = false;
    bool done_ = false;
};

// ---- values ----------------------------------------------------------
// Dates are TEXT "yyyy-MM-dd HH:mm:ss". The recorder's times are wall-clock
// values without a zone: the helpers carry them with the Qt::UTC spec so no
// daylight-saving rule shifts or drops them (02:30 on the spring-forward
// day stays 02:30). Compare them only with other naive values (naive()).
QString formatDate(const QDateTime& dt);  // "" for an invalid date-time
// Exactly "yyyy-MM-dd HH:mm:ss"; nullopt for any other form or an
// impossible date.
std::optional<QDateTime> parseDate(const QString& text);
// Builds a date from parts; nullopt for an impossible one (month 13,
// 31 February, hour 24 ...) or a year outside 1..9999.
std::optional<QDateTime> makeDate(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
// The same wall-clock date and time as a naive value (e.g. of now()).
QDateTime naive(const QDateTime& dt);

// The shortest decimal of the single-precision value, as a double
// (-5.2f -> -5.2, not -5.19999980926514).
double singleToDouble(float v);
// Booleans are stored 0/1; readers test <> 0.
inline int boolValue(bool b) { return b ? 1 : 0; }

// The name a database file is opened by: its folder's resolved path and
// its own name (a link at the name itself is then refused by the open).
QString openName(const QString& path);

// ---- open-file registry ----------------------------------------------
// Whether any database file at or below `folder` is open now.
bool anyOpenUnder(const QString& folder);
// Open databases in the process / of one file.
int openCount();
int openCount(const QString& file);

// Copies `from` to `to` through a new file put in its place, so an
// existing `to` is replaced whole or not at all. Refused while `to` is an
// open database (its connection would keep writing the replaced file).
bool copyReplace(const QString& from, const QString& to, QString* error = nullptr);
// Copies `from` to `to` only when `to` does not exist; an existing file is
// never replaced, not even when it appears during the copy. True when `to`
// exists afterwards; `copied` tells whether this call made it.
bool copyIfMissing(const QString& from, const QString& to, QString* error = nullptr,
                   bool* copied = nullptr);
// Removes the temporary copies (".copy-<process>-<16 hex digits>.tmp") that
// a copy of an earlier version left in `dir` when its process was killed
// (a copy now leaves none); every copy calls it for its folder first.
// Returns how many.
int removeCopyLeftovers(const QString& dir);

}  // namespace tarsel::db
