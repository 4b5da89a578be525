#pragma once
// The period boxes of the viewers (graph window, alarm list, audit trail):
// two boxes, each with a shown text ("dd/MMM/yy HH:mm") and a tag
// ("yyyy/MM/dd HH:mm", always "/" and ":"), the tag being what the queries
// use ("" = no limit); the quick ranges, chosen by the first character of
// their text; and the date picker's five values. No widget here.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tarsel::period {

// Every write goes through one of the setters, each of which says what
// the shown text is for the tag it writes: the text of the tag's date
// (set), 23:59 of the day before a midnight tag (setDayEnd), or the text
// the box already showed (setTagKeepingText).
struct PeriodBox {
    QString text;  // shown
    QString tag;   // "" or "yyyy/MM/dd HH:mm" (or a date-only default)
    // Text and tag of one date.
    void set(const QDateTime& dt);
    // The tag and the text of its date ("" for "" or a tag that is no
    // date).
    void setTag(const QString& tag);
    // The whole day `day` as a period's end: the box shows 23:59 of it over
    // a tag at the midnight after it.
    void setDayEnd(const QDate& day);
    // The tag alone; the box keeps showing what it showed (a zoom's range
    // and its end, the configuration's default start and end, a period
    // given on a command line without a box).
    void setTagKeepingText(const QString& newTag) { tag = newTag; }
    bool operator==(const PeriodBox&) const = default;

    // The same writes as values: a box of one date, of a tag, of a whole
    // day as a period's end, and this box with another tag.
    static PeriodBox of(const QDateTime& dt);
    static PeriodBox ofTag(const QString& tag);
    static PeriodBox ofDayEnd(const QDate& day);
    PeriodBox withTag(const QString& newTag) const { return {text, newTag}; }
};

// "dd/MMM/yy HH:mm" with the locale's month names.
QString displayText(const QDateTime& dt);
// "yyyy/MM/dd HH:mm".
QString tagText(const QDateTime& dt);
// A tag read as a date: "yyyy/MM/dd HH:mm", "yyyy/MM/dd HH:mm:ss" or
// "yyyy/MM/dd"; nullopt for "" or anything else.
std::optional<QDateTime> tagDate(const QString& tag);
// The tag as the databases store dates ("yyyy-MM-dd HH:mm:ss"), "" for an
// empty or unreadable tag (no limit).
QString tagBound(const QString& tag);

// Span in days of a quick-range item: "1" the last hour, "2" a day, "3" a
// week, "4" 31 days; 0 for any other first character (custom period).
double quickSpanDays(const QString& itemText);
// Applies a quick range at `nowTime`; false (boxes unchanged) when the item
// has no span.
bool applyQuickRange(const QString& itemText, const QDateTime& nowTime, PeriodBox& from, PeriodBox& to);

// The date picker's five combo texts.
struct PickerValues {
    QString day, month, year, hour, minute;
};
// Items of the picker's combos.
QStringList pickerDays();     // "01" .. "31"
QStringList pickerMonths();   // "01" .. "12"
QStringList pickerYears();    // "2007" .. "2039"
QStringList pickerHours();    // "00" .. "23"
QStringList pickerMinutes();  // "00", "05" .. "55"
// The values the picker opens with: the box's tag when it is a date, else
// `nowTime`; minutes exact.
PickerValues pickerStart(const QString& tag, const QDateTime& nowTime);
// The picked date, or nullopt when the five texts name none.
std::optional<QDateTime> pickedDate(const PickerValues& v);

}  // namespace tarsel::period
