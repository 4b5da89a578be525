/*
 * Turns a COM port number into a serial device path: a non-empty [PORTS] entry of config.ini wins,
 * otherwise the number indexes the machine's ports in naturalLess order. The port list is read
 * again on each lookup, so the numbering follows the ports present at that moment.
 */
#include "devicelink/portmap.h"

#include "platform/ini.h"
#include "shell/context.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace tarsel {
namespace {

// Device paths with the digit runs compared by value.
bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ie = i, je = j;
            while (ie < a.size() && a[ie].isDigit()) ++ie;
            while (je < b.size() && b[je].isDigit()) ++je;
            // Digit runs compare by value, so "ttyS2" sorts before "ttyS10"; runs equal in value
            // but not in text, such as "01" and "1", count as equal and the scan goes on.
            const qulonglong x = a.mid(i, ie - i).toULongLong(), y = b.mid(j, je - j).toULongLong();
            if (x != y) return x < y;
            i = ie;
            j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one path runs out first, the one with fewer characters left sorts first.
    return (a.size() - i) < (b.size() - j);
}

}  // namespace

QStringList machineSerialPorts() {
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) ports << info.systemLocation();
    std::sort(ports.begin(), ports.end(), naturalLess);
    // removeDuplicates keeps first occurrences, so running it after the sort keeps the order.
    ports.removeDuplicates();
    return ports;
}

QString comPortDevice(int n) {
    if (n < 1) return QString();
    const QString mapped = ini::read(configIniPath(), QStringLiteral("PORTS"), QString::number(n)).trimmed();
    if (!mapped.isEmpty()) return mapped;
    const QStringList ports = machineSerialPorts();
    return n <= ports.size() ? ports[n - 1] : QString();
}

}  // namespace tarsel
