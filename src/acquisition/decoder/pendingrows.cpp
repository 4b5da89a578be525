#include "acquisition/decoder/pendingrows.h"

#include "acquisition/plant_databases.h"
#include "platform/crashpoint.h"
#include "platform/db.h"
#include "platform/paintturns.h"
#include "platform/plantfiles.h"
#include "shell/language.h"

#include <QFileInfo>
#include <algorithm>

namespace tarsel::decoder {

namespace {

using plantdb::FileRef;

// Error numbers of the failure report.
constexpr int kErrFileNotFound = 53;
constexpr int kErrCannotOpen = 3051;

// The lowest probe value that is written; -35.0 and below never are.
constexpr float kLowestWritten = -35.0f;

void bindText(SQLite::Statement& st, int index, const std::string& text) { st.bindNoCopy(index, text); }
void bindText(SQLite::Statement& st, int index, const QString& text) { st.bind(index, text.toStdString()); }

template <typename Rows, typename Take>
bool anyTaken(const Rows& rows, Take take) {
    for (const auto& r : rows)
        if (take(r)) return true;
    return false;
}

class Flusher {
public:
    Flusher(const QString& dataRoot, const QString& key, FlushFailure& failure)
        : dataRoot_(dataRoot), key_(key), failure_(failure) {}

    // A look before the flush (no hold, nothing written): write() only
    // tells whether a file or a row is missing (needed()); a file that
    // can't be read counts as needing the write.
    void lookOnly(bool on) { lookOnly_ = on; }
    bool needed() const { return needed_; }

    // Ensures one file and writes `rows` into it in one transaction. For
    // each row `bindKey` binds the lookup, `bindRow` the insert; `take`
    // filters the rows that are written at all.
    template <typename Rows, typename Take, typename BindKey, typename BindRow>
    bool write(const FileRef& ref, const QString& step, int stepIndex, const Rows& rows,
               const char* lookupSql, const char* insertSql, Take take, BindKey bindKey,
               BindRow bindRow, int& counter) {
        if (lookOnly_) {
            if (!needed_) needed_ = anyMissing(ref, rows, lookupSql, take, bindKey);
            return true;
        }
        step_ = step;
        stepIndex_ = stepIndex;
        const plantdb::Result ensured = plantdb::ensureFile(dataRoot_, key_, ref);
        if (!ensured) return fail(kErrFileNotFound, ensured.error);
        paints_.turnIfDue();  // a template copied
        if (!anyTaken(rows, take)) return true;

        db::Database db(ensured.path);
        if (!db.ok()) return fail(kErrCannotOpen, db.error());
        int added = 0;
        try {
            db::Transaction tx(db);
            if (!tx.ok()) return fail(kErrCannotOpen, db.error());
            SQLite::Statement* lookup = db.prepare(lookupSql);
            SQLite::Statement* insert = lookup ? db.prepare(insertSql) : nullptr;
            if (!lookup || !insert) return fail(kErrCannotOpen, db.error());
            for (const auto& r : rows) {
                paints_.step();
                if (!take(r)) continue;
                lookup->reset();
                bindKey(*lookup, r);
                if (lookup->executeStep()) continue;  // present: never updated
                insert->reset();
                bindRow(*insert, r);
                insert->exec();
                ++added;
            }
            lookup->reset();
            insert->reset();
            if (added > 0) crashPoint("precommit");  // test hook: killed inside a transaction
            if (!tx.commit()) return fail(kErrCannotOpen, db.error());
            if (added > 0) crashPoint("commit");
        } catch (const SQLite::Exception& e) {
            return fail(e.getErrorCode(), QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            return fail(kErrCannotOpen, QString::fromUtf8(e.what()));
        }
        counter += added;
        paints_.turnIfDue();
        return true;
    }

    // Whether a row `take` takes is not in the file yet (read only).
    template <typename Rows, typename Take, typename BindKey>
    bool anyMissing(const FileRef& ref, const Rows& rows, const char* lookupSql, Take take, BindKey bindKey) {
        // A file the flush would make from its template is a write too.
        const plantdb::Result path = plantdb::filePath(dataRoot_, key_, ref);
        if (!path || !QFileInfo(path.path).isFile()) return true;
        if (!anyTaken(rows, take)) return false;
        try {
            db::Database db(path.path, db::Database::ReadOnly);
            SQLite::Statement* lookup = db.ok() ? db.prepare(lookupSql) : nullptr;
            if (!lookup) return true;
            for (const auto& r : rows) {
                if (!take(r)) continue;
                lookup->reset();
                bindKey(*lookup, r);
                if (!lookup->executeStep()) return true;
            }
            lookup->reset();
        } catch (const std::exception&) {
            return true;
        }
        return false;
    }

    // Checks a file the flush will write before any is written.
    bool check(const FileRef& ref, const char* table, const QString& step, int stepIndex) {
        step_ = step;
        stepIndex_ = stepIndex;
        const plantdb::Result ready = plantdb::readyToWrite(dataRoot_, key_, ref, QString::fromLatin1(table));
        return ready || fail(kErrCannotOpen, ready.error);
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
    bool lookOnly_ = false;
    bool needed_ = false;
    QString step_ = QStringLiteral("Adding config");
    int stepIndex_ = 0;
};

auto always = [](const auto&) { return true; };

// Whether a sample row writes probe file `n` / input file `d`.
bool takesProbe(const SampleRow& r, int n) { return (r.analogStored & (1u << n)) && r.value[n] > kLowestWritten; }
bool takesDigit(const SampleRow& r, int d) { return (r.digitalStored & (1u << d)) != 0; }

// Every file the flush will write, checked before the first write (a
// missing or empty one made from its template): one that can't be used
// stops the flush with nothing written in any file.
bool checkFiles(Flusher& f, const PendingRows& rows) {
    const QString configStep = QStringLiteral("Adding config");
    if (!rows.configProbes.empty() && !f.check(FileRef::config(), "config_net0_A", configStep, 0)) return false;
    if (!rows.configDigits.empty() && !f.check(FileRef::config(), "config_net0_D", configStep, 1)) return false;
    if (!rows.configDevices.empty() && !f.check(FileRef::config(), "config_net1", configStep, 2)) return false;
    if (!rows.configNetProbes.empty() && !f.check(FileRef::config(), "config_net1_A", configStep, 3)) return false;
    if (!rows.alarms.empty() && !f.check(FileRef::alarms(), "data", QStringLiteral("Adding alarms"), 0)) return false;
    if (!rows.events.empty() && !f.check(FileRef::system(), "data", QStringLiteral("Adding system"), 0)) return false;
    int deviceIndex = 0;
    for (const auto& [file, deviceRows] : rows.devices)
        if (!deviceRows.empty() &&
            !f.check(FileRef::device(file.first, file.second), "data", QStringLiteral("Adding device"), deviceIndex++))
            return false;
    for (int n = 0; n < kProbeFiles; ++n)
        if (std::any_of(rows.samples.begin(), rows.samples.end(), [n](const SampleRow& r) { return takesProbe(r, n); }) &&
            !f.check(FileRef::probeFile(n), "data", QStringLiteral("Adding probes"), n))
            return false;
    for (int d = 0; d < kDigitFiles; ++d)
        if (std::any_of(rows.samples.begin(), rows.samples.end(), [d](const SampleRow& r) { return takesDigit(r, d); }) &&
            !f.check(FileRef::digit(d), "data", QStringLiteral("Adding digit"), d))
            return false;
    return true;
}

// Every file's rows, in the order of the files; false at the first
// failure (the files before it are committed).
bool writeRows(Flusher& f, const PendingRows& rows, RowCounts& added) {
    const QString configStep = QStringLiteral("Adding config");
    // Configuration periods, in the order the records produced them.
    if (!f.write(FileRef::config(), configStep, 0, rows.configProbes,
                 "SELECT 1 FROM config_net0_A WHERE fecha = ? AND NumSonda = ? LIMIT 1",
                 "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF, decimals) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 always,
                 [](SQLite::Statement& st, const ConfigProbeRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.number);
                 },
                 [](SQLite::Statement& st, const ConfigProbeRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.number);
                     bindText(st, 3, r.name);
                     bindText(st, 4, r.unit);
                     st.bind(5, db::boolValue(r.active));
                     st.bind(6, static_cast<int64_t>(r.pf));
                     st.bind(7, r.decimals);
                 },
                 added.config))
        return false;
    if (!f.write(FileRef::config(), configStep, 1, rows.configDigits,
                 "SELECT 1 FROM config_net0_D WHERE fecha = ? AND NumSonda = ? LIMIT 1",
                 "INSERT INTO config_net0_D (fecha, NumSonda, Nombre, tipo, Activo, PF) "
                 "VALUES (?, ?, ?, 'D', ?, ?)",
                 always,
                 [](SQLite::Statement& st, const ConfigDigitRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.number);
                 },
                 [](SQLite::Statement& st, const ConfigDigitRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.number);
                     bindText(st, 3, r.name);
                     st.bind(4, db::boolValue(r.active));
                     st.bind(5, static_cast<int64_t>(r.pf));
                 },
                 added.config))
        return false;
    if (!f.write(FileRef::config(), configStep, 2, rows.configDevices,
                 "SELECT 1 FROM config_net1 WHERE fecha = ? AND direccion = ? LIMIT 1",
                 "INSERT INTO config_net1 (fecha, direccion, Nombre, tipo, Activo, PF, model, alarmbits) "
                 "VALUES (?, ?, ?, 'X', 0, ?, ?, ?)",
                 always,
                 [](SQLite::Statement& st, const ConfigDeviceRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.address);
                 },
                 [](SQLite::Statement& st, const ConfigDeviceRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.address);
                     bindText(st, 3, r.name);
                     st.bind(4, static_cast<int64_t>(r.pf));
                     st.bind(5, r.model);
                     st.bind(6, r.alarmBits);
                 },
                 added.config))
        return false;
    if (!f.write(FileRef::config(), configStep, 3, rows.configNetProbes,
                 "SELECT 1 FROM config_net1_A WHERE fecha = ? AND direccion = ? AND numSonda = ? LIMIT 1",
                 "INSERT INTO config_net1_A (fecha, direccion, numSonda, Nombre, tipo, Activo, PF) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 always,
                 [](SQLite::Statement& st, const ConfigNetProbeRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.address);
                     st.bind(3, r.probe);
                 },
                 [](SQLite::Statement& st, const ConfigNetProbeRow& r) {
                     bindText(st, 1, r.fecha);
                     st.bind(2, r.address);
                     st.bind(3, r.probe);
                     bindText(st, 4, r.name);
                     bindText(st, 5, r.unit);
                     st.bind(6, db::boolValue(r.active));
                     st.bind(7, static_cast<int64_t>(r.pf));
                 },
                 added.config))
        return false;

    // Alarm transitions: key PF, resource code and alarm code together.
    if (!f.write(FileRef::alarms(), QStringLiteral("Adding alarms"), 0, rows.alarms,
                 "SELECT 1 FROM data WHERE PF = ? AND resourcecode = ? AND alarmcode = ? LIMIT 1",
                 "INSERT INTO data (date, device, resource, resourcecode, alarmcode, BeginEnd, PF) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 always,
                 [](SQLite::Statement& st, const AlarmRow& r) {
                     st.bind(1, static_cast<int64_t>(r.pf));
                     bindText(st, 2, r.resourceCode);
                     st.bind(3, r.alarmCode);
                 },
                 [](SQLite::Statement& st, const AlarmRow& r) {
                     bindText(st, 1, r.date);
                     bindText(st, 2, r.device);
                     bindText(st, 3, r.resource.isEmpty() ? QStringLiteral("NO_NAME") : r.resource);
                     bindText(st, 4, r.resourceCode);
                     st.bind(5, r.alarmCode);
                     st.bind(6, r.beginEnd);
                     st.bind(7, static_cast<int64_t>(r.pf));
                 },
                 added.alarm))
        return false;

    // Device events, in record order: power rows are looked up by date, the
    // others by PF (each branch an indexed search).
    {
        const QString step = QStringLiteral("Adding system");
        if (!f.write(FileRef::system(), step, 0, rows.events,
                     "SELECT 1 FROM data WHERE ?1 = 1 AND date = ?2 "
                     "UNION ALL SELECT 1 FROM data WHERE ?1 = 0 AND PF = ?3 LIMIT 1",
                     "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", always,
                     [](SQLite::Statement& st, const EventRow& r) {
                         st.bind(1, r.keyByDate ? 1 : 0);
                         bindText(st, 2, r.date);
                         st.bind(3, static_cast<int64_t>(r.pf));
                     },
                     [](SQLite::Statement& st, const EventRow& r) {
                         bindText(st, 1, r.date);
                         bindText(st, 2, r.value);
                         st.bind(3, static_cast<int64_t>(r.pf));
                     },
                     added.system))
            return false;
    }

    // Network1 samples, one file per device probe.
    int deviceIndex = 0;
    for (const auto& [file, deviceRows] : rows.devices) {
        if (!f.write(FileRef::device(file.first, file.second), QStringLiteral("Adding device"),
                     deviceIndex++, deviceRows, "SELECT 1 FROM data WHERE PF = ? LIMIT 1",
                     "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", always,
                     [](SQLite::Statement& st, const DeviceSampleRow& r) {
                         st.bind(1, static_cast<int64_t>(r.pf));
                     },
                     [](SQLite::Statement& st, const DeviceSampleRow& r) {
                         bindText(st, 1, r.date);
                         st.bind(2, db::singleToDouble(r.value));
                         st.bind(3, static_cast<int64_t>(r.pf));
                     },
                     added.device))
            return false;
    }

    // Analog samples: every probe file, rows in order, above -35.0 only.
    for (int n = 0; n < kProbeFiles; ++n) {
        if (!f.write(FileRef::probeFile(n), QStringLiteral("Adding probes"), n, rows.samples,
                     "SELECT 1 FROM data WHERE PF = ? LIMIT 1",
                     "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                     [n](const SampleRow& r) { return takesProbe(r, n); },
                     [n](SQLite::Statement& st, const SampleRow& r) {
                         st.bind(1, static_cast<int64_t>(r.pf[n]));
                     },
                     [n](SQLite::Statement& st, const SampleRow& r) {
                         bindText(st, 1, r.date);
                         st.bind(2, db::singleToDouble(r.value[n]));
                         st.bind(3, static_cast<int64_t>(r.pf[n]));
                     },
                     added.probe))
            return false;
    }

    // Digital states: every input file, looked up by date; no PF.
    for (int d = 0; d < kDigitFiles; ++d) {
        const quint16 bit = quint16(1u << d);
        if (!f.write(FileRef::digit(d), QStringLiteral("Adding digit"), d, rows.samples,
                     "SELECT 1 FROM data WHERE date = ? LIMIT 1",
                     "INSERT INTO data (date, value) VALUES (?, ?)",
                     [d](const SampleRow& r) { return takesDigit(r, d); },
                     [](SQLite::Statement& st, const SampleRow& r) { bindText(st, 1, r.date); },
                     [bit](SQLite::Statement& st, const SampleRow& r) {
                         bindText(st, 1, r.date);
                         st.bind(2, db::boolValue((r.digitalState & bit) != 0));
                     },
                     added.digit))
            return false;
    }
    return true;
}

}  // namespace

bool flushRows(const QString& dataRoot, const QString& key, const PendingRows& rows,
               RowCounts& added, FlushFailure& failure, const std::function<bool()>& keepWaiting) {
    Flusher f(dataRoot, key, failure);
    // A failure before the first write names its own step, not the first
    // file's.
    const plantdb::Result folder = plantdb::ensurePlantFolder(dataRoot, key);
    if (!folder) return f.failAt(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("319")), kErrFileNotFound, folder.error);
    // A block whose rows are all stored already (the block being written
    // is read again by every download) writes nothing: it holds nothing and
    // overtakes no read.
    {
        Flusher look(dataRoot, key, failure);
        look.lookOnly(true);
        RowCounts none;
        writeRows(look, rows, none);
        if (!look.needed()) return true;
    }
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
    if (!checkFiles(f, rows)) return false;
    return writeRows(f, rows, added);
}

}  // namespace tarsel::decoder
