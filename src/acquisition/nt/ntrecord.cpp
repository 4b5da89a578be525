/*
 * Decodes a Tarsel NT record and the recorder's clock registers into stored probe values and local
 * civil date-times. Every date-time passes through withSummerTime, which adds the hours that the
 * context's summer-time table gives for its date. A date outside the table therefore gives
 * nullopt, just as an unreadable DOS word does. decodeRecord joins recorderTime, withSummerTime
 * and the probe decoders, and drops the whole record when either time is missing.
 */
#include "acquisition/nt/ntrecord.h"

#include "platform/db.h"
#include "shell/context.h"
#include "shell/general.h"

#include <cmath>

namespace tarsel::nt {
namespace {

// Reads past the end as 0, so a short record decodes to zero fields instead of failing.
quint8 byteAt(const QByteArray& r, int i) { return i < r.size() ? static_cast<quint8>(r[i]) : 0; }

// The summer-time hours of a date, or nullopt outside the table.
std::optional<QDateTime> withSummerTime(const std::optional<QDateTime>& t) {
    if (!t) return std::nullopt;
    const auto hours = ctx().gSummerTime.forDate(t->date());
    if (!hours) return std::nullopt;
    return t->addSecs(3600LL * *hours);
}

}  // namespace

int rawProbe(const QByteArray& record, int probe) {
    if (probe < 0 || probe >= kProbes) return 0;
    // Probes 0-3 come from bytes 4-9 and probes 4-7 from bytes 10-15; for example, probe 5 reads
    // bytes 10-15 and shifts the 48-bit number right by 12 bits.
    const int at = probe < 4 ? 4 : 10;
    quint64 n = 0;
    for (int k = 0; k < 3; ++k)
        n |= static_cast<quint64>(byteAt(record, at + 2 * k) << 8 | byteAt(record, at + 2 * k + 1)) << (16 * k);
    return static_cast<int>((n >> (12 * (probe % 4))) & 0xFFF);
}

float probeValue(int raw) {
    float v;
    // Examples: raw 3996 gives -10.0, raw 2010 gives no value, raw 499 gives 49.9 and raw 501
    // (50.1) gives no value; exactly +-50.0 is kept.
    if (raw > 2048)
        v = static_cast<float>(raw - 4096) / 10.0f;
    else if (raw > 2000)
        return kNoValue;
    else
        v = static_cast<float>(raw) / 10.0f;
    return (v > 50.0f || v < -50.0f) ? kNoValue : v;
}

QString shownCell(float value) {
    if (value == kNoValue || value == 32767.0f) return QStringLiteral("--");
    return QString::number(db::singleToDouble(value), 'f', 1);
}

QString shownNumber(float value) {
    if (value == kNoValue) return QStringLiteral("0");
    return QString::number(db::singleToDouble(value));
}

std::optional<QDateTime> recorderTime(const QByteArray& record) {
    if (record.size() < 4) return std::nullopt;
    const QDateTime dos = DosDateTimeToDate(byteAt(record, 0), byteAt(record, 1), byteAt(record, 2), byteAt(record, 3));
    if (!dos.isValid()) return std::nullopt;
    return db::naive(dos);
}

std::optional<QDateTime> recordTime(const QByteArray& record) { return withSummerTime(recorderTime(record)); }

std::optional<Record> decodeRecord(const QByteArray& record) {
    const auto own = recorderTime(record);
    const auto time = withSummerTime(own);
    // A time implies that own is set, so own is dereferenced only after this check.
    if (!time) return std::nullopt;
    Record r;
    r.time = *time;
    r.ownTime = *own;
    for (int p = 0; p < kProbes; ++p) r.values[p] = probeValue(rawProbe(record, p));
    return r;
}

// Example with newest 120: records 120, 70 and 20 close batches, and record 119 opens the last
// one.
bool closesBatch(qint64 n, qint64 newest) { return n == newest || (newest - n) % kBatchRecords == 0; }

std::optional<QDateTime> clockTime(int hour, int minute, int second, int year, int month, int day) {
    return withSummerTime(db::makeDate(year, month, day, hour, minute, second));
}

}  // namespace tarsel::nt
