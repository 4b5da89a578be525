#pragma once
// One Tarsel NT record as the download reads it: 32 bytes, of which the
// first 16 count. Bytes 0-3 are the DOS time and date words of the record;
// bytes 4-9 and 10-15 hold two groups of four 12-bit probe fields packed
// from the least significant bit of the 48-bit number w0 + w1 x 65536 +
// w2 x 65536^2 (the words sent high byte first).
//
// The recorder's clock runs without summer time: every record time gets
// the hours of the summer-time table for its date.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

namespace tarsel::nt {

inline constexpr int kProbes = 8;
inline constexpr int kRecordBytes = 32;
// Stored value of a probe without a reading.
inline constexpr float kNoValue = 999999.0f;
// Rows at or below this value are never stored.
inline constexpr float kLowestStored = -35.0f;

// The raw 12-bit field of probe 0..7 of a record (0 for a short record).
int rawProbe(const QByteArray& record, int probe);

// The stored value of a raw field: tenths in 12-bit two's complement;
// 2001..2048 are "no value" codes, and so is any value beyond +-50.0.
float probeValue(int raw);

// What the device grid shows for a stored value: "--" for "no value"
// (999999, and 32767 of the other writers), else one decimal.
QString shownCell(float value);
// The value in the details line: 0 where there is no value.
QString shownNumber(float value);

// The record's own date-time, as the recorder's clock gave it: the DOS
// time and date of bytes 0-3 (minutes kept). nullopt when the words name
// no date.
std::optional<QDateTime> recorderTime(const QByteArray& record);
// The record's date-time in local civil time: its own time plus the
// summer-time hours of its date. nullopt when the words name no date, or
// the date lies outside the table (before 2000 or after 2050-01-01).
std::optional<QDateTime> recordTime(const QByteArray& record);

// A decoded record: its date-time in local civil time (stored and shown),
// the recorder's own time (the sample key is made from it: on the night
// summer time ends, local times repeat but the recorder's do not), and its
// eight stored values.
struct Record {
    QDateTime time;
    QDateTime ownTime;
    std::array<float, kProbes> values{};
};
std::optional<Record> decodeRecord(const QByteArray& record);

// Whether record `n` closes a batch of a download up to `newest`: every
// 50th record counted back from the newest, and the newest.
inline constexpr int kBatchRecords = 50;
bool closesBatch(qint64 n, qint64 newest);

// The clock of the recorder's registers (hour, minute, second, year, month,
// day) plus the summer-time hours of its date; nullopt when they form no
// date or the date lies outside the table.
std::optional<QDateTime> clockTime(int hour, int minute, int second, int year, int month, int day);

}  // namespace tarsel::nt
