#include "viewer/samples.h"

#include "platform/crashpoint.h"

#include "viewer/datafault.h"
#include "viewer/readpacing.h"

#include "platform/db.h"
#include "platform/filefaults.h"
#include "platform/paths.h"
#include "platform/vectorstate.h"
#include "shell/context.h"
#include "shell/language.h"
#include "viewer/pfstretch.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sqlite3.h>
#include <cstring>

namespace tarsel::viewer {

namespace {

QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(int y, unsigned m, unsigned d) {
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// A number in a text cell, as the designed numeric test takes it: the
// whole text (blanks around allowed) must be a number.
std::optional<double> textNumber(const char* text) {
    if (!text) return std::nullopt;
    while (*text == ' ') ++text;
    if (!*text) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text) return std::nullopt;
    while (*end == ' ') ++end;
    if (*end) return std::nullopt;
    return v;
}

bool isSafeComponent(const QString& name) { return isValidPlantKey(name); }

}  // namespace

SampleSettings SampleSettings::fromState(const GraphState& state) {
    const AppContext& c = ctx();
    SampleSettings s;
    s.source = state.plantData.dataSource;
    s.dataPath = c.gDataPath;
    s.plantId = state.plantData.plantId;
    s.clientPath = c.gClientPath;
    s.pathZhq = c.gPathZhq;
    return s;
}

QString fileTag(const QString& tag) {
    QString t = tag;
    return t.remove(QStringLiteral("(*)"));
}

bool isRecorderTag(const QString& tag) {
    static const QRegularExpression re(QStringLiteral("^(probe[0-9]{1,4}|digit[0-9]{1,4}|device[0-9]{3}-[0-9]{1,4})$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(tag).hasMatch();
}

std::optional<SampleSource> locateSamples(const SampleSettings& s, const GraphState& state, int row,
                                          QString* error) {
    auto refuse = [&](const QString& why) -> std::optional<SampleSource> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The row's own names are checked first, then the paths made of them.
    const ProbeRow* probe = row >= 0 && row < int(state.probes.size()) ? &state.probes[row] : nullptr;
    const QString tag = probe ? fileTag(probe->tag) : QString();
    const bool recorderTag = isRecorderTag(tag);
    if (!isValidPlantKey(s.plantId)) return refuse(tr_("DATAFAULTS", "1").arg(s.plantId));
    if (!probe) return refuse(tr_("DATAFAULTS", "2").arg(row));
    const QString& source = probe->source;
    const QString& column = probe->column;
    SampleSource out;
    out.kind = s.source;
    if (isSupervisionClient(s.source)) {
        if (!isSafeComponent(source)) return refuse(tr_("DATAFAULTS", "3").arg(source));
        static const QRegularExpression num(QStringLiteral("^[0-9]{1,4}$"));
        if (!num.match(column).hasMatch()) return refuse(tr_("DATAFAULTS", "4").arg(column));
        out.column = column;
        out.path = s.source == DataSource::Zhq
                       ? joinPath(s.clientPath, QStringList{"CLIENT", s.plantId, "MDB", source + ".mdb"})
                       : joinPath(s.pathZhq, QStringList{s.plantId, "MDB", source + ".mdb"});
    } else if (s.source == DataSource::Minaro) {
        if (source.isEmpty()) return refuse(tr_("DATAFAULTS", "5").arg(row));
        out.table = source;
        out.path = joinPath(s.dataPath, QStringList{"database", s.plantId, "data.mdb"});
    } else {
        if (!recorderTag) return refuse(tr_("DATAFAULTS", "6").arg(probe->tag));
        out.path = joinPath(s.dataPath, QStringList{"data", s.plantId, tag + ".mdb"});
    }
    return out;
}

namespace {

// The three layouts of sample files.
enum class FileKind { Recorder, Minaro, Rec };
FileKind fileKind(DataSource s) {
    if (s == DataSource::Minaro) return FileKind::Minaro;
    return isSupervisionClient(s) ? FileKind::Rec : FileKind::Recorder;
}

// Seconds from 1970-01-01 to the start of the day "yyyy-mm-dd" (or with
// "/") that `p` begins with; nullopt when it is no date.
std::optional<qint64> dayStart(const char* p) {
    if ((p[4] != '-' && p[4] != '/') || p[7] != p[4]) return std::nullopt;
    const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 1 || mo < 1 || mo > 12 || d < 1) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int dim = mo == 2 && leap(y) ? 29 : kDays[mo - 1];
    if (d > dim) return std::nullopt;
    return daysFromCivil(y, unsigned(mo), unsigned(d)) * 86400;
}

// Seconds into the day of the clock after the date (" HH:MM" or
// " HH:MM:SS", "T" in place of the blank) of a text of length n.
std::optional<int> clockSeconds(const char* p, int n) {
    if ((p[10] != ' ' && p[10] != 'T') || p[13] != ':' || (n == 19 && p[16] != ':')) return std::nullopt;
    const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = n == 19 ? digits(p + 17, 2) : 0;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
    return h * 3600 + mi * 60 + s;
}

// The dates of the PF stretch of `limits` for the rows of a recorder file
// stored without a key, looked up only when the file holds such rows.
std::optional<StretchDates> unkeyedDates(db::Database& file, const QString& path, const SampleLimits& limits) {
    const auto any = file.exists("SELECT 1 FROM data WHERE PF = 0 LIMIT 1", {});
    if (!any.value_or(false)) return std::nullopt;
    return stretchDates(QFileInfo(path).absolutePath(), limits.pfFrom, limits.pfTo);
}

}  // namespace

std::optional<qint64> parseSampleTime(const char* p, int n) {
    if (!p || (n != 19 && n != 16)) return std::nullopt;
    const auto day = dayStart(p);
    const auto clock = day ? clockSeconds(p, n) : std::nullopt;
    if (!clock) return std::nullopt;
    return *day + *clock;
}

QDateTime sampleDateTime(qint64 when) { return QDateTime::fromSecsSinceEpoch(when, Qt::UTC); }

qint64 sampleSeconds(const QDateTime& naive) {
    const QDate d = naive.date();
    const QTime t = naive.time();
    return daysFromCivil(d.year(), unsigned(d.month()), unsigned(d.day())) * 86400 + t.hour() * 3600 +
           t.minute() * 60 + t.second();
}

// The query is held as sqlite's own statement handle: a year of samples is
// millions of rows, and reading the columns straight from the handle spares
// a column object (and its shared statement pointer) per cell.
struct StatementFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

struct SampleStream::Impl {
    DataSource kind = DataSource::Ts1000;
    QString path;
    QString name;       // the file's name, for messages
    SampleFields fields = SampleFields::All;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> query;
    // The query and its limits, kept to open it again after a release.
    QByteArray sql;
    std::string from, to;
    qint64 pfFrom = kPfOpenFrom, pfTo = kPfOpenTo;
    bool pfBound = false;
    // A stretch chosen: keyed rows from PF 1 up, unkeyed rows within the
    // stretch's dates.
    bool pfLimited = false;
    std::string unkeyedFrom, unkeyedTo;
    // The place: the date text of the last row stepped and how many rows
    // with that very text were stepped. Rows come in the order of the date
    // text (then storage order), so the read goes on from that text,
    // passing over the rows already read. The text is taken only at a
    // release; row by row the count follows the date's key: its seconds,
    // length and separators, which give back the text of a readable date.
    std::string lastDate;
    long sameDate = 0;
    struct DateKey {
        qint64 when = 0;
        int length = 0;
        char dateSeparator = 0, clockSeparator = 0;
        bool operator==(const DateKey&) const = default;
    };
    std::optional<DateKey> lastKey;
    bool onRow = false;  // the statement stands on the last row handed out
    bool released = false;
    bool pendingRow = false;  // the statement stands on a row not handed out yet
    // The day and hour of the last date read ("yyyy-mm-dd HH"): rows come
    // in date order, so most share them with the row before and only their
    // minutes and seconds need reading.
    // Its 13 characters as two overlapping 8-byte words (0-7 and 5-12): a
    // comparison of two loads, no library call.
    std::uint64_t hourHead = 0, hourTail = 0;
    qint64 hourStartSeconds = 0;
    bool haveHour = false;

    // Two digits; -1 when either is no digit.
    static int twoDigits(const char* p) {
        const unsigned a = unsigned(p[0] - '0'), b = unsigned(p[1] - '0');
        return a > 9 || b > 9 ? -1 : int(a * 10 + b);
    }

    // parseSampleTime, the day and hour taken from the last row when they
    // are the same.
    std::optional<qint64> when(const char* p, int n) {
        if (!p || (n != 19 && n != 16)) return std::nullopt;
        std::uint64_t head, tail;
        std::memcpy(&head, p, sizeof head);
        std::memcpy(&tail, p + 5, sizeof tail);
        if (!haveHour || head != hourHead || tail != hourTail) {
            const auto start = dayStart(p);
            if (!start || (p[10] != ' ' && p[10] != 'T')) return std::nullopt;
            const int h = twoDigits(p + 11);
            if (h < 0 || h > 23) return std::nullopt;
            hourHead = head;
            hourTail = tail;
            hourStartSeconds = *start + h * 3600;
            haveHour = true;
        }
        if (p[13] != ':' || (n == 19 && p[16] != ':')) return std::nullopt;
        const int mi = twoDigits(p + 14), sec = n == 19 ? twoDigits(p + 17) : 0;
        if (mi < 0 || mi > 59 || sec < 0 || sec > 59) return std::nullopt;
        return hourStartSeconds + mi * 60 + sec;
    }

    // A readable date handed out: counted by its key.
    void rememberKey(qint64 seconds, const char* p, int n) {
        const DateKey key{seconds, n, p[4], p[10]};
        if (lastKey && *lastKey == key) {
            ++sameDate;
            return;
        }
        lastKey = key;
        sameDate = 1;
    }

    // Every row, by its text (a read of the values alone parses no date).
    void remember(const char* p, int n) {
        if (n == int(lastDate.size()) && (n == 0 || std::memcmp(p, lastDate.data(), size_t(n)) == 0)) {
            ++sameDate;
            return;
        }
        lastDate.assign(p ? p : "", p ? size_t(n) : 0);
        sameDate = 1;
    }

    // The library's fault by its kind, in the user's language.
    QString lastError() const { return lastFault(*database); }

    // Prepares the query on the open file with `lower` as the first date.
    bool prepare(const std::string& lower) {
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v2(database->sql().getHandle(), sql.constData(), int(sql.size()), &prepared, nullptr) !=
            SQLITE_OK)
            return false;
        query.reset(prepared);
        sqlite3_stmt* q = query.get();
        bool bound = sqlite3_bind_text(q, 1, to.c_str(), int(to.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                     sqlite3_bind_text(q, 2, lower.c_str(), int(lower.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        if (bound && pfBound)
            bound = sqlite3_bind_int64(q, 3, pfLimited ? std::max<qint64>(pfFrom, 1) : pfFrom) == SQLITE_OK &&
                    sqlite3_bind_int64(q, 4, pfTo) == SQLITE_OK;
        if (bound && pfLimited)
            bound = sqlite3_bind_text(q, 5, unkeyedFrom.c_str(), int(unkeyedFrom.size()), SQLITE_TRANSIENT) ==
                        SQLITE_OK &&
                    sqlite3_bind_text(q, 6, unkeyedTo.c_str(), int(unkeyedTo.size()), SQLITE_TRANSIENT) == SQLITE_OK;
        return bound;
    }

    // Opens the file for reading: Ok, Missing (a Minaro data.mdb that is
    // not there) or Failed, with the reason in `why`.
    SampleStream::Status openFile(const SampleSource& source, QString& why) {
        if (!QFileInfo(source.path).isFile()) {
            if (filefault::Reason kind{}; filefault::notAFile(source.path, &kind)) {
                why = filefault::text(kind);
                return SampleStream::Status::Failed;
            }
            why = filefault::text(filefault::Reason::NotFound);
            return source.kind == DataSource::Minaro ? SampleStream::Status::Missing : SampleStream::Status::Failed;
        }
        if (!openDatabase()) {
            why = openFault(*database);
            return SampleStream::Status::Failed;
        }
        return SampleStream::Status::Ok;
    }

    // Opens the file read-only. A forward read visits each page once: a
    // small page cache is enough, and a reader with several sources open
    // at once (the table view) keeps their pages within the processor's
    // caches.
    bool openDatabase() {
        database = std::make_unique<db::Database>(path, db::Database::ReadOnly);
        if (!database->ok()) return false;
        sqlite3_exec(database->sql().getHandle(), "PRAGMA cache_size=64", nullptr, nullptr, nullptr);
        return true;
    }

    // The query of a recorder file (`sql`), or why it can't be read. With
    // a stretch chosen the dates of its rows stored without a key are
    // looked up (`unkeyed`).
    QString recorderQuery(const SampleLimits& limits, bool pfLimited, std::optional<StretchDates>& unkeyed,
                          QString& sql) {
        if (QString why = recorderTableFault(*database, {"date", "value", "PF"}); !why.isEmpty()) return why;
        if (pfLimited) {
            // A stretch of recording: keyed rows by their key, rows stored
            // without one (the digital inputs) by the stretch's dates.
            unkeyed = unkeyedDates(*database, path, limits);
            sql = QStringLiteral(
                "SELECT date, value%1 FROM data WHERE date <= ?1 AND date >= ?2 AND "
                "((PF >= ?3 AND PF <= ?4) OR (PF = 0 AND date >= ?5 AND date <= ?6)) ORDER BY date, rowid");
        } else {
            sql = QStringLiteral(
                "SELECT date, value%1 FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 "
                "ORDER BY date, rowid");
        }
        sql = sql.arg(fields == SampleFields::All ? QStringLiteral(", PF") : QString());
        return {};
    }

    // The query of a Minaro probe table, as its name is spelled in the schema.
    QString minaroQuery(const QString& wanted, QString& sql) {
        QString table;
        for (const QString& t : database->tables())
            if (t.compare(wanted, Qt::CaseInsensitive) == 0) {
                table = t;
                break;
            }
        if (table.isEmpty()) return tr_("DATAFAULTS", "13").arg(wanted);
        sql = QStringLiteral("SELECT dteDate, VALUE FROM %1 WHERE dteDate <= ?1 AND dteDate >= ?2 ORDER BY dteDate")
                  .arg(quoteIdentifier(table));
        return {};
    }

    // The query of column N of a ZHQ/WNC rec table: its date and hour as
    // one text, analog<N> and state<N>.
    QString recQuery(const QString& column, QString& sql) {
        if (!database->hasTable(QStringLiteral("rec")))
            return database->error().isEmpty() ? tr_("DATAFAULTS", "7").arg(QStringLiteral("rec")) : lastError();
        const QStringList cols = database->columns(QStringLiteral("rec"));
        auto find = [&](const QString& name) {
            for (const QString& c : cols)
                if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
            return QString();
        };
        const QString analog = find(QStringLiteral("analog") + column);
        const QString stateCol = find(QStringLiteral("state") + column);
        if (analog.isEmpty()) return tr_("DATAFAULTS", "8").arg(QStringLiteral("analog") + column);
        if (stateCol.isEmpty()) return tr_("DATAFAULTS", "8").arg(QStringLiteral("state") + column);
        sql = QStringLiteral(
                  "SELECT t, %1, %2 FROM (SELECT substr(date, 1, 10) || ' ' || substr(hour, -8) AS t, %1, %2 FROM rec) "
                  "WHERE t <= ?1 AND t >= ?2 ORDER BY t")
                  .arg(quoteIdentifier(analog), quoteIdentifier(stateCol));
        return {};
    }

    // Builds, prepares and binds the query of the open file; why it
    // failed, "" when it runs. The date comes first in every query: it is
    // the place a released read goes on from.
    QString startQuery(const SampleSource& source, const SampleLimits& limits) {
        from = db::formatDate(limits.from).toStdString();
        to = db::formatDate(limits.to).toStdString();
        if (from.empty() || to.empty()) return tr_("DATAFAULTS", "9");
        const bool stretch = limits.pfFrom != kPfOpenFrom || limits.pfTo != kPfOpenTo;
        std::optional<StretchDates> unkeyed;
        QString text, why;
        switch (fileKind(source.kind)) {
        case FileKind::Recorder: why = recorderQuery(limits, stretch, unkeyed, text); break;
        case FileKind::Minaro: why = minaroQuery(source.table, text); break;
        case FileKind::Rec: why = recQuery(source.column, text); break;
        }
        if (!why.isEmpty()) return why;
        sql = text.toUtf8();
        pfBound = isRecorderSource(source.kind);
        pfFrom = limits.pfFrom;
        pfTo = limits.pfTo;
        pfLimited = pfBound && stretch;
        if (pfLimited) {
            // No stretch dates: an empty window (no date is both above "9" and below "0").
            unkeyedFrom = unkeyed ? db::formatDate(unkeyed->from).toStdString() : std::string("9");
            unkeyedTo = unkeyed ? db::formatDate(unkeyed->to).toStdString() : std::string("0");
        }
        if (!prepare(from)) return lastError();
        return {};
    }

    // After a release: opens the file again where the read stood, from the
    // last date read, the rows of that date already read passed over.
    // Reading: a row is ready to step to; Ended: no row is left; Failed
    // with the reason in `why`.
    enum class Resumed { Reading, Ended, Failed };
    Resumed resume(QString& why) {
        released = false;
        if (!openDatabase() || !prepare(lastDate.empty() ? from : lastDate)) {
            why = database->ok() ? lastError() : openFault(*database);
            close();
            return Resumed::Failed;
        }
        sqlite3_stmt* q = query.get();
        for (long k = 0; k < sameDate; ++k) {
            const int rc = sqlite3_step(q);
            if (rc != SQLITE_ROW) {
                if (rc != SQLITE_DONE) why = lastError();
                close();
                return rc == SQLITE_DONE ? Resumed::Ended : Resumed::Failed;
            }
            const auto* date = static_cast<const char*>(sqlite3_column_blob(q, 0));
            const int n = sqlite3_column_bytes(q, 0);
            if (n != int(lastDate.size()) || (n > 0 && std::memcmp(date, lastDate.data(), size_t(n)) != 0)) {
                pendingRow = true;  // a row of a later date: handed out next
                break;
            }
        }
        return Resumed::Reading;
    }

    // The date of the row the statement stands on, as `fields` asks:
    // false when it can't be read (the row is skipped).
    bool readDate(sqlite3_stmt* q, Sample& out) {
        out.when = 0;
        // The text first, then its length, as sqlite asks.
        const auto* date = static_cast<const char*>(sqlite3_column_blob(q, 0));
        const int length = sqlite3_column_bytes(q, 0);
        if (fields == SampleFields::ValuesOnly) {
            remember(date, length);
            return true;
        }
        const auto seconds = when(date, length);
        if (!seconds) {
            // Never the text of a row handed out: the count starts again.
            lastKey.reset();
            return false;
        }
        rememberKey(*seconds, date, length);
        if (fields == SampleFields::All) out.when = *seconds;
        return true;
    }

    // The value (and PF or state) of the row the statement stands on. The
    // value's cell is taken once and asked its type and number (sqlite hands
    // it out unprotected: the connection is this reader's own, used on one
    // thread, and the cell is read before the next step).
    void readValue(sqlite3_stmt* q, Sample& out) const {
        sqlite3_value* cell = sqlite3_column_value(q, 1);
        switch (sqlite3_value_type(cell)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            out.value = sqlite3_value_double(cell);
            out.numeric = true;
            break;
        case SQLITE_TEXT: {
            const auto n = textNumber(reinterpret_cast<const char*>(sqlite3_value_text(cell)));
            out.numeric = n.has_value();
            out.value = n.value_or(0);
            break;
        }
        default:
            out.numeric = false;
            out.value = 0;
        }
        out.pf = 0;
        out.state = 0;
        out.stateNull = true;
        if (isRecorderSource(kind)) {
            if (fields == SampleFields::All) out.pf = sqlite3_column_int64(q, 2);
        } else if (isSupervisionClient(kind)) {
            out.stateNull = sqlite3_column_type(q, 2) == SQLITE_NULL;
            out.state = out.stateNull ? 0 : sqlite3_column_int(q, 2);
        }
    }

    void close() {
        query.reset();
        database.reset();
    }
};

SampleStream::SampleStream(const SampleSource& source, const SampleLimits& limits, SampleFields fields)
    : d_(std::make_unique<Impl>()) {
    d_->kind = source.kind;
    d_->path = source.path;
    d_->name = QFileInfo(source.path).fileName();
    d_->fields = fields;
    QString why;
    chargeSourceWork(kOpenWork);
    status_ = d_->openFile(source, why);
    if (status_ == Status::Ok) {
        why = d_->startQuery(source, limits);
        if (why.isEmpty()) return;
        status_ = Status::Failed;
    }
    // Every failure names the file and its reason: "probe3.mdb: the
    // database file is damaged", "probe5.mdb: No such file or directory".
    error_ = d_->name + QStringLiteral(": ") + why;
    if (status_ == Status::Failed) d_->close();
}

SampleStream::~SampleStream() = default;

void SampleStream::release() {
    if (status_ != Status::Ok || !d_->query) return;
    // The place's text, from the row the statement stands on.
    if (d_->fields != SampleFields::ValuesOnly && d_->onRow) {
        sqlite3_stmt* q = d_->query.get();
        const auto* date = static_cast<const char*>(sqlite3_column_blob(q, 0));
        const int n = sqlite3_column_bytes(q, 0);
        d_->lastDate.assign(date ? date : "", date ? size_t(n) : 0);
    }
    d_->onRow = false;
    d_->close();
    d_->released = true;
    d_->pendingRow = false;
}

bool SampleStream::next(Sample& out) { return read(&out, 1) == 1; }

int SampleStream::read(Sample* out, int max) {
    if (status_ != Status::Ok) return 0;
    if (!d_->query) {
        if (!d_->released) return 0;
        QString why;
        chargeSourceWork(kOpenWork);
        switch (d_->resume(why)) {
        case Impl::Resumed::Reading: break;
        case Impl::Resumed::Ended: return 0;
        case Impl::Resumed::Failed:
            status_ = Status::Failed;
            error_ = d_->name + QStringLiteral(": ") + why;
            return 0;
        }
    }
    sqlite3_stmt* q = d_->query.get();
    int n = 0, rc = SQLITE_ROW;
    while (n < max) {
        platform::clearUpperVectorState();
        if (d_->pendingRow)
            d_->pendingRow = false;
        else if ((rc = sqlite3_step(q)) != SQLITE_ROW)
            break;
        if (!d_->readDate(q, out[n])) {
            ++skipped_;
            continue;
        }
        d_->onRow = true;
        d_->readValue(q, out[n]);
        ++n;
    }
    chargeSourceWork(n);
    // Test hook: a read that stays with its statement open.
    if (n > 0) crashPoint("samplerows");
    if (rc == SQLITE_ROW) return n;
    if (rc != SQLITE_DONE) {
        status_ = Status::Failed;
        error_ = d_->name + QStringLiteral(": ") + d_->lastError();
    }
    d_->close();
    return n;
}

}  // namespace tarsel::viewer
