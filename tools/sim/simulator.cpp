/*
 * Runs the simulated bus: devices kept by address, endpoints that feed received bytes in, and a
 * request log. An endpoint hands each frame to receiveFrame, which checks the CRC, finds the
 * device by the first byte, counts the request, gathers the faults that take it, asks the family's
 * operation table for a reply payload, bends that payload by the faults, adds the CRC and passes
 * it to deliver. deliver sends at once or on a timer tied to the channel's owner. Every path
 * through receiveFrame and receiveGarbage ends in addLog.
 */
#include "sim/simulator.h"

#include "devicelink/crc16.h"
#include "devicelink/requesttext.h"
#include "platform/clock.h"
#include "sim/endpoints.h"

#include <QFile>
#include <QTimer>

#include <cstdio>

namespace tarsel::sim {

QString LogEntry::text() const {
    // The time is seconds and zero-padded milliseconds: ms 12345 gives "12.345 tcp".
    QString line = QStringLiteral("%1.%2 %3")
                       .arg(ms / 1000)
                       .arg(ms % 1000, 3, 10, QLatin1Char('0'))
                       .arg(endpoint);
    if (!peer.isEmpty()) line += QLatin1Char(' ') + peer;
    // Unframed bytes end the line here, with no address, operation or reply fields.
    if (!framed) return line + QStringLiteral(" unframed ") + tarsel::replyText(request);
    line += QStringLiteral(" %1 %2 > %3").arg(address < 0 ? QStringLiteral("--") : tarsel::hexField(address),
                                              operation.isEmpty() ? QStringLiteral("-") : operation,
                                              tarsel::replyText(request));
    line += reply.isEmpty() ? QStringLiteral(" < (none)") : QStringLiteral(" < ") + tarsel::replyText(reply);
    if (!faults.isEmpty()) line += QStringLiteral(" [") + faults.join(QStringLiteral("; ")) + QLatin1Char(']');
    return line;
}

// startMs_ is the origin of every log entry's ms. Both families get the standard table, so
// operations() finds handlers before a test replaces any.
Simulator::Simulator(QObject* parent) : QObject(parent), startMs_(tarsel::monotonicMs()) {
    operations_[Family::Tarsel1000] = OperationTable::standard(Family::Tarsel1000);
    operations_[Family::TarselNT] = OperationTable::standard(Family::TarselNT);
}

Simulator::~Simulator() { close(); }

// ---- devices ----------------------------------------------------------------------

Device& Simulator::addDevice(const Device& d) {
    // Replacing by assignment keeps the device's slot. A deque's push_back leaves existing
    // elements in place, so pointers from device() and devices() stay valid as devices are added.
    for (Device& existing : devices_)
        if (existing.address == d.address) return existing = d;
    devices_.push_back(d);
    return devices_.back();
}

Device* Simulator::device(quint8 address) {
    for (Device& d : devices_)
        if (d.address == address) return &d;
    return nullptr;
}

std::vector<Device*> Simulator::devices() {
    std::vector<Device*> out;
    for (Device& d : devices_) out.push_back(&d);
    return out;
}

// operator[] makes an empty table for a family the constructor did not fill.
OperationTable& Simulator::operations(Family family) { return operations_[family]; }

// ---- endpoints --------------------------------------------------------------------

template <class E>
static E* find(const std::vector<std::unique_ptr<Endpoint>>& list) {
    // Only the first endpoint of type E is found, so with two of one kind the port, path and baud
    // accessors report the first.
    for (const auto& e : list)
        if (auto* x = dynamic_cast<E*>(e.get())) return x;
    return nullptr;
}

Endpoint* Simulator::endpoint(const QString& kind) const {
    for (const auto& e : endpoints_)
        if (e->kind() == kind) return e.get();
    return nullptr;
}

bool Simulator::listenTcp(const QString& host, quint16 port, QString* error) {
    auto e = std::make_unique<TcpEndpoint>(this);
    // An endpoint that fails to listen is discarded, so endpoints_ holds only opened ones.
    if (!e->listen(host, port, error)) return false;
    endpoints_.push_back(std::move(e));
    return true;
}

bool Simulator::listenUdp(const QString& host, quint16 port, QString* error) {
    auto e = std::make_unique<UdpEndpoint>(this);
    if (!e->bind(host, port, error)) return false;
    endpoints_.push_back(std::move(e));
    return true;
}

bool Simulator::openPty(const QString& link, QString* error) {
    auto e = std::make_unique<PtyEndpoint>(this);
    if (!e->open(link, error)) return false;
    endpoints_.push_back(std::move(e));
    return true;
}

quint16 Simulator::tcpPort() const {
    auto* e = find<TcpEndpoint>(endpoints_);
    return e ? e->port() : 0;
}

quint16 Simulator::udpPort() const {
    auto* e = find<UdpEndpoint>(endpoints_);
    return e ? e->port() : 0;
}

QString Simulator::tcpAddress() const { return QStringLiteral("127.0.0.1:%1").arg(tcpPort()); }
QString Simulator::udpAddress() const { return QStringLiteral("127.0.0.1:%1").arg(udpPort()); }

QString Simulator::ptyPath() const {
    auto* e = find<PtyEndpoint>(endpoints_);
    return !e ? QString() : e->link().isEmpty() ? e->slavePath() : e->link();
}

QString Simulator::ptySlave() const {
    auto* e = find<PtyEndpoint>(endpoints_);
    return e ? e->slavePath() : QString();
}

void Simulator::close(const QString& kind) {
    // An empty kind removes every endpoint; the destructor calls this to remove them all.
    std::erase_if(endpoints_, [&](const auto& e) { return kind.isEmpty() || e->kind() == kind; });
}

QStringList Simulator::endpointLines() const {
    QStringList lines;
    for (const auto& e : endpoints_) {
        lines << e->kind() + QLatin1Char(' ') + e->address();
        if (auto* p = dynamic_cast<PtyEndpoint*>(e.get()); p && !p->link().isEmpty())
            lines << QStringLiteral("pty-link ") + p->link();
    }
    return lines;
}

qint32 Simulator::ptyBaudRate() const {
    auto* e = find<PtyEndpoint>(endpoints_);
    return e ? e->baudRate() : 0;
}

int Simulator::tcpConnectionCount() const {
    int n = 0;
    for (const auto& e : endpoints_)
        if (auto* t = dynamic_cast<TcpEndpoint*>(e.get())) n += t->connectionCount();
    return n;
}

void Simulator::dropTcpConnections() {
    for (const auto& e : endpoints_)
        if (auto* t = dynamic_cast<TcpEndpoint*>(e.get())) t->dropConnections();
}

void Simulator::sendUnsolicited(const QByteArray& bytes) {
    for (const auto& e : endpoints_) e->sendUnsolicited(bytes);
}

// ---- log ----------------------------------------------------------------------------

bool Simulator::setLogFile(const QString& path, QString* error) {
    auto f = std::make_unique<QFile>(path);
    // "-" writes to standard output; any other path is opened for appending, so an earlier log is
    // kept.
    const bool ok = path == QLatin1String("-") ? f->open(stdout, QIODevice::WriteOnly | QIODevice::Text)
                                               : f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    if (!ok) {
        if (error) *error = QStringLiteral("log %1: %2").arg(path, f->errorString());
        return false;
    }
    logFile_ = std::move(f);
    return true;
}

void Simulator::addLog(LogEntry entry) {
    // The caller's ms is overwritten with the time since construction.
    entry.ms = tarsel::monotonicMs() - startMs_;
    if (logFile_) {
        logFile_->write(entry.text().toUtf8() + '\n');
        // Flushing each line keeps the file current while the simulator runs.
        logFile_->flush();
    }
    log_.push_back(std::move(entry));
    // A limit of 0 keeps everything; otherwise each new entry pushes out the oldest one.
    if (logLimit_ && log_.size() > logLimit_) log_.pop_front();
}

// ---- requests ----------------------------------------------------------------------

void Simulator::receiveGarbage(const QString& endpoint, const QString& peer, const QByteArray& bytes) {
    LogEntry e;
    e.endpoint = endpoint;
    e.peer = peer;
    e.request = bytes;
    e.framed = false;
    addLog(std::move(e));
}

void Simulator::deliver(const ReplyChannel& channel, const QByteArray& bytes, int delayMs) {
    // Nothing is sent for an empty reply or a channel without a send function.
    if (bytes.isEmpty() || !channel.send) return;
    if (delayMs <= 0) {
        if (channel.owner) channel.send(bytes);
        return;
    }
    if (!channel.owner) return;
    // The timer is bound to the owner, so it does not fire once the owner is destroyed, and the
    // lambda checks again before sending.
    QTimer::singleShot(delayMs, channel.owner.data(), [channel, bytes] {
        if (channel.owner) channel.send(bytes);
    });
}

void Simulator::receiveFrame(const QString& endpoint, const QString& peer, const QByteArray& frame,
                             const ReplyChannel& channel) {
    // A frame needs an address byte and the two CRC bytes; anything shorter or with a bad CRC is
    // logged as unframed.
    if (frame.size() < 3 || !tarsel::hasValidCrc(frame)) {
        receiveGarbage(endpoint, peer, frame);
        return;
    }
    LogEntry entry;
    entry.endpoint = endpoint;
    entry.peer = peer;
    entry.request = frame;
    entry.address = static_cast<quint8>(frame[0]);
    const QByteArray request = frame.chopped(2);
    entry.operation = operationName(request);
    Device* d = device(static_cast<quint8>(frame[0]));
    // Such frames are logged with no reply, as a silent bus would leave them.
    if (!d || request.size() < 2) {  // another device's frame, or an address alone
        addLog(std::move(entry));
        return;
    }

    // The count rises before faults are asked, so the first request to a device is number 1.
    const int number = ++d->requestCount;
    std::vector<const Fault*> active;
    // Every fault that takes this request applies, and each is named in the log entry.
    for (Fault& f : d->faults)
        if (f.take(entry.operation, number)) {
            active.push_back(&f);
            entry.faults << describe(f);
        }
    auto hit = [&](FaultKind k) -> const Fault* {
        for (const Fault* f : active)
            if (f->kind == k) return f;
        return nullptr;
    };

    if (hit(FaultKind::NoReply)) {
        addLog(std::move(entry));
        return;
    }
    std::optional<QByteArray> payload;
    // RefuseWrite only acts on write operations; other requests get the normal handler's reply.
    if (hit(FaultKind::RefuseWrite) && isWriteOperation(entry.operation)) payload = OperationTable::refusal(request);
    else payload = operations(d->family).handle(*d, request);
    // A handler that returns no payload means no reply, which is logged with an empty reply.
    if (!payload) {
        addLog(std::move(entry));
        return;
    }
    if (const Fault* f = hit(FaultKind::Exception))
        payload = exceptionReply(d->address, static_cast<quint8>(request[1]), f->value < 0 ? kDeviceFailure : f->value);
    // The default moves the reply to the next address: a device at 5 answers as 6.
    if (const Fault* f = hit(FaultKind::OtherAddress))
        (*payload)[0] = static_cast<char>(f->value < 0 ? d->address + 1 : f->value);
    if (const Fault* f = hit(FaultKind::OverLong)) payload->append(QByteArray(f->bytes < 0 ? 2 : f->bytes, '\0'));
    // The CRC adds two bytes afterwards, so the sent frame is the fault's length: the default 4
    // leaves 2 payload bytes. The payload never goes below 1 byte.
    if (const Fault* f = hit(FaultKind::Short)) payload->truncate(qMax(1, (f->bytes < 0 ? 4 : f->bytes) - 2));
    QByteArray bytes = tarsel::withCrc(*payload);
    // Flipping every bit of the last CRC byte guarantees a mismatch.
    if (hit(FaultKind::BadCrc)) bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0xFF);

    // Drop only acts where the channel can close a connection; elsewhere the reply goes out as
    // usual.
    if (hit(FaultKind::Drop) && channel.drop) {
        addLog(std::move(entry));
        channel.drop();
        return;
    }
    entry.reply = bytes;
    // The log keeps the reply without the channel prefix.
    const QByteArray wire = channel.prefix + bytes;
    int delay = 0;
    if (const Fault* f = hit(FaultKind::Late)) delay = f->delayMs;
    if (const Fault* f = hit(FaultKind::Split)) {
        // The cut stays between 1 and size-1, so both parts hold bytes: a 9-byte wire with no set
        // length splits 4 and 5. The second part waits the fault's delay longer.
        const qsizetype cut = qBound<qsizetype>(1, f->bytes < 0 ? wire.size() / 2 : f->bytes, wire.size() - 1);
        deliver(channel, wire.left(cut), delay);
        delay += f->delayMs;
        deliver(channel, wire.mid(cut), delay);
    } else {
        deliver(channel, wire, delay);
    }
    if (const Fault* f = hit(FaultKind::Unsolicited))
        deliver(channel, QByteArray(f->bytes < 0 ? 4 : f->bytes, '\x5A'), delay + f->delayMs);
    addLog(std::move(entry));
}

}  // namespace tarsel::sim
