#pragma once
// The simulator's endpoints: a TCP server, a UDP socket and a
// pseudo-terminal. Stream endpoints cut their input into frames with a
// Framer; the UDP endpoint takes one frame per datagram after the two-byte
// prefix 0F 0F.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class QSocketNotifier;
class QTimer;

namespace tarsel::sim {

class Simulator;
class Framer;

class Endpoint : public QObject {
    Q_OBJECT
public:
    explicit Endpoint(Simulator* sim) : sim_(sim) {}
    virtual QString kind() const = 0;
    // Where clients reach it: "host:port" or the device path.
    virtual QString address() const = 0;
    virtual void sendUnsolicited(const QByteArray& bytes) = 0;

protected:
    Simulator* sim_;
};

// Frames of one byte stream, with the quiet-gap flush.
class StreamInput : public QObject {
    Q_OBJECT
public:
    StreamInput(Simulator* sim, QString endpoint, QString peer, QObject* owner, std::function<void(const QByteArray&)> send,
                std::function<void()> drop);
    ~StreamInput() override;
    void feed(const QByteArray& bytes);

private:
    Simulator* sim_;
    QString endpoint_, peer_;
    std::unique_ptr<Framer> framer_;
    QTimer* gap_;
};

class TcpEndpoint : public Endpoint {
    Q_OBJECT
public:
    explicit TcpEndpoint(Simulator* sim);
    bool listen(const QString& host, quint16 port, QString* error);
    quint16 port() const;
    int connectionCount() const { return accepted_; }
    void dropConnections();
    QString kind() const override { return QStringLiteral("tcp"); }
    QString address() const override;
    void sendUnsolicited(const QByteArray& bytes) override;

private:
    void accept();
    QTcpServer* server_;
    std::vector<QPointer<QTcpSocket>> connections_;
    int accepted_ = 0;
};

class UdpEndpoint : public Endpoint {
    Q_OBJECT
public:
    explicit UdpEndpoint(Simulator* sim);
    bool bind(const QString& host, quint16 port, QString* error);
    quint16 port() const;
    QString kind() const override { return QStringLiteral("udp"); }
    QString address() const override;
    void sendUnsolicited(const QByteArray& bytes) override;

private:
    void receive();
    QUdpSocket* socket_;
    QHostAddress lastPeer_;
    quint16 lastPeerPort_ = 0;
};

class PtyEndpoint : public Endpoint {
    Q_OBJECT
public:
    explicit PtyEndpoint(Simulator* sim);
    ~PtyEndpoint() override;
    bool open(const QString& link, QString* error);
    QString slavePath() const { return slave_; }
    // The line speed the program set on the terminal (0 when unknown).
    qint32 baudRate() const;
    QString link() const { return link_; }
    QString kind() const override { return QStringLiteral("pty"); }
    QString address() const override { return slave_; }
    void sendUnsolicited(const QByteArray& bytes) override;

private:
    void readMaster();
    void write(const QByteArray& bytes);
    int master_ = -1, slaveFd_ = -1;
    QString slave_, link_;
    QSocketNotifier* notifier_ = nullptr;
    StreamInput* input_ = nullptr;
};

}  // namespace tarsel::sim
