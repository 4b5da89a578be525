#pragma once
// Who the Tarsel 1000 at the current link settings is and what state it is
// in: its clock, serial number and firmware versions, its named variables,
// the storage-ring and font-table variables, and its write position.
//
// Device failures are values: the zero date-time, an empty serial number,
// 999999 for a named variable, -99999 for the write position. Date-times
// are naive wall-clock values, as the database layer makes them
// (db::makeDate); compare them with db::naive(now()).
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace tarsel {

inline constexpr float kNoTextVariable = 999999.0f;
inline constexpr qint64 kNoPf = -99999;

// The zero date-time (1899-12-30 00:00:00) that stands for "no clock".
QDateTime zeroDateTime();
inline bool isZeroDateTime(const QDateTime& dt) { return dt == zeroDateTime(); }

// The clock of a recorder reply's fields: seconds, minutes, hours, day,
// month, year after 2000, each taken modulo 100. The zero date-time when
// any field lies outside its range (month 1-12, day within the month,
// hours 0-23, minutes and seconds 0-59).
QDateTime clockFromFields(int seconds, int minutes, int hours, int day, int month, int year);

// "2.61" for 261, "2.5" for 205: major = v / 100, minor = v mod 100.
QString versionText(quint16 version);
// "HHHH LLLL": each half as upper-case hexadecimal, zero-padded to and cut
// to its last four digits (18 and 13398 give "0012 3456").
QString serialText(qint64 high, qint64 low);

// The recorder's clock, or the zero date-time.
QDateTime GetTarselTime();

// Fills the two version texts and the serial number text. The three
// requests are always all sent; `serial` is "" when any of them failed, and
// the versions keep their values when the identification failed.
void GetSerialNumber(QString& version1, QString& version2, QString& serial);

// The value of a named variable, or 999999 (kNoTextVariable).
float ReadTXTParam(const QString& name);

// Reads "FBS", "FBE", "FBB", "L3" and "L4" (always all five) into the
// context. A failed ring variable keeps its value, a failed L3 or L4
// becomes 0. True only when all five were read.
bool ReadDeviceVariables();

// The named variable `nameBytes` read with `timeout` seconds, or nullopt.
std::optional<float> readTextVariable(const QByteArray& nameBytes, int timeout);
// The same as an exact whole number (see sixByteInteger), or nullopt.
std::optional<qint64> readTextVariableInteger(const QByteArray& nameBytes, int timeout);

// The write position: for "BLOCK" the physical block, for "PF" block x
// 100000 + position inside the block (compared without regard to case);
// -99999 when the recorder does not answer or the type is unknown (the
// latter with the message "PFType not correct"). The variable "PF" is read
// as an exact integer.
qint64 getCurrentPF(const QString& pfType);

}  // namespace tarsel
