/*
 * Implements the program's single transport object and the free functions that forward to it.
 * SendModBus chooses a serial or LAN exchange from the length of the port text. acquireBusy takes
 * the shared gModBusBusy flag and finish releases it after the configured pause. failPort and
 * failRequest clear that flag and pass their text to report, which logs the text in automatic mode
 * instead of showing a box. frmModBus creates the instance on first use, parented to the
 * application object.
 */
#include "devicelink/transport.h"

#include "devicelink/linkwait.h"
#include "devicelink/requesttext.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QPointer>
#include <QSerialPort>

namespace tarsel {

// Splits at the first colon and reads the port from the leading number of the text up to any next
// colon. For example, "host:45678:x" gives 45678. "host" keeps 0, which becomes kDefaultLanPort.
// "host:abc" gives -1.
LanTarget parseLanTarget(const QString& portText) {
    const qsizetype colon = portText.indexOf(QLatin1Char(':'));
    LanTarget t;
    t.host = colon < 0 ? portText : portText.left(colon);
    if (colon >= 0) t.port = leadingNumber(portText.mid(colon + 1).section(QLatin1Char(':'), 0, 0)).value_or(-1);
    if (t.port == 0) t.port = kDefaultLanPort;
    return t;
}

ModBusTransport::ModBusTransport(QObject* parent) : QObject(parent) {}

ModBusTransport::~ModBusTransport() { closeAll(); }

QString ModBusTransport::SendModBus(const QString& request, int length, const QString& port, int timeout) {
    // A short text such as "3" is COM port 3. No leading number, or a number outside 0..32767,
    // becomes port 0.
    if (port.size() < 7) {
        const qint64 n = leadingNumber(port).value_or(0);
        return SendModBus485(request, length, (n < 0 || n > 32767) ? 0 : static_cast<int>(n), timeout);
    }
    return SendModBusLan(request, length, port, timeout);
}

QString ModBusTransport::exchange(const LinkRequest& request) {
    return SendModBus(request.text, request.replyLength, ctx().gPort, request.timeout);
}

// While another exchange holds the flag, events run once and then linkWait polls for up to the
// time-out plus one second (a 5 s time-out waits 6000 ms).
bool ModBusTransport::acquireBusy(int timeoutSeconds) {
    AppContext& c = ctx();
    if (c.gModBusBusy) {
        QCoreApplication::processEvents();
        linkWait([&c] { return !c.gModBusBusy; }, (timeoutSeconds + 1) * 1000);
        // Still busy: the exchange below us on the stack is waiting for its
        // reply. Proceeding would read that reply, so this one gives up.
        if (c.gModBusBusy) return false;
    }
    c.gModBusBusy = true;
    return true;
}

// The gSleep pause runs before the flag is cleared, so a waiting request cannot take the link
// until the pause has passed.
void ModBusTransport::finish() {
    const int pause = ctx().gSleep;
    if (pause > 0) waitMs(pause);
    ctx().gModBusBusy = false;
}

void ModBusTransport::report(const QString& text, int style, const QString& title) {
    AppContext& c = ctx();
    if (c.gAutoMode) {
        c.gLastDownloadError = text;
        logAutomaticError(text);
    } else if (style < 0) {
        platformMessage(text);
    } else {
        myMsg(text, style, title);
    }
}

// The busy flag is cleared before the message, so the failed exchange no longer holds the link
// while the report is shown or logged.
void ModBusTransport::failPort(const QString& portText, PortKind kind) {
    ctx().gModBusBusy = false;
    // A COM port is named "COM<n>"; a LAN target is shown as it is
    // ("[192.168.1.20:45678]", not "[COM192.168.1.20:45678]").
    const QString shown = kind == PortKind::Serial ? QStringLiteral("COM") + portText : portText;
    report(Translate(QStringLiteral("DOWNLOAD"), QStringLiteral("109")) + QStringLiteral(" [") + shown +
               QLatin1Char(']'),
           1, QStringLiteral("Tarsel 1000"));
}

// Style -1 sends the text through platformMessage outside automatic mode; the text names the bad
// field and the whole request.
void ModBusTransport::failRequest(const QString& badField, const QString& request) {
    report(QStringLiteral("frmModBus:") + QStringLiteral("Invalid byte field \"%1\"").arg(badField) +
               QStringLiteral("\r\nChain: ") + request,
           -1, QString());
    ctx().gModBusBusy = false;
}

void ModBusTransport::closeAll() {
    closeComPort();
    if (socket_) {
        // abort drops the connection without waiting for unsent data. The pointer is then nulled,
        // so a second closeAll (the destructor after an explicit call) does nothing to the socket.
        socket_->abort();
        delete socket_;
        socket_ = nullptr;
    }
    isConnected_ = false;
}

ModBusTransport& frmModBus() {
    // The QPointer turns null if the application object deletes the instance, so a later call
    // builds a new one.
    static QPointer<ModBusTransport> instance;
    if (!instance) instance = new ModBusTransport(QCoreApplication::instance());
    return *instance;
}

QString SendModBus(const QString& request, int length, const QString& port, int timeout) {
    return frmModBus().SendModBus(request, length, port, timeout);
}

QString exchange(const LinkRequest& request) { return frmModBus().exchange(request); }

}  // namespace tarsel
