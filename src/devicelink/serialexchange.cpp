// The serial exchange (RS-232 or RS-485 through a COM port).
#include "devicelink/crc16.h"
#include "devicelink/linkwait.h"
#include "devicelink/portmap.h"
#include "devicelink/requesttext.h"
#include "devicelink/transport.h"
#include "shell/context.h"

#include <QSerialPort>

namespace tarsel {

bool ModBusTransport::comPortOpen() const { return serial_ && serial_->isOpen(); }

void ModBusTransport::closeComPort() {
    if (serial_ && serial_->isOpen()) serial_->close();
    comPortNumber_ = -1;
}

void ModBusTransport::onSerialError(int error) {
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError && serialExchange_) serialFailed_ = true;
}

// Opens COM port `portNumber` with the current bit rate, no parity, 8 data
// bits, 1 stop bit and no handshaking. On failure the port is closed and
// the reason reported unless there is no such port.
bool ModBusTransport::openComPort(int portNumber) {
    if (!serial_) {
        serial_ = new QSerialPort(this);
        connect(serial_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { onSerialError(e); });
    }
    const QString device = comPortDevice(portNumber);
    if (device.isEmpty()) {
        ctx().gModBusBusy = false;  // no such port: quiet
        return false;
    }
    serial_->setPortName(device);
    const bool ok = serial_->open(QIODevice::ReadWrite) && serial_->setBaudRate(ctx().gBaud) &&
                    serial_->setDataBits(QSerialPort::Data8) && serial_->setParity(QSerialPort::NoParity) &&
                    serial_->setStopBits(QSerialPort::OneStop) &&
                    serial_->setFlowControl(QSerialPort::NoFlowControl);
    if (!ok) {
        const auto error = serial_->error();
        serial_->close();
        if (error == QSerialPort::DeviceNotFoundError) ctx().gModBusBusy = false;
        else failPort(QString::number(portNumber), PortKind::Serial);
        return false;
    }
    comPortNumber_ = portNumber;
    ++comPortOpenCount_;
    return true;
}

QString ModBusTransport::SendModBus485(const QString& request, int length, int portNumber, int timeout) {
    if (timeout == 0) timeout = 1;
    if (!acquireBusy(timeout)) return kTimeout;

    const RequestFrame frame = parseRequestText(request);
    if (!frame.ok()) {
        failRequest(frame.badField, request);
        return kTimeout;
    }
    const QByteArray bytes = withCrc(frame.bytes);

    if (comPortOpen() && comPortNumber_ != portNumber) closeComPort();
    if (!comPortOpen() && !openComPort(portNumber)) return kTimeout;

    const int bound = (timeout + 1) * 1000;
    serialFailed_ = false;
    serialExchange_ = true;
    // A port error in the middle of the exchange ends it: the port is
    // closed and the failure reported once.
    auto failed = [&] {
        if (!serialFailed_) return false;
        serialExchange_ = false;
        closeComPort();
        failPort(QString::number(portNumber), PortKind::Serial);
        return true;
    };

    serial_->clear(QSerialPort::Input);
    serial_->readAll();
    if (serial_->write(bytes) != bytes.size()) serialFailed_ = true;
    linkWait([&] { return serialFailed_ || serial_->bytesToWrite() == 0; }, bound);
    if (failed()) return kTimeout;

    linkWait([&] { return serialFailed_ || serial_->bytesAvailable() >= length; }, bound);
    if (failed()) return kTimeout;
    QString result = serial_->bytesAvailable() < length ? kTimeout : QString();
    const QByteArray reply = serial_->readAll();
    linkWait([&] { return serialFailed_ || serial_->bytesAvailable() == 0; }, bound);
    if (failed()) return kTimeout;
    serialExchange_ = false;

    if (reply.size() <= 1 || !hasValidCrc(reply)) result = kTimeout;
    else if (result != kTimeout) result = replyText(reply);
    finish();
    return result;
}

}  // namespace tarsel
