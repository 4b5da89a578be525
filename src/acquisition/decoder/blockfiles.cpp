/*
 * Builds, from the rows buffered during a block walk, one BlockFile per target file: the four
 * config tables, the alarms file, the system events file, one file per Network1 device, one per
 * probe and one per digital input. Each BlockFile holds its table's statements and closures that
 * bind a row's key for the existence query, bind a whole row for the insert, render the row's key
 * as KeyText and bind the batch's key range. storedKeys renders rows already stored in that range
 * the same way, so pending and stored keys compare as plain strings. The files point into the
 * PendingRows vectors, so those must outlive them.
 */
#include "acquisition/decoder/blockfiles.h"

#include "platform/db.h"

#include <memory>
#include <type_traits>

namespace tarsel::decoder {

namespace {

using plantdb::FileRef;
using plantdb::TableWrite;

// The lowest probe value that is written; -35.0 and below never are.
constexpr float kLowestWritten = -35.0f;

// ---- what the flush runs on each kind of table ----------------------------

const TableWrite kConfigProbes{
    "config_net0_A",
    {"fecha", "NumSonda", "Nombre", "tipo", "Activo", "PF", "decimals"},
    "SELECT 1 FROM config_net0_A WHERE fecha = ? AND NumSonda = ? LIMIT 1",
    "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF, decimals) VALUES (?, ?, ?, ?, ?, ?, ?)",
    "SELECT fecha, NumSonda FROM config_net0_A WHERE fecha BETWEEN ? AND ?",
    {"SELECT max(rowid) FROM config_net0_A", "SELECT max(fecha) FROM config_net0_A"}};

// The type column is the literal 'D' in the insert, so a row binds five values, not six.
const TableWrite kConfigDigits{
    "config_net0_D",
    {"fecha", "NumSonda", "Nombre", "tipo", "Activo", "PF"},
    "SELECT 1 FROM config_net0_D WHERE fecha = ? AND NumSonda = ? LIMIT 1",
    "INSERT INTO config_net0_D (fecha, NumSonda, Nombre, tipo, Activo, PF) VALUES (?, ?, ?, 'D', ?, ?)",
    "SELECT fecha, NumSonda FROM config_net0_D WHERE fecha BETWEEN ? AND ?",
    {"SELECT max(rowid) FROM config_net0_D", "SELECT max(fecha) FROM config_net0_D"}};

// Type 'X' and Activo 0 are fixed in the insert; the key is fecha and direccion.
const TableWrite kConfigDevices{
    "config_net1",
    {"fecha", "direccion", "Nombre", "tipo", "Activo", "PF", "model", "alarmbits"},
    "SELECT 1 FROM config_net1 WHERE fecha = ? AND direccion = ? LIMIT 1",
    "INSERT INTO config_net1 (fecha, direccion, Nombre, tipo, Activo, PF, model, alarmbits) "
    "VALUES (?, ?, ?, 'X', 0, ?, ?, ?)",
    "SELECT fecha, direccion FROM config_net1 WHERE fecha BETWEEN ? AND ?",
    {"SELECT max(rowid) FROM config_net1", "SELECT max(fecha) FROM config_net1"}};

// Three key columns here; the range query returns them in the same order the key closure adds
// them.
const TableWrite kConfigNetProbes{
    "config_net1_A",
    {"fecha", "direccion", "numSonda", "Nombre", "tipo", "Activo", "PF"},
    "SELECT 1 FROM config_net1_A WHERE fecha = ? AND direccion = ? AND numSonda = ? LIMIT 1",
    "INSERT INTO config_net1_A (fecha, direccion, numSonda, Nombre, tipo, Activo, PF) VALUES (?, ?, ?, ?, ?, ?, ?)",
    "SELECT fecha, direccion, numSonda FROM config_net1_A WHERE fecha BETWEEN ? AND ?",
    {"SELECT max(rowid) FROM config_net1_A", "SELECT max(fecha) FROM config_net1_A"}};

// Alarm transitions: key PF, resource code and alarm code together.
const TableWrite kAlarms{
    "data",
    {"date", "device", "resource", "resourcecode", "alarmcode", "BeginEnd", "PF"},
    "SELECT 1 FROM data WHERE PF = ? AND resourcecode = ? AND alarmcode = ? LIMIT 1",
    "INSERT INTO data (date, device, resource, resourcecode, alarmcode, BeginEnd, PF) VALUES (?, ?, ?, ?, ?, ?, ?)",
    "SELECT PF, resourcecode, alarmcode FROM data WHERE PF BETWEEN ? AND ?",
    plantdb::dataEnds()};

// Device events: power rows are looked up by date, the others by PF (each
// branch an indexed search).
const TableWrite kEvents{"data",
                         {"date", "value", "PF"},
                         "SELECT 1 FROM data WHERE ?1 = 1 AND date = ?2 "
                         "UNION ALL SELECT 1 FROM data WHERE ?1 = 0 AND PF = ?3 LIMIT 1",
                         "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                         "SELECT date, PF FROM data WHERE date BETWEEN ?1 AND ?2 OR PF BETWEEN ?3 AND ?4",
                         plantdb::dataEnds()};

// Analog samples (probe and Network1 device files), by PF.
const TableWrite kSamples{"data",
                          {"date", "value", "PF"},
                          "SELECT 1 FROM data WHERE PF = ? LIMIT 1",
                          "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                          "SELECT PF FROM data WHERE PF BETWEEN ? AND ?",
                          plantdb::dataEnds()};

// Digital states, by date; no PF.
const TableWrite kStates{"data",
                         {"date", "value"},
                         "SELECT 1 FROM data WHERE date = ? LIMIT 1",
                         "INSERT INTO data (date, value) VALUES (?, ?)",
                         "SELECT date FROM data WHERE date BETWEEN ? AND ?",
                         plantdb::dataEnds()};

// ---- the rows of a file -------------------------------------------------------

void bindText(SQLite::Statement& st, int index, const std::string& text) { st.bindNoCopy(index, text); }
// The std::string overload binds without copying, so its text must live until the statement runs;
// this one binds a converted copy.
void bindText(SQLite::Statement& st, int index, const QString& text) { st.bind(index, text.toStdString()); }

// The rows a file takes, shared by the file's functions.
template <typename Row>
using Taken = std::shared_ptr<const std::vector<const Row*>>;

// Collects pointers to the rows that pass `take`, in their original order; they stay valid only
// while the source vector is neither changed nor freed.
template <typename Row, typename Take>
Taken<Row> taken(const std::vector<Row>& rows, Take take) {
    auto out = std::make_shared<std::vector<const Row*>>();
    for (const Row& r : rows)
        if (take(r)) out->push_back(&r);
    return out;
}

// The smallest and the largest of some keys, bound as a range of the
// stored keys (none: a range that holds nothing).
template <typename T>
class Range {
public:
    // The first value sets both ends; later values only widen the range.
    void add(const T& v) {
        if (!any_ || v < lo_) lo_ = v;
        if (!any_ || hi_ < v) hi_ = v;
        any_ = true;
    }
    // An empty range binds 1 to 0 (or "1" to "0"), and BETWEEN with a low end above the high end
    // matches nothing.
    void bind(SQLite::Statement& st, int first) const {
        if constexpr (std::is_same_v<T, std::string>) {
            st.bind(first, any_ ? lo_ : std::string("1"));
            st.bind(first + 1, any_ ? hi_ : std::string("0"));
        } else {
            st.bind(first, static_cast<int64_t>(any_ ? lo_ : 1));
            st.bind(first + 1, static_cast<int64_t>(any_ ? hi_ : 0));
        }
    }

private:
    bool any_ = false;
    T lo_{}, hi_{};
};

// A file of the table, the rows it takes and how they are bound.
template <typename Row, typename BindKey, typename BindRow, typename Key>
BlockFile fileOf(const FileRef& ref, const TableWrite& write, const QString& step, int stepIndex,
                 int RowCounts::*counter, const Taken<Row>& rows, BindKey bindKey, BindRow bindRow, Key key) {
    BlockFile f;
    f.file = ref;
    f.write = &write;
    f.step = step;
    f.stepIndex = stepIndex;
    f.counter = counter;
    f.rows = rows->size();
    // Each closure keeps its own copy of the shared pointer, so the pointer list lives as long as
    // any closure.
    f.bindKey = [rows, bindKey](SQLite::Statement& st, size_t i) { bindKey(st, *(*rows)[i]); };
    f.bindRow = [rows, bindRow](SQLite::Statement& st, size_t i) { bindRow(st, *(*rows)[i]); };
    // A row's key as text, in the same form storedKeys gives stored rows.
    f.key = [rows, key](size_t i) {
        KeyText k;
        key(k, *(*rows)[i]);
        return k.take();
    };
    return f;
}

const QString kConfigStep = QStringLiteral("Adding config");
// Takes every row; only probe and digit files filter.
const auto kAll = [](const auto&) { return true; };

// Configuration periods, in the order the records produced them; the
// step index names the table.
template <typename Row, typename BindKey, typename BindRow, typename Key>
BlockFile configFile(const std::vector<Row>& rows, const TableWrite& write, int stepIndex, BindKey bindKey,
                     BindRow bindRow, Key key) {
    // Config rows carry no PF, so the range bound for the stored query is over fecha alone.
    const auto t = taken(rows, kAll);
    BlockFile f = fileOf(FileRef::config(), write, kConfigStep, stepIndex, &RowCounts::config, t, bindKey, bindRow, key);
    // The range of the first key column: the periods' fecha.
    Range<std::string> fechas;
    for (const Row* r : *t) fechas.add(r->fecha);
    f.bindRange = [fechas](SQLite::Statement& st) { fechas.bind(st, 1); };
    return f;
}

// Step index 0; key fecha and probe number; the insert binds all seven columns.
BlockFile configProbesFile(const PendingRows& rows) {
    return configFile(
        rows.configProbes, kConfigProbes, 0,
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
        [](KeyText& k, const ConfigProbeRow& r) { k.add(r.fecha).add(qint64(r.number)); });
}

// Step index 1: the config table's position in this file's order.
BlockFile configDigitsFile(const PendingRows& rows) {
    return configFile(
        rows.configDigits, kConfigDigits, 1,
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
        [](KeyText& k, const ConfigDigitRow& r) { k.add(r.fecha).add(qint64(r.number)); });
}

// Step index 2; Network1 devices keyed by fecha and address.
BlockFile configDevicesFile(const PendingRows& rows) {
    return configFile(
        rows.configDevices, kConfigDevices, 2,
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
        [](KeyText& k, const ConfigDeviceRow& r) { k.add(r.fecha).add(qint64(r.address)); });
}

// Step index 3; net probes keyed by fecha, address and probe number.
BlockFile configNetProbesFile(const PendingRows& rows) {
    return configFile(
        rows.configNetProbes, kConfigNetProbes, 3,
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
        [](KeyText& k, const ConfigNetProbeRow& r) { k.add(r.fecha).add(qint64(r.address)).add(qint64(r.probe)); });
}

// The key is PF, resource code and alarm code, in the same order as the existence and range
// queries.
BlockFile alarmsFile(const PendingRows& rows) {
    const auto t = taken(rows.alarms, kAll);
    BlockFile f = fileOf(
        FileRef::alarms(), kAlarms, QStringLiteral("Adding alarms"), 0, &RowCounts::alarm, t,
        [](SQLite::Statement& st, const AlarmRow& r) {
            st.bind(1, static_cast<int64_t>(r.pf));
            bindText(st, 2, r.resourceCode);
            st.bind(3, r.alarmCode);
        },
        [](SQLite::Statement& st, const AlarmRow& r) {
            bindText(st, 1, r.date);
            bindText(st, 2, r.device);
            // A resource with an empty name is stored as NO_NAME; its key is unaffected, as
            // resource is not part of it.
            bindText(st, 3, r.resource.isEmpty() ? QStringLiteral("NO_NAME") : r.resource);
            bindText(st, 4, r.resourceCode);
            st.bind(5, r.alarmCode);
            st.bind(6, r.beginEnd);
            st.bind(7, static_cast<int64_t>(r.pf));
        },
        [](KeyText& k, const AlarmRow& r) { k.add(r.pf).add(r.resourceCode).add(qint64(r.alarmCode)); });
    // The range is over PF only, matching the BETWEEN of the range query.
    Range<qint64> pfs;
    for (const AlarmRow* r : *t) pfs.add(r->pf);
    f.bindRange = [pfs](SQLite::Statement& st) { pfs.bind(st, 1); };
    return f;
}

// Events use two kinds of key in one table: date for rows with keyByDate set, PF for the rest.
BlockFile eventsFile(const PendingRows& rows) {
    const auto t = taken(rows.events, kAll);
    BlockFile f = fileOf(
        FileRef::system(), kEvents, QStringLiteral("Adding system"), 0, &RowCounts::system, t,
        [](SQLite::Statement& st, const EventRow& r) {
            // The flag fills ?1, so only one branch of the UNION ALL can return a row.
            st.bind(1, r.keyByDate ? 1 : 0);
            bindText(st, 2, r.date);
            st.bind(3, static_cast<int64_t>(r.pf));
        },
        [](SQLite::Statement& st, const EventRow& r) {
            bindText(st, 1, r.date);
            bindText(st, 2, r.value);
            st.bind(3, static_cast<int64_t>(r.pf));
        },
        [](KeyText& k, const EventRow& r) {
            // The column prefix keeps the two kinds apart: a date key starts "0", a PF key "1", so
            // a PF never matches a date of the same text.
            if (r.keyByDate) k.column(0).add(r.date);
            else k.column(1).add(r.pf);
        });
    Range<std::string> dates;
    Range<qint64> pfs;
    for (const EventRow* r : *t) {
        if (r->keyByDate) dates.add(r->date);
        else pfs.add(r->pf);
    }
    // Dates fill ?1 and ?2, PFs ?3 and ?4; a kind with no rows binds an empty range and adds
    // nothing to the OR.
    f.bindRange = [dates, pfs](SQLite::Statement& st) {
        dates.bind(st, 1);
        pfs.bind(st, 3);
    };
    // storedKeys then renders each stored row once per column, so it matches a pending row of
    // either kind.
    f.keyPerColumn = true;
    return f;
}

// `index` is the device's position in the map's iteration order and serves only as the step index.
BlockFile deviceFile(const std::pair<int, int>& device, const std::vector<DeviceSampleRow>& rows, int index) {
    const auto t = taken(rows, kAll);
    BlockFile f = fileOf(
        FileRef::device(device.first, device.second), kSamples, QStringLiteral("Adding device"), index,
        &RowCounts::device, t,
        [](SQLite::Statement& st, const DeviceSampleRow& r) { st.bind(1, static_cast<int64_t>(r.pf)); },
        [](SQLite::Statement& st, const DeviceSampleRow& r) {
            bindText(st, 1, r.date);
            st.bind(2, db::singleToDouble(r.value));
            st.bind(3, static_cast<int64_t>(r.pf));
        },
        [](KeyText& k, const DeviceSampleRow& r) { k.add(r.pf); });
    Range<qint64> pfs;
    for (const DeviceSampleRow* r : *t) pfs.add(r->pf);
    f.bindRange = [pfs](SQLite::Statement& st) { pfs.bind(st, 1); };
    return f;
}

// Probe n: the rows that stored it, above -35.0 only.
BlockFile probeFile(const std::vector<SampleRow>& samples, int n) {
    // A row goes into probe n's file only if its stored mask has bit n and the value is above
    // -35.0; a value of exactly -35.0 is left out.
    const auto t = taken(samples, [n](const SampleRow& r) {
        return (r.analogStored & (1u << n)) && r.value[size_t(n)] > kLowestWritten;
    });
    // Probe n reads element n of the row's value and pf arrays.
    const auto at = size_t(n);
    BlockFile f = fileOf(
        FileRef::probeFile(n), kSamples, QStringLiteral("Adding probes"), n, &RowCounts::probe, t,
        [at](SQLite::Statement& st, const SampleRow& r) { st.bind(1, static_cast<int64_t>(r.pf[at])); },
        [at](SQLite::Statement& st, const SampleRow& r) {
            bindText(st, 1, r.date);
            st.bind(2, db::singleToDouble(r.value[at]));
            st.bind(3, static_cast<int64_t>(r.pf[at]));
        },
        [at](KeyText& k, const SampleRow& r) { k.add(r.pf[at]); });
    Range<qint64> pfs;
    for (const SampleRow* r : *t) pfs.add(r->pf[at]);
    f.bindRange = [pfs](SQLite::Statement& st) { pfs.bind(st, 1); };
    return f;
}

// Input d: the rows that stored it, looked up by date.
BlockFile digitFile(const std::vector<SampleRow>& samples, int d) {
    // Digital rows are keyed by date, with no PF.
    const quint16 bit = quint16(1u << d);
    const auto t = taken(samples, [bit](const SampleRow& r) { return (r.digitalStored & bit) != 0; });
    BlockFile f = fileOf(
        FileRef::digit(d), kStates, QStringLiteral("Adding digit"), d, &RowCounts::digit, t,
        [](SQLite::Statement& st, const SampleRow& r) { bindText(st, 1, r.date); },
        [bit](SQLite::Statement& st, const SampleRow& r) {
            bindText(st, 1, r.date);
            // The written state is bit d of digitalState, as boolValue gives it.
            st.bind(2, db::boolValue((r.digitalState & bit) != 0));
        },
        [](KeyText& k, const SampleRow& r) { k.add(r.date); });
    Range<std::string> dates;
    for (const SampleRow* r : *t) dates.add(r->date);
    f.bindRange = [dates](SQLite::Statement& st) { dates.bind(st, 1); };
    return f;
}

}  // namespace

// One character per column index: 0 gives "0", 1 gives "1".
KeyText& KeyText::column(int c) {
    s_ += char('0' + c);
    return *this;
}

// An integer key, 42, gives "i42;"; the end mark keeps 1 then 23 apart from 12 then 3.
KeyText& KeyText::add(qint64 v) {
    s_ += 'i';
    s_ += std::to_string(v);
    s_ += ';';
    return *this;
}

// "ab" gives "t2:ab"; the length prefix marks where the text ends, even if it holds ':' or ';'.
KeyText& KeyText::add(const std::string& text) {
    // By its length: no text ends early or runs into the next field.
    s_ += 't';
    s_ += std::to_string(text.size());
    s_ += ':';
    s_ += text;
    return *this;
}

// Stored integers and texts render as pending keys do; any other column type renders as '?', which
// no pending key holds, so such a row matches nothing.
KeyText& KeyText::add(const SQLite::Column& value) {
    if (value.isInteger()) return add(qint64(value.getInt64()));
    if (value.isText()) return add(value.getString());
    s_ += '?';  // no row's key holds it
    return *this;
}

// A composite key is built from the range query's columns in order, so those columns must follow
// the order the file's key closure adds its fields.
void storedKeys(SQLite::Statement& stored, bool keyPerColumn, std::unordered_set<std::string>& out) {
    const int columns = stored.getColumnCount();
    if (keyPerColumn) {
        // Per-column mode: column c of a stored row gives the key c followed by its value, one set
        // entry per column.
        for (int c = 0; c < columns; ++c) out.insert(KeyText().column(c).add(stored.getColumn(c)).take());
        return;
    }
    KeyText k;
    for (int c = 0; c < columns; ++c) k.add(stored.getColumn(c));
    out.insert(k.take());
}

// Every file is built even when it takes no rows, so the count is fixed by the device map and the
// probe and digit counts.
std::vector<BlockFile> blockFiles(const PendingRows& rows) {
    std::vector<BlockFile> out;
    // Six fixed files: four config tables, alarms and events.
    out.reserve(size_t(6 + rows.devices.size() + kProbeFiles + kDigitFiles));
    out.push_back(configProbesFile(rows));
    out.push_back(configDigitsFile(rows));
    out.push_back(configDevicesFile(rows));
    out.push_back(configNetProbesFile(rows));
    out.push_back(alarmsFile(rows));
    out.push_back(eventsFile(rows));
    // Network1 samples, one file per device probe.
    int deviceIndex = 0;
    // Device files follow the map's iteration order, which also numbers their step index.
    for (const auto& [device, deviceRows] : rows.devices) out.push_back(deviceFile(device, deviceRows, deviceIndex++));
    for (int n = 0; n < kProbeFiles; ++n) out.push_back(probeFile(rows.samples, n));
    for (int d = 0; d < kDigitFiles; ++d) out.push_back(digitFile(rows.samples, d));
    return out;
}

}  // namespace tarsel::decoder
