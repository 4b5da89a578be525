#include "viewer/samples.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/vectorstate.h"
#include "shell/context.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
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

SampleSettings SampleSettings::fromContext() {
    const AppContext& c = ctx();
    SampleSettings s;
    s.source = dataSourceOf(c.gMode);
    s.dataPath = c.gDataPath;
    s.plantId = c.gPlantId;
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
    if (!isValidPlantKey(s.plantId)) return refuse(QStringLiteral("Invalid plant key \"%1\"").arg(s.plantId));
    if (row < 0 || row >= int(state.probes.size())) return refuse(QStringLiteral("No probe row %1").arg(row));
    const QString source = row < int(state.probeSource.size()) ? state.probeSource[row] : QString();
    const QString column = row < int(state.probeColumn.size()) ? state.probeColumn[row] : QString();
    SampleSource out;
    out.kind = s.source;
    if (isSupervisionClient(s.source)) {
        if (!isSafeComponent(source)) return refuse(QStringLiteral("Invalid device database \"%1\"").arg(source));
        static const QRegularExpression num(QStringLiteral("^[0-9]{1,4}$"));
        if (!num.match(column).hasMatch()) return refuse(QStringLiteral("Invalid column number \"%1\"").arg(column));
        out.column = column;
        out.path = s.source == DataSource::Zhq
                       ? joinPath(s.clientPath, QStringList{"CLIENT", s.plantId, "MDB", source + ".mdb"})
                       : joinPath(s.pathZhq, QStringList{s.plantId, "MDB", source + ".mdb"});
    } else if (s.source == DataSource::Minaro) {
        if (source.isEmpty()) return refuse(QStringLiteral("No Minaro table for row %1").arg(row));
        out.table = source;
        out.path = joinPath(s.dataPath, QStringList{"database", s.plantId, "data.mdb"});
    } else {
        const QString tag = fileTag(state.probes[row].tag);
        if (!isRecorderTag(tag)) return refuse(QStringLiteral("Invalid probe tag \"%1\"").arg(state.probes[row].tag));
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
    QString name;       // the file's name, for messages
    bool dates = true;  // the first column is the row's date
    std::unique_ptr<db::Database> database;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> query;
    // The day of the last date read: rows come in date order, so most share
    // the day of the row before and only their clock needs reading.
    char day[10] = {};
    qint64 dayStartSeconds = 0;
    bool haveDay = false;

    // parseSampleTime, the day part taken from the last row when it is the same.
    std::optional<qint64> when(const char* p, int n) {
        if (!p || (n != 19 && n != 16)) return std::nullopt;
        if (!haveDay || std::memcmp(p, day, sizeof day) != 0) {
            const auto start = dayStart(p);
            if (!start) return std::nullopt;
            std::memcpy(day, p, sizeof day);
            dayStartSeconds = *start;
            haveDay = true;
        }
        const auto clock = clockSeconds(p, n);
        if (!clock) return std::nullopt;
        return dayStartSeconds + *clock;
    }

    QString lastError() const { return QString::fromUtf8(sqlite3_errmsg(database->sql().getHandle())); }
};

SampleStream::SampleStream(const SampleSource& source, const SampleLimits& limits, SampleFields fields)
    : d_(std::make_unique<Impl>()) {
    d_->kind = source.kind;
    d_->name = QFileInfo(source.path).fileName();
    d_->dates = fields == SampleFields::All;
    // Every failure names the file: "probe3.mdb: database disk image is malformed".
    const QString name = QFileInfo(source.path).fileName();
    const QString openPrefix = QStringLiteral("Cannot open ") + source.path + QStringLiteral(": ");
    auto fail = [&](const QString& why) {
        status_ = Status::Failed;
        const QString what = why.startsWith(openPrefix) ? why.mid(openPrefix.size()) : why;
        error_ = why.startsWith(QLatin1String("File not found: ")) ? why : name + QStringLiteral(": ") + what;
        d_->query.reset();
        d_->database.reset();
        return false;
    };
    [&]() -> bool {
    if (!QFileInfo(source.path).isFile()) {
        if (const QString kind = notAFileKind(source.path); !kind.isEmpty())
            return fail(kind + QStringLiteral(", not a database file"));
        if (source.kind == DataSource::Minaro) {
            status_ = Status::Missing;
            error_ = QStringLiteral("File not found: %1").arg(source.path);
        } else {
            fail(QStringLiteral("File not found: %1").arg(source.path));
        }
        return false;
    }
    d_->database = std::make_unique<db::Database>(source.path, db::Database::ReadOnly);
    if (!d_->database->ok()) return fail(d_->database->error());
    // A forward read visits each page once: a small page cache is enough, and
    // a reader with several sources open at once (the table view) keeps
    // their pages within the processor's caches.
    sqlite3_exec(d_->database->sql().getHandle(), "PRAGMA cache_size=64", nullptr, nullptr, nullptr);
    const std::string from = db::formatDate(limits.from).toStdString();
    const std::string to = db::formatDate(limits.to).toStdString();
    if (from.empty() || to.empty()) return fail(QStringLiteral("Invalid period"));
    QString sql;
    switch (fileKind(source.kind)) {
    case FileKind::Recorder:
        if (!d_->database->hasTable(QStringLiteral("data")))
            return fail(d_->database->error().isEmpty() ? QStringLiteral("no table data") : d_->database->error());
        {
            const QStringList cols = d_->database->columns(QStringLiteral("data"));
            for (const char* col : {"date", "value", "PF"})
                if (!cols.contains(QLatin1String(col), Qt::CaseInsensitive))
                    return fail(QStringLiteral("no column %1").arg(QLatin1String(col)));
        }
        sql = QStringLiteral(
            "SELECT %1 FROM data WHERE date <= ?1 AND date >= ?2 AND PF >= ?3 AND PF <= ?4 ORDER BY date")
                  .arg(d_->dates ? QStringLiteral("date, value, PF") : QStringLiteral("value"));
        break;
    case FileKind::Minaro: {
        QString table;
        for (const QString& t : d_->database->tables())
            if (t.compare(source.table, Qt::CaseInsensitive) == 0) { table = t; break; }
        if (table.isEmpty()) return fail(QStringLiteral("No table \"%1\"").arg(source.table));
        sql = QStringLiteral("SELECT %1VALUE FROM %2 WHERE dteDate <= ?1 AND dteDate >= ?2 ORDER BY dteDate")
                  .arg(d_->dates ? QStringLiteral("dteDate, ") : QString(), quoteIdentifier(table));
        break;
    }
    case FileKind::Rec: {
        if (!d_->database->hasTable(QStringLiteral("rec")))
            return fail(d_->database->error().isEmpty() ? QStringLiteral("no table rec") : d_->database->error());
        const QStringList cols = d_->database->columns(QStringLiteral("rec"));
        auto find = [&](const QString& name) {
            for (const QString& c : cols)
                if (c.compare(name, Qt::CaseInsensitive) == 0) return c;
            return QString();
        };
        const QString analog = find(QStringLiteral("analog") + source.column);
        const QString stateCol = find(QStringLiteral("state") + source.column);
        if (analog.isEmpty() || stateCol.isEmpty())
            return fail(QStringLiteral("no columns analog%1/state%1").arg(source.column));
        sql = QStringLiteral(
                  "SELECT %3%1, %2 FROM (SELECT substr(date, 1, 10) || ' ' || substr(hour, -8) AS t, %1, %2 FROM rec) "
                  "WHERE t <= ?1 AND t >= ?2 ORDER BY t")
                  .arg(quoteIdentifier(analog), quoteIdentifier(stateCol), d_->dates ? QStringLiteral("t, ") : QString());
        break;
    }
    }
    sqlite3_stmt* prepared = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(d_->database->sql().getHandle(), text.constData(), int(text.size()), &prepared, nullptr) !=
        SQLITE_OK)
        return fail(d_->lastError());
    d_->query.reset(prepared);
    sqlite3_stmt* q = d_->query.get();
    bool bound = sqlite3_bind_text(q, 1, to.c_str(), int(to.size()), SQLITE_TRANSIENT) == SQLITE_OK &&
                 sqlite3_bind_text(q, 2, from.c_str(), int(from.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    if (bound && isRecorderSource(source.kind))
        bound = sqlite3_bind_int64(q, 3, limits.pfFrom) == SQLITE_OK && sqlite3_bind_int64(q, 4, limits.pfTo) == SQLITE_OK;
    if (!bound) return fail(d_->lastError());
    return true;
    }();
}

SampleStream::~SampleStream() = default;

bool SampleStream::next(Sample& out) {
    if (status_ != Status::Ok || !d_->query) return false;
    sqlite3_stmt* q = d_->query.get();
    const int first = d_->dates ? 1 : 0;  // the value's column
    int rc;
    while ((platform::clearUpperVectorState(), rc = sqlite3_step(q)) == SQLITE_ROW) {
        out.when = 0;
        if (d_->dates) {
            // The text first, then its length, as sqlite asks.
            const auto* date = static_cast<const char*>(sqlite3_column_blob(q, 0));
            const auto when = d_->when(date, sqlite3_column_bytes(q, 0));
            if (!when) {
                ++skipped_;
                continue;
            }
            out.when = *when;
        }
        switch (sqlite3_column_type(q, first)) {
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            out.value = sqlite3_column_double(q, first);
            out.numeric = true;
            break;
        case SQLITE_TEXT: {
            const auto n = textNumber(reinterpret_cast<const char*>(sqlite3_column_text(q, first)));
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
        if (isRecorderSource(d_->kind)) {
            if (d_->dates) out.pf = sqlite3_column_int64(q, 2);
        } else if (isSupervisionClient(d_->kind)) {
            out.stateNull = sqlite3_column_type(q, first + 1) == SQLITE_NULL;
            out.state = out.stateNull ? 0 : sqlite3_column_int(q, first + 1);
        }
        return true;
    }
    if (rc != SQLITE_DONE) {
        status_ = Status::Failed;
        error_ = d_->name + QStringLiteral(": ") + d_->lastError();
    }
    d_->query.reset();
    d_->database.reset();
    return false;
}

}  // namespace tarsel::viewer
