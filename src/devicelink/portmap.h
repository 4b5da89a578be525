#pragma once
// COM port numbers of the link. Port n is the device named by config.ini
// [PORTS] n=<device path> when that key is set; otherwise it is the n-th
// serial port of the machine, counting from 1, with the ports ordered by
// device path and the numbers inside the paths compared by value
// (/dev/ttyS0, /dev/ttyS1, /dev/ttyS10, /dev/ttyUSB0). A port number with
// no device is the quiet "no such port" case.
#include <QString>
#include <QStringList>

namespace tarsel {

// The serial ports of the machine in the order above.
QStringList machineSerialPorts();
// The device path of COM port `n`, or "" when there is none.
QString comPortDevice(int n);

}  // namespace tarsel
