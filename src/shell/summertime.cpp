#include "shell/summertime.h"

namespace tarsel {

namespace {

QDate lastSundayOf(int year, int month) {
    for (int day = 31; day >= 25; --day) {
        QDate d(year, month, day);
        if (d.isValid() && d.dayOfWeek() == Qt::Sunday) return d;
    }
    return {};
}

// "20" + yy / mm / dd of a six-digit key; invalid when it names no date.
QDate dateOfKey(int key) {
    if (key < 0 || key > 999999) return {};
    return QDate(2000 + key / 10000, (key / 100) % 100, key % 100);
}

bool inSummerTime(const QDate& date) {
    const int y = date.year();
    return LastSundayMarch(y) <= date && date < LastSundayOctober(y);
}

}  // namespace

QDate LastSundayMarch(int year) { return lastSundayOf(year, 3); }
QDate LastSundayOctober(int year) { return lastSundayOf(year, 10); }

qint16 IsSummerTime(int key, qint16 base) {
    const QDate d = dateOfKey(key);
    if (!d.isValid()) return base;
    return inSummerTime(d) ? qint16(base + 1) : base;
}

std::optional<int> summerTimeKey(const QDate& date) {
    if (!date.isValid() || date.year() < 2000 || date.year() > 2099) return std::nullopt;
    return (date.year() - 2000) * 10000 + date.month() * 100 + date.day();
}

// Same table as asking IsSummerTime(k, 1) for every key: keys that name no
// date hold the base 1, so only the real dates need the calendar.
static std::vector<qint8> computeTable() {
    constexpr int first = SummerTimeTable::kFirstKey;
    std::vector<qint8> v(SummerTimeTable::kLastKey - first + 1, 1);
    const QDate last = dateOfKey(SummerTimeTable::kLastKey);
    for (QDate d = dateOfKey(first); d <= last; d = d.addDays(1)) {
        if (inSummerTime(d)) v[*summerTimeKey(d) - first] = 2;
    }
    return v;
}

void SummerTimeTable::build() { values_ = computeTable(); }

std::optional<qint16> SummerTimeTable::at(int key) const {
    if (key < 0 || key > kLastKey) return std::nullopt;
    if (key < kFirstKey) return qint16(0);
    if (values_.empty()) values_ = computeTable();
    return qint16(values_[key - kFirstKey]);
}

std::optional<qint16> SummerTimeTable::forDate(const QDate& date) const {
    const auto key = summerTimeKey(date);
    if (!key) return std::nullopt;
    return at(*key);
}

}  // namespace tarsel
