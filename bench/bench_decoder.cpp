// Decoding and storing one block of realistic content (eight probes and two
// digital inputs sampled every minute, an alarm record every hour) into a
// fresh plant, side by side with two bare sides:
//  - BM_BareInsert: the same number of rows through one prepared statement in
//    one transaction into one file (the cheapest insert of these rows; not
//    the same work: one file, one commit, no look-ups);
//  - BM_DecodeBesideBareDurable: the decoder's durable work done bare (the
//    same files made from their templates, the same rows looked up and
//    inserted, as many commits per file), timed in pairs with the decoder.
#include "acquisition/decoder/blockdecoder.h"
#include "acquisition/plant_databases.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "support/blockbuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace tarsel;
using namespace tarsel::test;

constexpr int kProbes = 8;

struct Block {
    QByteArray image;
    int sampleRows = 0;
};

// Fills one block the way a recorder does: header, configuration, then a
// sample every minute until the block is full.
const Block& realisticBlock() {
    static const Block block = [] {
        BlockBuilder b;
        const BlockDate day{2023, 3, 1};
        b.header(0, day);
        std::vector<ProbeSpec> probes;
        for (int p = 0; p < kProbes; ++p) probes.push_back({0, 1, true, QStringLiteral("PROBE %1").arg(p)});
        b.probeConfig(0, day, probeConfigWords(probes, {"DOOR", "DEFROST"}));
        b.configEnd(0);
        Block out;
        int minute = 0;
        BlockDate date = day;
        while (b.pos() < kImageSize - 64) {
            if (minute % 1440 == 0 && minute > 0) {
                ++date.day;
                b.timeStamp(0, date);
            }
            const int t = (minute % 1440) * 30;
            if (minute % 60 == 0) b.alarmEvent(t, minute / 60 % 2, minute / 60 % 4 == 1 ? 1 : 0, {});
            std::vector<int> words;
            for (int p = 0; p < kProbes; ++p) words.push_back(32768 + 40 + p * 10 + (minute * 7 + p) % 37);
            b.sample(t, words);
            ++out.sampleRows;
            ++minute;
        }
        out.image = b.image();
        return out;
    }();
    return block;
}

void useBuildAppDir() { setAppDirOverride(QStringLiteral(TARSEL_BUILD_APPDIR)); }

void BM_DecodeBlock(benchmark::State& state) {
    useBuildAppDir();
    const Block& block = realisticBlock();
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        decoder::BlockDecoder dec;
        decoder::DecodeOptions o;
        o.blockNo = 1;
        o.dataRoot = root.path();
        o.automatic = true;
        state.ResumeTiming();
        const decoder::DecodeResult r = dec.decodeImage(QStringLiteral("BENCH"), block.image, o);
        if (!r.ok) state.SkipWithError("decode failed");
        rows += r.counts.added.probe + r.counts.added.digit;
        state.PauseTiming();
        root.remove();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
    state.counters["sample rows"] = block.sampleRows;
}
BENCHMARK(BM_DecodeBlock)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same number of rows (eight probe values and two input states per
// sampling instant) inserted through one prepared statement in one
// transaction into one copy of the probe template.
void BM_BareInsert(benchmark::State& state) {
    useBuildAppDir();
    const int instants = realisticBlock().sampleRows;
    const int total = instants * (kProbes + 2);
    std::vector<std::string> dates;
    for (int i = 0; i < instants; ++i)
        dates.push_back(db::formatDate(*db::makeDate(2023, 3, 1 + i / 1440, i % 1440 / 60, i % 60)).toStdString());
    const QString templ = joinPath(appDir(), QStringList{"data", "default", "defaultprobe.mdb"});
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir root;
        const QString path = root.path() + "/probe0.mdb";
        db::copyIfMissing(templ, path);
        state.ResumeTiming();
        {
            SQLite::Database d(path.toStdString(), SQLite::OPEN_READWRITE);
            SQLite::Transaction tx(d);
            SQLite::Statement ins(d, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            for (int k = 0; k < total; ++k) {
                ins.bindNoCopy(1, dates[size_t(k % instants)]);
                ins.bind(2, 20.0 + k % 37);
                ins.bind(3, static_cast<int64_t>(100000 + k));
                ins.exec();
                ins.reset();
            }
            tx.commit();
        }
        rows += total;
        state.PauseTiming();
        root.remove();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The same durable work, done bare --------------------------------
// The decoder writes its rows durably: it makes the plant's files from
// their templates, writes each file in its own transactions (every commit
// flushed to disk, sqlite's default), and looks every row up before adding
// it. The bare side below does exactly that work with nothing else: the same
// files made by the same copy, the rows the decoder added to each file, each
// looked up by the same kind of indexed query and inserted by one prepared
// statement, in as many transactions per file as the decoder committed.
// Commits are counted for both sides on every connection the process opens.

std::map<std::string, int>& commitCounts() {
    static std::map<std::string, int> counts;
    return counts;
}

int countCommit(void* db) {
    const char* f = sqlite3_db_filename(static_cast<sqlite3*>(db), "main");
    const std::string path = f ? f : "";
    ++commitCounts()[path.substr(path.find_last_of('/') + 1)];
    return 0;
}

int hookConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_commit_hook(db, countCommit, db);
    return SQLITE_OK;
}

void countCommits() {
    static const bool once = [] {
        return sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(hookConnection)) == SQLITE_OK;
    }();
    (void)once;
    commitCounts().clear();
}

int totalCommits() {
    int n = 0;
    for (const auto& [file, c] : commitCounts()) n += c;
    return n;
}

// A value of a stored row.
struct Value {
    int type = SQLITE_NULL;
    sqlite3_int64 i = 0;
    double d = 0;
    std::string t;
};

// The rows the decoder added to one table, with the insert and the look-up
// the bare side uses for them.
struct TableRows {
    std::string insert, lookup;
    std::vector<int> keyColumns;
    std::vector<std::vector<Value>> rows;
};

struct FileRows {
    std::string name;
    int commits = 0;
    std::vector<TableRows> tables;
    size_t rowCount() const {
        size_t n = 0;
        for (const TableRows& t : tables) n += t.rows.size();
        return n;
    }
};

void bindValue(sqlite3_stmt* st, int index, const Value& v) {
    switch (v.type) {
    case SQLITE_INTEGER: sqlite3_bind_int64(st, index, v.i); break;
    case SQLITE_FLOAT: sqlite3_bind_double(st, index, v.d); break;
    case SQLITE_TEXT: sqlite3_bind_text(st, index, v.t.data(), int(v.t.size()), SQLITE_STATIC); break;
    default: sqlite3_bind_null(st, index);
    }
}

// The look-up key of a table, as the decoder's look-ups go: configuration
// tables by their date and probe or address number, alarms by PF, resource
// and alarm code, digital inputs by date, every other data table by PF.
std::vector<std::string> keyOf(const std::string& file, const std::vector<std::string>& columns) {
    auto has = [&](const char* c) {
        return std::any_of(columns.begin(), columns.end(), [&](const std::string& x) {
            return QString::fromStdString(x).compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
        });
    };
    std::vector<std::string> key;
    if (has("fecha")) {
        key.push_back("fecha");
        for (const char* c : {"NumSonda", "direccion"})
            if (has(c)) key.push_back(c);
    } else if (has("resourcecode")) {
        for (const char* c : {"PF", "resourcecode", "alarmcode"})
            if (has(c)) key.push_back(c);
    } else if (file.rfind("digit", 0) == 0 || !has("PF")) {
        key.push_back("date");
    } else {
        key.push_back("PF");
    }
    return key;
}

// What the decoder's run left in `plant` beyond what a fresh copy of each
// template holds (`fresh`), file by file, with the decoder's commit counts.
std::vector<FileRows> addedRows(const QString& plant, const QString& fresh, const std::map<std::string, int>& commits) {
    std::vector<FileRows> out;
    for (const QFileInfo& fi : QDir(plant).entryInfoList({"*.mdb"}, QDir::Files, QDir::Name)) {
        FileRows f;
        f.name = fi.fileName().toStdString();
        const auto c = commits.find(f.name);
        f.commits = c == commits.end() ? 0 : c->second;
        SQLite::Database d(fi.filePath().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Database base((fresh + "/" + fi.fileName()).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement tables(d, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
        while (tables.executeStep()) {
            const std::string table = tables.getColumn(0).getString();
            if (table.rfind("sqlite_", 0) == 0) continue;
            const std::string quoted = "\"" + table + "\"";
            const qint64 before = base.execAndGet("SELECT COALESCE(MAX(rowid), 0) FROM " + quoted).getInt64();
            SQLite::Statement q(d, "SELECT * FROM " + quoted + " WHERE rowid > ? ORDER BY rowid");
            q.bind(1, static_cast<int64_t>(before));
            TableRows t;
            std::vector<std::string> columns;
            for (int i = 0; i < q.getColumnCount(); ++i) columns.push_back(q.getColumnName(i));
            while (q.executeStep()) {
                std::vector<Value> row;
                for (int i = 0; i < q.getColumnCount(); ++i) {
                    Value v;
                    const SQLite::Column c = q.getColumn(i);
                    v.type = c.getType();
                    if (v.type == SQLITE_INTEGER) v.i = c.getInt64();
                    else if (v.type == SQLITE_FLOAT) v.d = c.getDouble();
                    else if (v.type != SQLITE_NULL)
                        v.t.assign(static_cast<const char*>(c.getBlob()), size_t(c.getBytes()));
                    row.push_back(std::move(v));
                }
                t.rows.push_back(std::move(row));
            }
            if (t.rows.empty()) continue;
            std::string names, marks;
            for (size_t i = 0; i < columns.size(); ++i) {
                names += (i ? ", \"" : "\"") + columns[i] + "\"";
                marks += i ? ", ?" : "?";
            }
            t.insert = "INSERT INTO " + quoted + " (" + names + ") VALUES (" + marks + ")";
            t.lookup = "SELECT 1 FROM " + quoted + " WHERE ";
            const std::vector<std::string> key = keyOf(f.name, columns);
            for (size_t k = 0; k < key.size(); ++k) {
                t.lookup += (k ? " AND \"" : "\"") + key[k] + "\" = ?";
                for (size_t i = 0; i < columns.size(); ++i)
                    if (QString::fromStdString(columns[i]).compare(QString::fromStdString(key[k]), Qt::CaseInsensitive) == 0)
                        t.keyColumns.push_back(int(i));
            }
            t.lookup += " LIMIT 1";
            f.tables.push_back(std::move(t));
        }
        if (f.rowCount() > 0 || f.commits > 0) out.push_back(std::move(f));
    }
    return out;
}

struct DurableWork {
    std::vector<FileRows> files;
    int decoderCommits = 0;
    qint64 decoderRows = 0;
};

// One decode into a scratch root, read back.
const DurableWork& durableWork() {
    static const DurableWork work = [] {
        DurableWork w;
        QTemporaryDir root, fresh;
        countCommits();
        decoder::BlockDecoder dec;
        decoder::DecodeOptions o;
        o.blockNo = 1;
        o.dataRoot = root.path();
        o.automatic = true;
        const decoder::DecodeResult r = dec.decodeImage(QStringLiteral("BENCH"), realisticBlock().image, o);
        if (!r.ok) return w;
        w.decoderCommits = totalCommits();
        w.decoderRows = r.counts.added.probe + r.counts.added.digit;
        const auto commits = commitCounts();
        QList<plantdb::FileRef> all = plantdb::blockStartFiles();
        all += plantdb::sampleFiles();
        const plantdb::Result made = plantdb::ensureFiles(fresh.path(), QStringLiteral("BENCH"), all);
        w.files = addedRows(root.path() + "/data/BENCH", made.path, commits);
        return w;
    }();
    return work;
}

// The bare durable side: the same files, rows, look-ups and commits.
bool bareDurable(const QString& dataRoot, const DurableWork& w) {
    QList<plantdb::FileRef> all = plantdb::blockStartFiles();
    all += plantdb::sampleFiles();
    const plantdb::Result made = plantdb::ensureFiles(dataRoot, QStringLiteral("BENCH"), all);
    if (!made) return false;
    for (const FileRows& f : w.files) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((made.path + "/" + QString::fromStdString(f.name)).toUtf8().constData(), &db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        // The file's rows spread over as many transactions as the decoder
        // committed on it.
        const size_t rows = f.rowCount();
        const size_t parts = size_t(std::max(1, f.commits));
        size_t done = 0, part = 0;
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const TableRows& t : f.tables) {
            sqlite3_stmt* lookup = nullptr;
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, t.lookup.c_str(), -1, &lookup, nullptr);
            sqlite3_prepare_v2(db, t.insert.c_str(), -1, &insert, nullptr);
            for (const std::vector<Value>& row : t.rows) {
                sqlite3_reset(lookup);
                for (size_t k = 0; k < t.keyColumns.size(); ++k) bindValue(lookup, int(k + 1), row[size_t(t.keyColumns[k])]);
                if (sqlite3_step(lookup) != SQLITE_ROW) {
                    sqlite3_reset(insert);
                    for (size_t i = 0; i < row.size(); ++i) bindValue(insert, int(i + 1), row[i]);
                    sqlite3_step(insert);
                }
                ++done;
                if (part + 1 < parts && done * parts >= rows * (part + 1)) {
                    sqlite3_reset(lookup);
                    sqlite3_reset(insert);
                    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
                    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                    ++part;
                }
            }
            sqlite3_finalize(lookup);
            sqlite3_finalize(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    return true;
}

// The process's CPU time (user and system) in milliseconds.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The decoder and the bare durable side in pairs (taking turns at going
// first), each into a fresh root; the figures kept are the medians. Both
// sides wait on the disk (their commits), so beside the wall time each is
// given its CPU time: `decode_cpu_ms`, `bare_cpu_ms` and `cpu_ratio` keep
// their verdict when a loaded disk stretches the wall times.
void BM_DecodeBesideBareDurable(benchmark::State& state) {
    useBuildAppDir();
    const DurableWork& w = durableWork();
    if (w.files.empty()) {
        state.SkipWithError("the reference decode failed");
        return;
    }
    std::vector<double> decodeMs, bareMs, decodeCpu, bareCpu;
    int decoderCommits = 0, bareCommits = 0;
    bool decoderFirst = true;
    for (auto _ : state) {
        double dMs = 0, bMs = 0, dCpu = 0, bCpu = 0;
        for (int turn = 0; turn < 2; ++turn) {
            QTemporaryDir root;
            countCommits();
            const double c0 = cpuMs();
            const auto t0 = std::chrono::steady_clock::now();
            if ((turn == 0) == decoderFirst) {
                decoder::BlockDecoder dec;
                decoder::DecodeOptions o;
                o.blockNo = 1;
                o.dataRoot = root.path();
                o.automatic = true;
                if (!dec.decodeImage(QStringLiteral("BENCH"), realisticBlock().image, o).ok) state.SkipWithError("decode failed");
                dMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                dCpu = cpuMs() - c0;
                decoderCommits = totalCommits();
            } else {
                if (!bareDurable(root.path(), w)) state.SkipWithError("bare side failed");
                bMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
                bCpu = cpuMs() - c0;
                bareCommits = totalCommits();
            }
        }
        decoderFirst = !decoderFirst;
        decodeMs.push_back(dMs);
        bareMs.push_back(bMs);
        decodeCpu.push_back(dCpu);
        bareCpu.push_back(bCpu);
        state.SetIterationTime(dMs / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["decode_ms"] = median(decodeMs);
    state.counters["bare_ms"] = median(bareMs);
    state.counters["ratio"] = median(decodeMs) / median(bareMs);
    state.counters["decode_cpu_ms"] = median(decodeCpu);
    state.counters["bare_cpu_ms"] = median(bareCpu);
    state.counters["cpu_ratio"] = median(decodeCpu) / median(bareCpu);
    state.counters["decoder_commits"] = decoderCommits;
    state.counters["bare_commits"] = bareCommits;
    state.counters["files_written"] = double(w.files.size());
    state.counters["rows"] = double(w.decoderRows);
}
BENCHMARK(BM_DecodeBesideBareDurable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
