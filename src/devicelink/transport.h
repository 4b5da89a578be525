#pragma once
// The transport: the one way the program talks to a recorder. A hidden
// object (frmModBus) owned by the program holds the serial port and the
// LAN socket and offers SendModBus: send one request text at the link
// settings of the application context and return the reply text or
// "Timeout". It adds and checks the CRC and counts bytes; it knows nothing
// of function codes (see operations.h).
//
// Single thread: every wait lets pending events run until a deadline, so
// timers and clicks may start another request meanwhile. gModBusBusy is
// the guard: a nested request waits at most its time-out + 1 s for it and
// gives "Timeout" without touching the port when it is still set.
#include "devicelink/operations.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSerialPort;
class QAbstractSocket;

namespace tarsel {

// A LAN port text "host:port"; a missing or zero port means 45678.
struct LanTarget {
    QString host;
    qint64 port = 0;
};
LanTarget parseLanTarget(const QString& portText);
inline constexpr quint16 kDefaultLanPort = 45678;

class ModBusTransport : public QObject {
    Q_OBJECT
public:
    explicit ModBusTransport(QObject* parent = nullptr);
    ~ModBusTransport() override;

    // Port text of fewer than 7 characters: COM port of that number
    // (a text that does not begin with digits is port 0, which does not
    // exist); otherwise a LAN address host:port. `length` is the whole
    // expected reply frame; `timeout` in seconds.
    QString SendModBus(const QString& request, int length, const QString& port, int timeout);
    QString SendModBus485(const QString& request, int length, int portNumber, int timeout);
    QString SendModBusLan(const QString& request, int length, const QString& port, int timeout);

    // The request on the port of the context (gPort).
    QString exchange(const LinkRequest& request);

    // Closes the serial port and the socket (program exit).
    void closeAll();

    // Observation (tests, tarselctl).
    bool comPortOpen() const;
    int comPortNumber() const { return comPortNumber_; }
    int comPortOpenCount() const { return comPortOpenCount_; }
    bool isConnected() const { return isConnected_; }
    int lanConnectCount() const { return lanConnectCount_; }

private:
    bool acquireBusy(int timeoutSeconds);
    void finish();
    enum class PortKind { Serial, Lan };
    void failPort(const QString& portText, PortKind kind);
    void failRequest(const QString& badField, const QString& request);
    void report(const QString& text, int style, const QString& title);

    // serial
    bool openComPort(int portNumber);
    void closeComPort();
    void onSerialError(int error);

    // LAN
    void resetSocket(bool udp);
    void onSocketData();
    void onSocketError();

    QSerialPort* serial_ = nullptr;
    int comPortNumber_ = -1;
    int comPortOpenCount_ = 0;
    bool serialExchange_ = false;
    bool serialFailed_ = false;

    QAbstractSocket* socket_ = nullptr;
    bool socketUdp_ = false;
    QString remoteHost_;
    qint64 remotePort_ = 0;
    bool isConnected_ = false;
    QByteArray rxBuffer_;
    int lanConnectCount_ = 0;
};

// The program's transport, created on first use and owned by the
// application object.
ModBusTransport& frmModBus();

QString SendModBus(const QString& request, int length, const QString& port, int timeout);
// The request on gPort through frmModBus().
QString exchange(const LinkRequest& request);

}  // namespace tarsel
