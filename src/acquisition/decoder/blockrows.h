#pragma once
// The rows one block produces, by kind of file, and the counts of rows a
// flush added: what the decoder's walk gathers and the flush writes.
#include <QString>
#include <array>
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

}  // namespace tarsel::decoder
