/*
 * Reads the recorder's identity and state over the link, sending each request to currentAddress()
 * as it stands at the time of the call. Replies are decoded by the operations' read functions, and
 * failures become fixed values such as the zero date-time or kNoPf. Whole numbers go through
 * readTextVariableInteger, which decodes the six value bytes exactly instead of through a float.
 * ReadDeviceVariables writes the ring and font variables straight into the shared context.
 */
#include "devicelink/services/identity.h"

#include "devicelink/operations.h"
#include "devicelink/services/exchange.h"
#include "platform/db.h"
#include "platform/messages.h"
#include "shell/context.h"


namespace tarsel {

QDateTime zeroDateTime() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC); }

QDateTime clockFromFields(int seconds, int minutes, int hours, int day, int month, int year) {
    // Each field is taken modulo 100, and the year is counted from 2000: year 125 becomes 2025.
    // For an impossible date, such as day 31 in month 4, makeDate gives no value and the zero
    // date-time is returned.
    const auto dt = db::makeDate(2000 + year % 100, month % 100, day % 100, hours % 100, minutes % 100,
                                 seconds % 100);
    return dt ? *dt : zeroDateTime();
}

QString versionText(quint16 version) {
    return QStringLiteral("%1.%2").arg(version / 100).arg(version % 100);
}

QString serialText(qint64 high, qint64 low) {
    // Prefixing "0000" and keeping the last four digits pads short values and cuts long ones: 18
    // gives "0012", 0x12345 gives "2345". A negative value, taken as unsigned, keeps its low four
    // hex digits.
    const auto half = [](qint64 v) {
        return QStringLiteral("0000%1").arg(static_cast<quint64>(v), 0, 16).toUpper().right(4);
    };
    return half(high) + QLatin1Char(' ') + half(low);
}

QDateTime GetTarselTime() {
    const QString addr = currentAddress();
    const auto fields = ReadClock::read(exchange(ReadClock::request(addr)), addr);
    if (!fields) return zeroDateTime();
    return clockFromFields(fields->seconds, fields->minutes, fields->hours, fields->day, fields->month,
                           fields->year);
}

void GetSerialNumber(QString& version1, QString& version2, QString& serial) {
    const QString addr = currentAddress();
    const auto versions = ReportSlaveId::read(exchange(ReportSlaveId::request(addr)), addr);
    if (versions) {
        version1 = versionText(versions->version1);
        version2 = versionText(versions->version2);
    }
    const auto high = readTextVariableInteger(kSerialHighName, 3);
    const auto low = readTextVariableInteger(kSerialLowName, 3);
    // The serial needs the identification as well as both halves, although all three requests are
    // sent regardless.
    serial = (versions && high && low) ? serialText(*high, *low) : QString();
}

std::optional<float> readTextVariable(const QByteArray& nameBytes, int timeout) {
    const QString addr = currentAddress();
    return ReadTextVariable::read(exchange(ReadTextVariable::request(addr, nameBytes, timeout)), addr);
}

float ReadTXTParam(const QString& name) {
    return readTextVariable(variableNameBytes(name), 3).value_or(kNoTextVariable);
}

std::optional<qint64> readTextVariableInteger(const QByteArray& nameBytes, int timeout) {
    const QString addr = currentAddress();
    const auto bytes = textVariableBytes(exchange(ReadTextVariable::request(addr, nameBytes, timeout)), addr);
    return bytes ? sixByteInteger(*bytes) : std::nullopt;
}

bool ReadDeviceVariables() {
    AppContext& c = ctx();
    bool all = true;
    // The ring variables are whole numbers read exactly; a failed one keeps
    // its value.
    const auto ring = [&](const char* name, qint64& field) {
        // Timeout 0 here, against 3 for the serial halves and 5 for PF.
        const auto v = readTextVariableInteger(QByteArray(name), 0);
        if (v) field = *v;
        else all = false;
    };
    // The font table numbers (rounded half to even); a failed one, or one
    // outside 16 bits, becomes 0.
    const auto font = [&](const char* name, qint16& field) {
        const auto v = readTextVariableInteger(QByteArray(name), 0);
        // The range is checked before the cast, which would otherwise wrap a value such as 40000
        // to a negative number.
        const bool ok = v && *v >= -32768 && *v <= 32767;
        field = ok ? static_cast<qint16>(*v) : 0;
        all = all && ok;
    };
    ring("FBS", c.gFBS);
    ring("FBE", c.gFBE);
    ring("FBB", c.gFBB);
    font("L3", c.gDeviceL3);
    font("L4", c.gDeviceL4);
    return all;
}

qint64 getCurrentPF(const QString& pfType) {
    const auto v = readTextVariableInteger(QByteArray("PF"), 5);
    if (!v || *v < 0) return kNoPf;
    // Block and offset are packed as block × 65536 + position: 1310820 gives block 20 and position
    // 100, and for "PF" the result is 2000100.
    const qint64 block = *v / 65536, position = *v % 65536;
    const QString type = pfType.toUpper();
    if (type == QLatin1String("BLOCK")) return block;
    if (type == QLatin1String("PF")) return block * 100000 + position;
    platformMessage(QStringLiteral("PFType not correct"));
    return kNoPf;
}

}  // namespace tarsel
