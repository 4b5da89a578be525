/*
 * Sets up and tears down the shared fixture of the link tests. SetUp builds a temporary
 * application folder and installs a recording message presenter. It also shrinks every wait and
 * resets the link settings in the global context. TearDown closes the transport before the
 * simulator, then removes the presenter, restores the real wait scale and drops the folder, so the
 * next test starts clean. The helpers let tests open an endpoint, inspect the logged traffic, let
 * events run and write frames as spaced hex.
 */
#include "linktest.h"

#include "platform/clock.h"
#include "support/appenv.h"
#include "support/simlink.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace linktest {
namespace {
// Runs addAppEnvironment once when the program starts, before any test; the unused bool only holds
// its result so the call happens at static initialisation.
[[maybe_unused]] const bool env = tarsel::test::addAppEnvironment("devicelink_link_tests");
}  // namespace

std::string linkName(const ::testing::TestParamInfo<Link>& info) {
    switch (info.param) {
    case Link::Tcp: return "Tcp";
    case Link::Udp: return "Udp";
    case Link::Serial: return "Serial";
    }
    // Reached only for a value outside the three enumerators, since the switch has no default.
    return "?";
}

void LinkTest::SetUp() {
    app = std::make_unique<tarsel::test::TempAppDir>(false);
    boxes = std::make_shared<RecordingPresenter>();
    tarsel::setMessagePresenter(boxes);
    tarsel::setWaitScale(0.1);  // a time-out of 1 s waits 200 ms
    tarsel::AppContext& c = tarsel::ctx();
    c.gModBusBusy = false;
    c.gAddr = QStringLiteral("D2");
    c.gBaud = 19200;
    c.gSleep = 0;
    c.gAnswerWait = 1;
    c.gSerialToEthernet = true;
    c.gAutoMode = false;
    c.gLastDownloadError.clear();
}

void LinkTest::TearDown() {
    link.closeAll();
    sim.close();
    tarsel::setMessagePresenter(nullptr);
    tarsel::setWaitScale(1.0);
    app.reset();
}

QString LinkTest::open(Link l, tarsel::sim::Simulator& s, int comPort) {
    using tarsel::test::SimLink;
    // Tests that set up their own devices keep them; only an empty simulator gets the default
    // device.
    if (s.devices().empty()) s.addDevice(tarsel::sim::defaultDevice(0xD2, tarsel::sim::Family::Tarsel1000));
    // Serial runs over the simulator's pseudo-terminal, so every link other than Tcp and Udp maps
    // to Pty.
    const SimLink kind = l == Link::Tcp ? SimLink::Tcp : l == Link::Udp ? SimLink::Udp : SimLink::Pty;
    QString error;
    const QString port = tarsel::test::openSimLink(s, kind, comPort, &error);
    // EXPECT rather than ASSERT: the test goes on with an empty port text, and the simulator's
    // error text is printed with the failure.
    EXPECT_FALSE(port.isEmpty()) << error.toStdString();
    return port;
}

std::vector<QByteArray> LinkTest::requests(const tarsel::sim::Simulator& s) {
    std::vector<QByteArray> out;
    for (const auto& e : s.log()) out.push_back(e.request);
    return out;
}

// Waits on real time, handing the event loop up to 5 ms per round so sockets and timers can fire
// meanwhile.
void LinkTest::pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Spaces are stripped before decoding, so "D2 22" and "D222" give the same two bytes.
QByteArray LinkTest::hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace linktest
