#pragma once
// Hours that the Tarsel NT readers add to the recorder's clock and record
// times: 2 in summer time, 1 otherwise, one value per date key yymmdd.
//
// Summer time runs, in whole days, from the last Sunday of March (included)
// to the last Sunday of October (excluded). The table covers the keys
// 200101 (1 January 2020) to 500101 (1 January 2050); keys from 0 up to
// 200100 hold 0. A key outside 0..500101 has no value: lookups return
// std::nullopt there and never read past the table.
#include <QDate>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace tarsel {

// Last Sunday of March / October of `year`: the first Sunday among the days
// 31, 30, ..., 25 of the month.
QDate LastSundayMarch(int year);
QDate LastSundayOctober(int year);

// base + 1 when `key` (yymmdd, read as "20yy/mm/dd") is a calendar date
// inside summer time, else base.
qint16 IsSummerTime(int key, qint16 base);

// Date key yymmdd of a date of the years 2000 to 2099; std::nullopt for
// other years or an invalid date.
std::optional<int> summerTimeKey(const QDate& date);

class SummerTimeTable {
public:
    static constexpr int kFirstKey = 200101;
    static constexpr int kLastKey = 500101;

    // BuildSummerTimeTable: fills every key from kFirstKey to kLastKey.
    void build();
    bool isBuilt() const { return !values_.empty(); }

    // The hours for `key`: 0 below kFirstKey, the table's value up to
    // kLastKey, std::nullopt outside 0..kLastKey. A table not built yet is
    // built on first use, so a reader never gets a silent 0.
    std::optional<qint16> at(int key) const;
    std::optional<qint16> operator()(int key) const { return at(key); }
    // The hours for a date (its key as above).
    std::optional<qint16> forDate(const QDate& date) const;

private:
    mutable std::vector<qint8> values_;  // index = key - kFirstKey
};

}  // namespace tarsel
