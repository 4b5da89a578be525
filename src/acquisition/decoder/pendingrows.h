#pragma once
// The rows one block produces, held until the walk has ended and then
// written file by file: each database file of the plant in one write
// transaction, every row looked up by its key first and added only when
// absent (rows are never updated).
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarsel::decoder {

// Rows of one block are at most this many sample instants.
inline constexpr int kMaxSampleRows = 10001;
inline constexpr int kDigitFiles = 11;
inline constexpr int kProbeFiles = 8;

// One sampling instant: a value per stored probe, a state per stored input.
struct SampleRow {
    std::string date;
    std::array<float, kProbeFiles> value{};
    std::array<qint64, kProbeFiles> pf{};
    quint16 analogStored = 0;   // bit n: probe n has a value
    quint16 digitalStored = 0;  // bit n: input n has a state
    quint16 digitalState = 0;
};

struct EventRow {
    std::string date;
    QString value;
    qint64 pf = 0;
    bool keyByDate = false;  // power rows are looked up by date, the others by PF
};

struct AlarmRow {
    std::string date;
    QString device;
    QString resource;
    QString resourceCode;
    int alarmCode = 0;
    int beginEnd = 0;
    qint64 pf = 0;
};

struct ConfigProbeRow {
    std::string fecha;
    int number = 0;
    QString name;
    QString unit;
    bool active = false;
    int decimals = 0;
    qint64 pf = 0;
};

struct ConfigDigitRow {
    std::string fecha;
    int number = 0;
    QString name;
    bool active = false;
    qint64 pf = 0;
};

struct ConfigDeviceRow {
    std::string fecha;
    int address = 0;
    QString name;
    int model = 0;
    int alarmBits = 0;
    qint64 pf = 0;
};

struct ConfigNetProbeRow {
    std::string fecha;
    int address = 0;
    int probe = 0;
    QString name;
    QString unit;
    bool active = false;
    qint64 pf = 0;
};

struct DeviceSampleRow {
    std::string date;
    float value = 0;
    qint64 pf = 0;
};

struct PendingRows {
    std::vector<SampleRow> samples;
    std::vector<AlarmRow> alarms;
    std::vector<EventRow> events;
    std::vector<ConfigProbeRow> configProbes;
    std::vector<ConfigDigitRow> configDigits;
    std::vector<ConfigDeviceRow> configDevices;
    std::vector<ConfigNetProbeRow> configNetProbes;
    // Network1 device files by (address, probe); a file named by a Network1
    // configuration record is listed even without rows, so it is created.
    std::map<std::pair<int, int>, std::vector<DeviceSampleRow>> devices;
};

// Rows added to each kind of file (rows already present are not counted).
struct RowCounts {
    int probe = 0;
    int digit = 0;
    int device = 0;
    int alarm = 0;
    int system = 0;
    int config = 0;
    int total() const { return probe + digit + device + alarm + system + config; }
};

// Why a flush stopped: the error, and the step that was writing (its label
// and the probe, input or file number).
struct FlushFailure {
    int number = 0;
    QString description;
    QString step;
    int stepIndex = 0;
    // The run was stopped while the flush waited for the plant: nothing was
    // written, and nothing is reported.
    bool stopped = false;
};

// Writes the rows into the plant folder <dataRoot>/data/<key>, creating the
// plant folder and copying the template of every missing file first:
// config.mdb, alarms.mdb, system.mdb, the device files, probe0..probe7 and
// digit0..digit10 (all of them, rows or not). Probe values at or below
// -35.0 are not written. Stops at the first failure; files written before
// it keep their rows, the failing file keeps none of this flush; a file
// that can't take its rows (checked before the first write) stops it with
// nothing written. `keepWaiting` (none: always) is asked while the flush
// waits for reads of another program; false stops the flush before its
// first write. A block whose rows are all stored already writes and holds
// nothing: one statement a file finds so.
bool flushRows(const QString& dataRoot, const QString& key, const PendingRows& rows,
               RowCounts& added, FlushFailure& failure, const std::function<bool()>& keepWaiting = {});

}  // namespace tarsel::decoder
