/*
 * Connects the simulator to clients over TCP, UDP and a pseudo-terminal, and routes their bytes
 * into it. Each TCP connection and the terminal get a StreamInput, which passes bytes to a Framer
 * and restarts a one-shot timer; when the timer fires, the Framer flushes what is left. Frames go
 * to Simulator::receiveFrame with a ReplyChannel that writes back on the same connection, and
 * bytes that form no frame go to receiveGarbage. UDP skips the Framer: a datagram that starts with
 * 0F 0F is one frame after the prefix, and its reply goes to the sender. sendUnsolicited writes
 * outside any request: to every connected TCP client, to the last UDP sender, or to the terminal.
 */
#include "sim/endpoints.h"

#include "sim/framer.h"
#include "sim/simulator.h"

#include <QFileInfo>
#include <QNetworkDatagram>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace tarsel::sim {
namespace {
// Passed as the second field of every UDP ReplyChannel; TCP and terminal channels get an empty
// QByteArray there.
const QByteArray kUdpPrefix("\x0F\x0F", 2);

QString peerText(const QHostAddress& a, quint16 port) {
    QHostAddress v4 = a;
    bool ok = false;
    const quint32 ip4 = a.toIPv4Address(&ok);
    if (ok) v4 = QHostAddress(ip4);
    return v4.toString() + QLatin1Char(':') + QString::number(port);
}
}  // namespace

// ---- StreamInput ------------------------------------------------------------

StreamInput::StreamInput(Simulator* sim, QString endpoint, QString peer, QObject* owner,
                         std::function<void(const QByteArray&)> send, std::function<void()> drop)
    : QObject(owner), sim_(sim), endpoint_(std::move(endpoint)), peer_(std::move(peer)), gap_(new QTimer(this)) {
    // The lambda below captures the channel by value, so every frame from this stream is answered
    // through the same send and drop callbacks.
    ReplyChannel channel{owner, QByteArray(), std::move(send), std::move(drop)};
    framer_ = std::make_unique<Framer>([this, channel](const QByteArray& bytes, bool isFrame) {
        if (isFrame) sim_->receiveFrame(endpoint_, peer_, bytes, channel);
        else sim_->receiveGarbage(endpoint_, peer_, bytes);
    });
    // Single-shot, so a quiet gap causes one flush. feed restarts the timer on each arrival, which
    // measures the gap from the last bytes received.
    gap_->setSingleShot(true);
    connect(gap_, &QTimer::timeout, this, [this] { framer_->flush(); });
}

StreamInput::~StreamInput() = default;

void StreamInput::feed(const QByteArray& bytes) {
    framer_->feed(bytes);
    // The timer stops once the Framer holds nothing, so an idle stream never flushes an empty
    // buffer.
    if (framer_->pending()) gap_->start(sim_->quietGapMs());
    else gap_->stop();
}

// ---- TCP ------------------------------------------------------------------------

TcpEndpoint::TcpEndpoint(Simulator* sim) : Endpoint(sim), server_(new QTcpServer(this)) {
    // One newConnection signal may stand for several waiting sockets, which is why accept drains
    // the queue.
    connect(server_, &QTcpServer::newConnection, this, &TcpEndpoint::accept);
}

bool TcpEndpoint::listen(const QString& host, quint16 port, QString* error) {
    if (server_->listen(QHostAddress(host), port)) return true;
    if (error) *error = QStringLiteral("tcp %1:%2: %3").arg(host).arg(port).arg(server_->errorString());
    return false;
}

quint16 TcpEndpoint::port() const { return server_->serverPort(); }
QString TcpEndpoint::address() const { return peerText(server_->serverAddress(), port()); }

void TcpEndpoint::accept() {
    while (QTcpSocket* s = server_->nextPendingConnection()) {
        // Counts every connection ever accepted, not the live ones; connectionCount returns this
        // total.
        ++accepted_;
        // The socket becomes a child of the endpoint. The StreamInput below is a child of the
        // socket, so it dies with its connection.
        s->setParent(this);
        s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // The socket deletes itself after it disconnects. A reply or drop fault that comes later
        // then finds the QPointer null and does nothing.
        QPointer<QTcpSocket> guard(s);
        auto* input = new StreamInput(
            sim_, kind(), peerText(s->peerAddress(), s->peerPort()), s,
            [guard](const QByteArray& b) {
                if (guard) guard->write(b);
            },
            [guard] {
                if (guard) guard->abort();
            });
        connect(s, &QTcpSocket::readyRead, input, [s, input] { input->feed(s->readAll()); });
        // The vector entry stays behind, but its QPointer turns null, and both loops below skip
        // null entries.
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        connections_.push_back(guard);
    }
}

void TcpEndpoint::dropConnections() {
    for (auto& c : connections_)
        if (c) c->abort();
    connections_.clear();
}

void TcpEndpoint::sendUnsolicited(const QByteArray& bytes) {
    // Sockets that are not in ConnectedState are skipped as well.
    for (auto& c : connections_)
        if (c && c->state() == QAbstractSocket::ConnectedState) c->write(bytes);
}

// ---- UDP --------------------------------------------------------------------------

UdpEndpoint::UdpEndpoint(Simulator* sim) : Endpoint(sim), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &UdpEndpoint::receive);
}

bool UdpEndpoint::bind(const QString& host, quint16 port, QString* error) {
    if (socket_->bind(QHostAddress(host), port)) return true;
    if (error) *error = QStringLiteral("udp %1:%2: %3").arg(host).arg(port).arg(socket_->errorString());
    return false;
}

quint16 UdpEndpoint::port() const { return socket_->localPort(); }
QString UdpEndpoint::address() const { return peerText(socket_->localAddress(), port()); }

void UdpEndpoint::receive() {
    while (socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        const QByteArray data = d.data();
        const QHostAddress peer = d.senderAddress();
        const quint16 peerPort = static_cast<quint16>(d.senderPort());
        // Recorded for every datagram, garbage included, so unsolicited bytes go to whoever sent
        // last.
        lastPeer_ = peer;
        lastPeerPort_ = peerPort;
        // A datagram without the prefix is reported whole as garbage.
        if (data.size() < 2 || !data.startsWith(kUdpPrefix)) {
            sim_->receiveGarbage(kind(), peerText(peer, peerPort), data);
            continue;
        }
        // Each datagram gets its own channel bound to its sender. drop is left empty because there
        // is no connection to close.
        QPointer<QUdpSocket> guard(socket_);
        ReplyChannel channel{socket_, kUdpPrefix,
                             [guard, peer, peerPort](const QByteArray& b) {
                                 if (guard) guard->writeDatagram(b, peer, peerPort);
                             },
                             {}};
        // For example, 0F 0F D2 11 c1 c2 reaches the simulator as D2 11 c1 c2.
        sim_->receiveFrame(kind(), peerText(peer, peerPort), data.mid(2), channel);
    }
}

void UdpEndpoint::sendUnsolicited(const QByteArray& bytes) {
    // A port of 0 means no datagram has arrived yet, so there is nowhere to send.
    if (lastPeerPort_) socket_->writeDatagram(bytes, lastPeer_, lastPeerPort_);
}

// ---- pseudo-terminal --------------------------------------------------------------

PtyEndpoint::PtyEndpoint(Simulator* sim) : Endpoint(sim) {}

PtyEndpoint::~PtyEndpoint() {
    // The notifier is deleted before the master descriptor is closed, so it never watches a closed
    // descriptor.
    delete notifier_;
    // The link is removed only while it is still a symbolic link to this terminal's slave, so a
    // path someone has since replaced is left alone.
    if (!link_.isEmpty() && QFileInfo(link_).isSymLink() && QFileInfo(link_).symLinkTarget() == slave_)
        ::unlink(QFile::encodeName(link_).constData());
    if (slaveFd_ >= 0) ::close(slaveFd_);
    if (master_ >= 0) ::close(master_);
}

bool PtyEndpoint::open(const QString& link, QString* error) {
    auto fail = [error](const QString& why) {
        if (error) *error = QStringLiteral("pty: ") + why;
        return false;
    };
    // The pseudo-terminal must be opened, granted and unlocked in this order before the slave can
    // be opened. O_NOCTTY stops it becoming the controlling terminal. When a later step fails, the
    // descriptors already opened stay in master_ and slaveFd_ and are closed by the destructor.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail(QString::fromLocal8Bit(strerror(errno)));
    const char* name = ::ptsname(master_);
    if (!name) return fail(QString::fromLocal8Bit(strerror(errno)));
    slave_ = QString::fromLocal8Bit(name);
    // Holding the slave open keeps the master readable when the program
    // closes its side; raw mode so no byte is changed or echoed.
    slaveFd_ = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveFd_ < 0) return fail(QString::fromLocal8Bit(strerror(errno)));
    // A failure to set raw mode is ignored, and the terminal keeps its default settings.
    termios t{};
    if (::tcgetattr(slaveFd_, &t) == 0) {
        ::cfmakeraw(&t);
        ::tcsetattr(slaveFd_, TCSANOW, &t);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // An existing symbolic link at the path is replaced. A regular file or directory there makes
    // open fail without touching it.
    if (!link.isEmpty()) {
        const QFileInfo existing(link);
        if (existing.isSymLink()) ::unlink(QFile::encodeName(link).constData());
        else if (existing.exists()) return fail(QStringLiteral("%1 exists and is not a symbolic link").arg(link));
        if (::symlink(name, QFile::encodeName(link).constData()) != 0)
            return fail(QStringLiteral("cannot link %1: %2").arg(link, QString::fromLocal8Bit(strerror(errno))));
        link_ = link;
    }
    // The peer text is empty and drop is empty, so a drop fault cannot close the terminal.
    input_ = new StreamInput(
        sim_, kind(), QString(), this, [this](const QByteArray& b) { write(b); }, {});
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyEndpoint::readMaster);
    return true;
}

// Reads the output speed from the slave. B0 and any speed not listed give 0; a program that set
// B9600 gives 9600.
qint32 PtyEndpoint::baudRate() const {
    termios t{};
    if (slaveFd_ < 0 || ::tcgetattr(slaveFd_, &t) != 0) return 0;
    switch (::cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

void PtyEndpoint::readMaster() {
    QByteArray got;
    char buf[4096];
    // The master is non-blocking, so reads go on until read returns 0 or fails with EAGAIN. An
    // interrupted read is retried, and every chunk read goes to the Framer in one feed call.
    for (;;) {
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n > 0) {
            got.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    if (!got.isEmpty()) input_->feed(got);
}

void PtyEndpoint::write(const QByteArray& bytes) {
    qsizetype done = 0;
    // Partial writes are continued from the offset written so far.
    while (done < bytes.size()) {
        const ssize_t n = ::write(master_, bytes.constData() + done, bytes.size() - done);
        if (n > 0) done += n;
        else if (n < 0 && errno == EINTR) continue;
        else break;  // the terminal's buffer is full: the rest is lost, as on a line
    }
}

void PtyEndpoint::sendUnsolicited(const QByteArray& bytes) { write(bytes); }

}  // namespace tarsel::sim
