#pragma once
// The simulated recorder: devices on one bus, reached through any number
// of endpoints (TCP, UDP, pseudo-terminal). Runs on the event loop of the
// thread that owns it, so a test can hold a simulator and the program's
// transport in one process; the tarsel-sim program runs the same class.
//
// A frame for an address with no device gets no reply, as on an RS-485 bus.
// Every request is logged (in memory and, when set, to a file).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "sim/device.h"
#include "sim/dispatch.h"

class QFile;

namespace tarsel::sim {

struct LogEntry {
    qint64 ms = 0;        // since the simulator started
    QString endpoint;     // "tcp", "udp", "pty"
    QString peer;         // client host:port ("" for the pseudo-terminal)
    QByteArray request;   // the frame as received, CRC included; or bytes that formed none
    bool framed = true;
    int address = -1;     // -1 for unframed bytes
    QString operation;
    QByteArray reply;     // the bytes sent back (empty: no reply)
    QStringList faults;   // faults applied
    QString text() const;
};

// Where the reply to one request goes.
struct ReplyChannel {
    QPointer<QObject> owner;                      // nothing is sent once it is gone
    QByteArray prefix;                            // put before a reply (UDP: 0F 0F)
    std::function<void(const QByteArray&)> send;  // one write or datagram
    std::function<void()> drop;                   // closes the connection (TCP)
};

class Endpoint;

class Simulator : public QObject {
    Q_OBJECT
public:
    explicit Simulator(QObject* parent = nullptr);
    ~Simulator() override;

    // ---- devices --------------------------------------------------------
    // Adds a device (replacing one at the same address) and returns it.
    Device& addDevice(const Device& device);
    Device* device(quint8 address);
    std::vector<Device*> devices();
    // The operations a family answers; a test may replace a handler.
    OperationTable& operations(Family family);

    // ---- endpoints (port 0: a free port) ---------------------------------
    bool listenTcp(const QString& host = QStringLiteral("127.0.0.1"), quint16 port = 0, QString* error = nullptr);
    bool listenUdp(const QString& host = QStringLiteral("127.0.0.1"), quint16 port = 0, QString* error = nullptr);
    // A pseudo-terminal; its slave path is published as ptyPath(), and as a
    // symbolic link at `link` when given (an existing symbolic link there
    // is replaced; any other file is refused).
    bool openPty(const QString& link = QString(), QString* error = nullptr);
    quint16 tcpPort() const;
    quint16 udpPort() const;
    QString tcpAddress() const;  // "127.0.0.1:<port>"
    QString udpAddress() const;
    QString ptyPath() const;     // the link when one was asked for, else the slave device
    QString ptySlave() const;
    // The line speed the program last set on the pseudo-terminal (0: unknown).
    qint32 ptyBaudRate() const;
    // Closes one kind of endpoint ("tcp", "udp", "pty") or all.
    void close(const QString& kind = QString());
    // One line per open endpoint: "tcp 127.0.0.1:45678", "udp ...",
    // "pty /dev/pts/4" (and "pty-link <link>" after a published link).
    QStringList endpointLines() const;
    int tcpConnectionCount() const;  // accepted so far
    void dropTcpConnections();
    // Bytes nobody asked for, to every open connection, the pseudo-terminal
    // and the last UDP peer.
    void sendUnsolicited(const QByteArray& bytes);
    // Bytes left unframed for this long are logged and dropped.
    void setQuietGapMs(int ms) { gapMs_ = ms; }
    int quietGapMs() const { return gapMs_; }

    // ---- request log ------------------------------------------------------
    const std::deque<LogEntry>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // Appends one line per request to `path` ("-": standard output).
    bool setLogFile(const QString& path, QString* error = nullptr);
    // Keeps at most this many entries in memory (0: no limit).
    void setLogLimit(std::size_t n) { logLimit_ = n; }

    // ---- called by the endpoints -------------------------------------------
    void receiveFrame(const QString& endpoint, const QString& peer, const QByteArray& frame, const ReplyChannel& channel);
    void receiveGarbage(const QString& endpoint, const QString& peer, const QByteArray& bytes);

private:
    Endpoint* endpoint(const QString& kind) const;
    void addLog(LogEntry entry);
    void deliver(const ReplyChannel& channel, const QByteArray& bytes, int delayMs);

    std::deque<Device> devices_;
    std::map<Family, OperationTable> operations_;
    std::vector<std::unique_ptr<Endpoint>> endpoints_;
    std::deque<LogEntry> log_;
    std::size_t logLimit_ = 100000;
    std::unique_ptr<QFile> logFile_;
    qint64 startMs_ = 0;
    int gapMs_ = 50;
};

}  // namespace tarsel::sim
