#include "linktest.h"

#include "platform/clock.h"
#include "platform/ini.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace linktest {
namespace {

// One application object for the whole test program.
class AppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "devicelink_link_tests";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};

[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

std::string linkName(const ::testing::TestParamInfo<Link>& info) {
    switch (info.param) {
    case Link::Tcp: return "Tcp";
    case Link::Udp: return "Udp";
    case Link::Serial: return "Serial";
    }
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
    if (s.devices().empty()) s.addDevice(tarsel::sim::defaultDevice(0xD2, tarsel::sim::Family::Tarsel1000));
    QString error;
    switch (l) {
    case Link::Tcp:
        tarsel::ctx().gSerialToEthernet = true;
        EXPECT_TRUE(s.listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << error.toStdString();
        return s.tcpAddress();
    case Link::Udp:
        tarsel::ctx().gSerialToEthernet = false;
        EXPECT_TRUE(s.listenUdp(QStringLiteral("127.0.0.1"), 0, &error)) << error.toStdString();
        return s.udpAddress();
    case Link::Serial:
        EXPECT_TRUE(s.openPty(QString(), &error)) << error.toStdString();
        EXPECT_TRUE(tarsel::ini::write(app->path() + QStringLiteral("/config.ini"), QStringLiteral("PORTS"),
                                       QString::number(comPort), s.ptySlave()));
        return QString::number(comPort);
    }
    return QString();
}

std::vector<QByteArray> LinkTest::requests(const tarsel::sim::Simulator& s) {
    std::vector<QByteArray> out;
    for (const auto& e : s.log()) out.push_back(e.request);
    return out;
}

void LinkTest::pause(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QByteArray LinkTest::hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

}  // namespace linktest
