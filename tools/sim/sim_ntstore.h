#pragma once
// The Tarsel NT record store of the simulated recorder: records loaded from
// a file or generated, records added over time, and clearing the store.
//
// A record is 32 bytes: bytes 0-1 the time (DOS time word: hour in bits
// 15-11, minute in bits 10-5), bytes 2-3 the date (DOS date word: year -
// 1980 in bits 15-9, month in bits 8-5, day in bits 4-0), bytes 4-9 and
// 10-15 two groups of four 12-bit probe fields packed from the least
// significant bit of the 48-bit number w0 + w1 x 65536 + w2 x 65536^2 (the
// words high byte first), bytes 16-31 zero. A probe field holds tenths in
// 12-bit two's complement; 2010 is the recorder's "no value" code. Times are
// the recorder's own clock, which runs without summer time.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tarsel::sim {

struct Device;
class NtRecordStore;
class OperationTable;

inline constexpr int kNtProbes = 8;
inline constexpr quint16 kNtNoValueField = 2010;
// Probe values of one record; nullopt = "no value".
using NtValues = std::array<std::optional<double>, kNtProbes>;

// The 12-bit field of a value in tenths (-204.8 .. 204.7, rounded); the
// "no value" code for nullopt or a value outside that range.
quint16 ntField(std::optional<double> value);
// A record with `recorderTime` (minutes kept; years 1980 to 2107) and the
// values.
QByteArray encodeNtRecord(const QDateTime& recorderTime, const NtValues& values);
// The values the generator gives record `n`: a slow wave around 20 with a
// different phase per probe, in tenths, within -50.0 .. 50.0.
NtValues generatedNtValues(quint32 n);

// Records file: one record per line, "<record number> <hex bytes>" (up to
// 32 bytes, blanks between the hexadecimal digits allowed); empty lines and
// lines starting with "#" are skipped. False with the line's problem.
bool loadNtRecordFile(NtRecordStore& store, const QString& path, QString* why);

// Records first .. first + count - 1, record k stamped start + (k - first)
// x stepSecs, with `values` when given, else generatedNtValues(k).
void generateNtRecords(NtRecordStore& store, quint32 first, int count, const QDateTime& start, int stepSecs,
                       const std::optional<NtValues>& values = std::nullopt);

// Records added over time: every `everySecs` seconds of the host clock the
// device appends the record after its newest one (record 0 on an empty
// store), stamped with the device's clock. Records that fell due between
// two requests are added at the next request, so the store catches up.
struct NtFeed {
    int everySecs = 0;  // 0: off
    qint64 lastMs = 0;  // host time (ms since epoch) of the last record added
};
// Starts feeding from now.
void startNtFeed(Device& device, int everySecs);
// Adds the records that fell due; returns how many.
int catchUpNtFeed(Device& device);
// Adds `count` records after the newest one, stamped with the device clock
// one minute apart (the last one at the clock's minute).
void appendNtRecords(Device& device, int count);
// The "clear records" action: the store is emptied; the newest record
// number reads 0 and a later record is numbered 0 again.
void clearNtRecords(Device& device);

// Replaces the Tarsel NT register read in `table` so that every read sees
// the records that fell due (the feed).
void addNtRecordFeed(OperationTable& table);

// Configuration keys of a device section handled here:
//   records = file:PATH        (relative to the configuration file)
//   generate = first=N count=N start=yyyy-MM-ddTHH:mm[:ss] step=SECS
//              [values=V1,V2,...,V8]   ("none" for no value)
//   record_every = SECS
// nullopt when `key` is none of them; else whether the line was applied.
std::optional<bool> applyNtStoreLine(Device& device, const QString& key, const QString& value,
                                     const QString& baseDir, QString* why);

// One command of the program's command input (tarsel-sim --commands):
//   clear-records [ADDR]      every Tarsel NT device, or the one at ADDR
//   add-records ADDR N        N records after the newest one
// The answer line ("ok ..." or "error: ...").
QString runNtCommand(std::vector<Device*> devices, const QString& line);

}  // namespace tarsel::sim
