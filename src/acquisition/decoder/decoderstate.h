#pragma once
// What the block decoder keeps of one plant from block to block: the
// current record date and time, the configuration in force, the alarm
// states and the configuration history. One per plant, so two recorders
// decoded in one run never mix their configurations.
#include "acquisition/decoder/blockstream.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tarsel::decoder {

// The recorder's own analog probes and digital inputs that a configuration
// record can describe (4 bits each); only the samples of the first eight of
// each are stored in the plant's files (config.mdb lists them all).
inline constexpr int kMaxProbes = 16;
inline constexpr int kMaxDigits = 16;
inline constexpr int kStoredProbes = 8;
inline constexpr int kStoredDigits = 8;
// Network1 limits: devices, network probes with a database, alarm bytes.
inline constexpr int kMaxNetDevices = 16;
inline constexpr int kMaxNetProbes = 45;
inline constexpr int kNetAlarmBytes = 9;

struct ProbeEntry {
    QString name;
    QString unit;
    int decimals = 0;
    bool enabled = false;
};

struct DigitEntry {
    QString name;
    bool configured = false;
};

struct NetDevice {
    QString name;
    int address = 0;
    int probeCount = 0;
    int model = 0;
    int alarmBits = 0;
    int alarmBytes = 0;  // alarm bits / 8 + 1
};

// One network probe with a database, in the order of the configuration
// record; sample words are assigned in this order.
struct NetProbe {
    int device = 0;   // index in the device table
    int address = 0;  // device address
    int probe = 0;    // number within the device
    QString name;
    QString unit;
    bool enabled = false;
};

struct PlantState {
    // Current record time word and date; unset until a record sets them.
    std::optional<int> recTime;
    std::optional<DateParts> recDate;

    // Probe configuration in force.
    int numProbes = 0;
    std::array<ProbeEntry, kMaxProbes> probes;
    int numDigits = 0;
    std::array<DigitEntry, kMaxDigits> digits;
    // A probe configuration is in force (decoded, or resumed from the
    // plant's config.mdb); from then on Network1 sample records no longer
    // set the current time.
    bool probeConfigSeen = false;

    // Network1 configuration in force.
    int numNetDevices = 0;
    std::array<NetDevice, kMaxNetDevices> netDevices;
    std::vector<NetProbe> netProbes;
    bool netConfigSeen = false;

    // Alarm states.
    std::array<bool, 8> digState{};
    int digAlarmByte = 0;
    std::array<bool, 8> digAlarm{};
    std::array<int, 8> probeAlarm{};
    std::array<std::array<int, kNetAlarmBytes>, kMaxNetDevices> netAlarm{};
    bool powerFlag = false;  // a power record came since the last alarm event record

    // Configuration history: the date of the configuration being written
    // (unset = take the current record date and time), and whether a
    // configuration record came since the last configuration end.
    std::optional<QDateTime> configDate;
    bool probeCfgChanged = false;
    bool netCfgChanged = false;
};

}  // namespace tarsel::decoder
