// The LAN exchange: port texts, the TCP connection kept between exchanges,
// the UDP prefix and target, failures of the link.
#include "linktest.h"

#include "devicelink/crc16.h"
#include "devicelink/linkwait.h"
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "platform/clock.h"
#include "shell/language.h"

#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

using namespace tarsel;
using namespace linktest;

namespace {

using Lan = LinkTest;

TEST(LanTarget, HostAndPortOfThePortText) {
    struct Case {
        const char* text;
        const char* host;
        qint64 port;
    } cases[] = {
        {"192.168.1.20:502", "192.168.1.20", 502},
        {"192.168.1.20", "192.168.1.20", 45678},
        {"192.168.1.20:0", "192.168.1.20", 45678},
        {"192.168.1.20:", "192.168.1.20", 45678},
        {"recorder.local:1502:x", "recorder.local", 1502},
        {"10.0.0.1:80abc", "10.0.0.1", 80},
        {"10.0.0.1:abc", "10.0.0.1", 45678},
    };
    // With no port, or with 0, an empty or a non-numeric port, the default 45678 is used. A port
    // reads only its leading digits ("80abc" gives 80), and text after a second colon is ignored.
    for (const Case& c : cases) {
        const LanTarget t = parseLanTarget(QString::fromLatin1(c.text));
        EXPECT_EQ(t.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(t.port, c.port) << c.text;
    }
}

TEST_F(Lan, TwoExchangesShareOneTcpConnectionAndAnotherPortTextOpensANewOne) {
    const QString port = open(Link::Tcp, sim);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    // Two exchanges on the same port text share one connection.
    EXPECT_EQ(sim.tcpConnectionCount(), 1);

    sim::Simulator other;
    const QString otherPort = open(Link::Tcp, other);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, otherPort, 1).startsWith("D2,22,"));
    EXPECT_EQ(other.tcpConnectionCount(), 1);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    // Returning to the first port text after using another opens a fresh connection to it.
    EXPECT_EQ(sim.tcpConnectionCount(), 2);
}

TEST_F(Lan, ABadCrcGivesTimeoutAndTheNextExchangeConnectsAgain) {
    const QString port = open(Link::Tcp, sim);
    sim.device(0xD2)->faults.push_back(*sim::parseFault("badcrc times=1", nullptr));
    // A bad CRC returns kTimeout and closes the connection, so the next exchange reconnects, and
    // no message box appears.
    EXPECT_EQ(link.SendModBus("D2,22", 12, port, 1), kTimeout);
    EXPECT_FALSE(link.isConnected());
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.tcpConnectionCount(), 2);
    EXPECT_TRUE(boxes->boxes.empty());
}

TEST_F(Lan, ADroppedConnectionGivesTimeoutAndIsOpenedAgain) {
    const QString port = open(Link::Tcp, sim);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    sim.device(0xD2)->faults.push_back(*sim::parseFault("drop times=1", nullptr));
    EXPECT_EQ(link.SendModBus("D2,22", 12, port, 1), kTimeout);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.tcpConnectionCount(), 2);

    sim.dropTcpConnections();  // closed by the far end between exchanges
    // The pause lets the far end's close reach the link, so the next exchange must notice it and
    // reconnect.
    pause(30);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.tcpConnectionCount(), 3);
}

TEST_F(Lan, ARefusedConnectionIsALinkFailure) {
    const QString port = open(Link::Tcp, sim);
    sim.close("tcp");
    EXPECT_EQ(link.SendModBus("D2,22", 12, port, 1), kTimeout);
    // A refused connection shows exactly one message box, unlike the timeouts above.
    ASSERT_EQ(boxes->boxes.size(), 1u);
    // A LAN target is named as it is, without "COM".
    EXPECT_EQ(boxes->boxes[0].text, Translate("DOWNLOAD", "109") + " [" + port + "]");
    EXPECT_EQ(boxes->boxes[0].style, 1);
    EXPECT_EQ(boxes->boxes[0].title, "Tarsel 1000");
    // The busy flag is cleared even when the exchange fails.
    EXPECT_FALSE(ctx().gModBusBusy);
}

TEST_F(Lan, ATimeOutOfZeroWaitsTheAnswerWait) {
    const QString port = open(Link::Tcp, sim);
    setWaitScale(0.25);
    ctx().gAnswerWait = 2;  // 2 + 1 s of waiting are 750 ms here
    sim.device(0xD2)->faults.push_back(*sim::parseFault("late delay=550", nullptr));
    // A timeout of 0 uses gAnswerWait + 1 seconds, so the reply delayed 550 ms arrives within the
    // 750 ms allowed.
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 0).startsWith("D2,22,"));
}

TEST_F(Lan, UdpDatagramsCarryTheTwoBytePrefix) {
    // With gSerialToEthernet off, the exchange goes over UDP.
    ctx().gSerialToEthernet = false;
    QUdpSocket recorder;  // a bare peer, to see the datagram as sent
    ASSERT_TRUE(recorder.bind(QHostAddress::LocalHost, 0));
    QByteArray seen;
    QObject::connect(&recorder, &QUdpSocket::readyRead, [&] {
        const QNetworkDatagram d = recorder.receiveDatagram();
        seen = d.data();
        // The first two bytes of a reply may be anything.
        recorder.writeDatagram(hex("AB CD") + withCrc(hex("D2 22 01 02 03 04 05 06 07 08")), d.senderAddress(),
                               static_cast<quint16>(d.senderPort()));
    });
    const QString reply = link.SendModBus("D2,22", 12, QStringLiteral("127.0.0.1:%1").arg(recorder.localPort()), 1);
    // Each request datagram starts with 0F 0F before the frame and its CRC.
    EXPECT_EQ(seen, hex("0F 0F") + withCrc(hex("D2 22")));
    // The reply's two leading bytes are dropped before the text is built.
    EXPECT_EQ(reply, replyText(withCrc(hex("D2 22 01 02 03 04 05 06 07 08"))));
}

TEST_F(Lan, OnlyTheTargetsDatagramsCount) {
    const QString port = open(Link::Udp, sim);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    // The simulator logs the link's own address and port, which is where the forged datagram is
    // aimed.
    const QStringList peer = sim.log().back().peer.split(':');
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress::LocalHost, 0));
    const QByteArray forged = hex("0F 0F") + withCrc(hex("D2 22 00 00 00 00 00 00 00 00"));
    sim.device(0xD2)->faults.push_back(*sim::parseFault("late delay=60", nullptr));
    // The stranger's datagram arrives at 10 ms, before the simulator's reply delayed by 60 ms. The
    // expected reply shows it was ignored.
    QTimer::singleShot(10, [&] { stranger.writeDatagram(forged, QHostAddress(peer[0]), peer[1].toUShort()); });
    const QString reply = link.SendModBus("D2,22", 12, port, 2);
    EXPECT_EQ(replyBytes(reply), std::optional<QByteArray>(sim.log().back().reply)) << reply.toStdString();
}

TEST_F(Lan, SwitchingBetweenTcpAndUdpMakesANewSocket) {
    sim.addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
    ASSERT_TRUE(sim.listenTcp("127.0.0.1", 0));
    ASSERT_TRUE(sim.listenUdp("127.0.0.1", sim.tcpPort()) || sim.listenUdp("127.0.0.1", 0));
    // Both listeners must share one port number, because the port text names only one.
    if (sim.udpPort() != sim.tcpPort()) GTEST_SKIP() << "the UDP port of the same number is taken";
    const QString port = sim.tcpAddress();
    ctx().gSerialToEthernet = true;
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    // The flag picks TCP when true and UDP when false for the same port text, so switching it
    // makes a new socket.
    ctx().gSerialToEthernet = false;
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.log().back().endpoint, "udp");
}

}  // namespace
