// The LAN exchange: plain frames over TCP (serial-to-Ethernet converter) or
// UDP datagrams with a two-byte prefix, by gSerialToEthernet.
#include "devicelink/crc16.h"
#include "devicelink/linkwait.h"
#include "devicelink/requesttext.h"
#include "devicelink/transport.h"
#include "shell/context.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace tarsel {
namespace {
// Prepended to every UDP request and skipped at the front of the reply.
const QByteArray kUdpPrefix("\x0F\x0F", 2);
}

void ModBusTransport::resetSocket(bool udp) {
    if (socket_) {
        // Disconnecting this object first keeps late signals from the old socket from changing
        // isConnected_ for the new one; deleteLater defers deletion until control returns to the
        // event loop.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    isConnected_ = false;
    socketUdp_ = udp;
    if (udp) {
        socket_ = new QUdpSocket(this);
    } else {
        socket_ = new QTcpSocket(this);
        // Disables send coalescing so a short request leaves at once.
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    connect(socket_, &QAbstractSocket::connected, this, [this] { isConnected_ = true; });
    connect(socket_, &QIODevice::readyRead, this, [this] { onSocketData(); });
    connect(socket_, &QAbstractSocket::errorOccurred, this, [this] { onSocketError(); });
}

void ModBusTransport::onSocketData() {
    // UDP data arrives as whole datagrams and TCP data as a byte stream; both accumulate in
    // rxBuffer_ until the wait sees enough bytes.
    if (socketUdp_) {
        auto* udp = static_cast<QUdpSocket*>(socket_);
        while (udp->hasPendingDatagrams()) rxBuffer_ += udp->receiveDatagram().data();
    } else {
        rxBuffer_ += socket_->readAll();
    }
}

void ModBusTransport::onSocketError() { isConnected_ = false; }

QString ModBusTransport::SendModBusLan(const QString& request, int length, const QString& port, int timeout) {
    AppContext& c = ctx();
    // The time-out is in seconds: 0 takes the configured answer wait, and linkWait gets it
    // multiplied by 1000.
    if (timeout == 0) timeout = c.gAnswerWait;
    const bool udp = !c.gSerialToEthernet;
    const int prefix = udp ? kUdpPrefix.size() : 0;
    // When the link stays busy for the whole time-out, the call returns kTimeout without sending.
    if (!acquireBusy(timeout)) return kTimeout;

    const RequestFrame frame = parseRequestText(request);
    if (!frame.ok()) {
        failRequest(frame.badField, request);
        return kTimeout;
    }
    const QByteArray bytes = (udp ? kUdpPrefix : QByteArray()) + withCrc(frame.bytes);

    const LanTarget target = parseLanTarget(port);
    if (target.host.isEmpty() || target.port < 1 || target.port > 0xFFFF) {
        failPort(port, PortKind::Lan);
        return kTimeout;
    }
    // An open connection to another host, port or protocol is aborted, so a fresh socket is made
    // below.
    if (isConnected_ && (target.host != remoteHost_ || target.port != remotePort_ || udp != socketUdp_)) {
        socket_->abort();
        isConnected_ = false;
    }
    if (!isConnected_) {
        resetSocket(udp);
        remoteHost_ = target.host;
        remotePort_ = target.port;
        ++lanConnectCount_;
        // A UDP socket is connected to the target too, so only the target's
        // datagrams are read.
        socket_->connectToHost(target.host, static_cast<quint16>(target.port));
    }
    // The wait ends early when the connection attempt has failed.
    QAbstractSocket* socket = socket_;
    linkWait([&] { return isConnected_ || socket->state() == QAbstractSocket::UnconnectedState; }, timeout * 1000);

    // Cleared before writing so that bytes left from an earlier exchange cannot count toward this
    // reply.
    rxBuffer_.clear();
    if (!isConnected_ || socket->state() != QAbstractSocket::ConnectedState || socket->write(bytes) != bytes.size()) {
        failPort(port, PortKind::Lan);
        return kTimeout;
    }

    // An error of the socket (connection closed, target unreachable) ends
    // the wait: nothing more can arrive.
    const int needed = length + prefix;
    // The reply wait gets one second more than the connect wait. needed includes the UDP prefix,
    // so a UDP request expecting 8 bytes waits for 10.
    linkWait([&] { return rxBuffer_.size() >= needed || !isConnected_; }, (timeout + 1) * 1000);

    // A buffer shorter than needed is a time-out, but its bytes are still CRC-checked below, so a
    // corrupt partial reply also drops the connection.
    QString result = rxBuffer_.size() < needed ? kTimeout : QString();
    // With four or more bytes, a bad CRC drops the connection so the next call reconnects, and a
    // good CRC on a full reply yields its text. Three or fewer bytes also force a reconnect.
    if (rxBuffer_.size() > 3) {
        const QByteArray reply = rxBuffer_.mid(prefix);
        if (!hasValidCrc(reply)) {
            result = kTimeout;
            isConnected_ = false;
        } else if (result != kTimeout) {
            result = replyText(reply);
        }
    } else {
        result = kTimeout;
        isConnected_ = false;
    }
    finish();
    return result;
}

}  // namespace tarsel
