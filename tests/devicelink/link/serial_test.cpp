// The serial exchange: COM port numbers, opening and keeping the port,
// port failures, against the simulator's pseudo-terminal.
#include "linktest.h"

#include "devicelink/portmap.h"
#include "devicelink/requesttext.h"
#include "platform/clock.h"
#include "platform/ini.h"
#include "shell/language.h"

#include <QTimer>

using namespace tarsel;
using namespace linktest;

namespace {

// Adds the expected text of a port failure and a way to map COM numbers to device paths in the
// temporary config.ini.
class Serial : public LinkTest {
protected:
    QString portFailure(int port) {
        // Message 109 of section DOWNLOAD with the port appended: port 7 gives the message
        // followed by " [COM7]".
        return Translate("DOWNLOAD", "109") + QStringLiteral(" [COM%1]").arg(port);
    }
    void mapPort(int n, const QString& device) {
        ASSERT_TRUE(ini::write(app->path() + "/config.ini", "PORTS", QString::number(n), device));
    }
};

TEST_F(Serial, ThePortTextIsTheComPortNumber) {
    open(Link::Serial, sim, 3);
    // The second argument is the expected reply length (12 bytes for a clock read), the fourth the
    // time-out in seconds.
    EXPECT_TRUE(link.SendModBus("D2,22", 12, "3", 2).startsWith("D2,22,"));
    EXPECT_EQ(link.comPortNumber(), 3);
    // "COM3" has no leading digits: port 0, which does not exist. Quietly.
    EXPECT_EQ(link.SendModBus("D2,22", 12, "COM3", 2), kTimeout);
    EXPECT_TRUE(boxes->boxes.empty());
    // Only the first request reached the simulator; the bad port text sent nothing.
    EXPECT_EQ(sim.log().size(), 1u);
    EXPECT_FALSE(ctx().gModBusBusy);
}

TEST_F(Serial, PortsWithoutADeviceAreQuiet) {
    mapPort(4, app->path() + "/no-such-device");
    // Port 0, a mapped path that does not exist, an unmapped number, a negative number and a
    // non-number: each times out without a box.
    for (const char* port : {"0", "4", "300", "-2", "x"}) {
        EXPECT_EQ(link.SendModBus("D2,22", 12, port, 1), kTimeout) << port;
        EXPECT_FALSE(ctx().gModBusBusy);
    }
    EXPECT_TRUE(boxes->boxes.empty());
    // The mapping stays in config.ini even though its device is missing.
    EXPECT_EQ(comPortDevice(4), app->path() + "/no-such-device");
}

TEST_F(Serial, AnUnusablePortIsReported) {
    // A plain file exists but is no terminal; unlike a missing device, that failure raises a box.
    const QString notATerminal = app->writeFile("plain.txt", "x");
    mapPort(7, notATerminal);
    EXPECT_EQ(link.SendModBus("D2,22", 12, "7", 1), kTimeout);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(boxes->boxes[0].text, portFailure(7));
    EXPECT_EQ(boxes->boxes[0].style, 1);
    EXPECT_EQ(boxes->boxes[0].title, "Tarsel 1000");
    EXPECT_FALSE(ctx().gModBusBusy);

    ctx().gAutoMode = true;  // automatic installations keep the text instead
    EXPECT_EQ(link.SendModBus("D2,22", 12, "7", 1), kTimeout);
    // Still one box: the second failure went into gLastDownloadError instead.
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_EQ(ctx().gLastDownloadError, portFailure(7));
}

TEST_F(Serial, TheOpenPortIsKeptUntilAnotherNumberIsAsked) {
    const QString port = open(Link::Serial, sim, 1);
    sim::Simulator other;
    open(Link::Serial, other, 2);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(link.comPortOpenCount(), 1);  // two requests, one opening
    EXPECT_TRUE(link.SendModBus("D2,22", 12, "2", 1).startsWith("D2,22,"));
    // Asking for port 2 closes port 1 and opens the other simulator's pty, counting a second
    // opening.
    EXPECT_EQ(link.comPortOpenCount(), 2);
    EXPECT_EQ(link.comPortNumber(), 2);
    // Two requests reached the first simulator and one the second.
    EXPECT_EQ(sim.log().size(), 2u);
    EXPECT_EQ(other.log().size(), 1u);
    other.close();
}

TEST_F(Serial, ANewBitRateTakesEffectWhenThePortIsOpenedAgain) {
    const QString port = open(Link::Serial, sim, 1);
    sim::Simulator other;
    open(Link::Serial, other, 2);
    // The rate is set before the first request, so the port is opened at 9600.
    ctx().gBaud = 9600;
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.ptyBaudRate(), 9600);
    ctx().gBaud = 19200;
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    // Still 9600: the port stayed open, so the changed setting was not applied.
    EXPECT_EQ(sim.ptyBaudRate(), 9600);
    // Switching to port 2 and back reopens port 1, now at 19200.
    EXPECT_TRUE(link.SendModBus("D2,22", 12, "2", 1).startsWith("D2,22,"));
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    EXPECT_EQ(sim.ptyBaudRate(), 19200);
    other.close();
}

TEST_F(Serial, ATimeOutOfZeroWaitsAsOneSecond) {
    const QString port = open(Link::Serial, sim, 1);
    setWaitScale(0.5);  // 1 s + 1 s of waiting are 1000 ms here
    // The reply comes 650 ms late, past the 500 ms of one scaled second but within the 1000 ms the
    // test allows, so it only arrives in time if a time-out of 0 is treated as one second.
    sim.device(0xD2)->faults.push_back(*sim::parseFault("late delay=650", nullptr));
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 0).startsWith("D2,22,"));
}

TEST_F(Serial, APortErrorInTheMiddleOfAnExchangeEndsItAndClosesThePort) {
    const QString port = open(Link::Serial, sim, 1);
    EXPECT_TRUE(link.SendModBus("D2,22", 12, port, 1).startsWith("D2,22,"));
    sim.device(0xD2)->faults.push_back(*sim::parseFault("noreply", nullptr));
    // The timer can only fire while the next SendModBus waits, so the pty closes mid-exchange; the
    // noreply fault keeps that exchange waiting until then.
    QTimer::singleShot(20, [&] { sim.close("pty"); });  // the adapter is pulled out
    EXPECT_EQ(link.SendModBus("D2,22", 12, port, 30), kTimeout);
    // The failed port is closed, so the next request has to open it again.
    EXPECT_FALSE(link.comPortOpen());
    // The failure raises a single box.
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_FALSE(ctx().gModBusBusy);
}

}  // namespace
