// Identity, clock and named variables of the Tarsel 1000, against the
// simulated recorder.
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/services/exchange.h"
#include "devicelink/services/identity.h"
#include "sim/faults.h"
#include "support/heldthread.h"
#include "svcfixture.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <functional>
#include <iostream>

namespace tarsel::test {
namespace {

// The clock reply with fixed fields 3-8 (seconds ... year - 2000).
void fixClock(sim::Simulator& s, QByteArray fields) {
    s.operations(sim::Family::Tarsel1000).set(0x22, [fields](sim::Device& d, const QByteArray& req) {
        return std::optional<QByteArray>(req.left(2) + fields + QByteArray(2, '\0'));
    });
}

// ---- pure conversions -------------------------------------------------------

TEST(SixByteInteger, ExactWholeNumbers) {
    struct Case {
        const char* hex;
        std::optional<qint64> value;
    } cases[] = {
        {"10 00 00 00 00 81", 1},
        {"20 00 00 00 00 81", 2},
        {"79 04 32 00 00 86", 790432},               // 12 x 65536 + 4000
        {"19 67 31 45 00 88", 19673145},             // beyond single precision
        {"99 99 99 99 00 88", 99999999},
        {"12 34 56 78 01 81", -1},                   // -1.2345678 rounds to -1
        {"15 00 00 00 00 81", 2},                    // 1.5 half to even
        {"25 00 00 00 00 81", 2},                    // 2.5 half to even
        {"35 00 00 00 00 81", 4},
        {"12 34 56 78 00 70", 0},                    // far below one
        {"12 34 00 00 00 00", 0},                    // exponent 0 is 0
        {"1A 00 00 00 00 81", std::nullopt},         // not BCD
        {"10 00 00 00 00 90", 1000000000000000LL},   // 10^15
    };
    for (const Case& c : cases) {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(c.hex).replace(' ', ""));
        EXPECT_EQ(sixByteInteger(bytes), c.value) << c.hex;
    }
    EXPECT_EQ(sixByteInteger(QByteArray::fromHex("9900000000FF")), std::nullopt);  // does not fit
    EXPECT_EQ(sixByteInteger(QByteArray::fromHex("1000")), std::nullopt);          // too short
}

TEST(IdentityText, VersionsAndSerial) {
    EXPECT_EQ(versionText(261), "2.61");
    EXPECT_EQ(versionText(205), "2.5");
    EXPECT_EQ(versionText(7), "0.7");
    EXPECT_EQ(serialText(18, 13398), "0012 3456");
    EXPECT_EQ(serialText(0xABCDE, 0), "BCDE 0000");
}

TEST(IdentityText, ClockFieldsAreChecked) {
    EXPECT_EQ(clockFromFields(30, 15, 10, 22, 9, 22), QDateTime(QDate(2022, 9, 22), QTime(10, 15, 30), Qt::UTC));
    // Each field is taken modulo 100.
    EXPECT_EQ(clockFromFields(130, 15, 10, 22, 9, 122), QDateTime(QDate(2022, 9, 22), QTime(10, 15, 30), Qt::UTC));
    const int bad[][6] = {{60, 0, 0, 1, 1, 22}, {0, 60, 0, 1, 1, 22}, {0, 0, 24, 1, 1, 22},
                          {0, 0, 0, 31, 9, 22}, {0, 0, 0, 1, 13, 22}, {0, 0, 0, 0, 1, 22},
                          {0, 0, 0, 29, 2, 23}};
    for (const auto& f : bad)
        EXPECT_TRUE(isZeroDateTime(clockFromFields(f[0], f[1], f[2], f[3], f[4], f[5])))
            << f[0] << " " << f[1] << " " << f[2] << " " << f[3] << " " << f[4] << " " << f[5];
    EXPECT_FALSE(isZeroDateTime(clockFromFields(0, 0, 0, 29, 2, 24)));
}

// ---- against the recorder --------------------------------------------------------

TEST_F(ServicesTest, ClockBytesGiveTheDate) {
    fixClock(*sim, QByteArray::fromHex("1E0F0A160916"));
    EXPECT_EQ(GetTarselTime(), QDateTime(QDate(2022, 9, 22), QTime(10, 15, 30), Qt::UTC));
    ASSERT_EQ(sim->log().size(), 1u);
    EXPECT_EQ(replyText(sim->log().front().request.chopped(2)), "D2,22");
}

TEST_F(ServicesTest, ClockOutOfRangeOrMissingGivesZeroDate) {
    fixClock(*sim, QByteArray::fromHex("1E0F0A160D16"));  // month 13
    EXPECT_TRUE(isZeroDateTime(GetTarselTime()));
    fixClock(*sim, QByteArray::fromHex("1E0F18160916"));  // 24 hours
    EXPECT_TRUE(isZeroDateTime(GetTarselTime()));
    device->faults.push_back(fault("noreply op=ReadClock"));
    EXPECT_TRUE(isZeroDateTime(GetTarselTime()));
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ServicesTest, ClockOfTheSimulatedRecorder) {
    const QDateTime t(QDate(2023, 3, 1), QTime(8, 9, 10));
    setFixedNow(t);
    EXPECT_EQ(GetTarselTime(), QDateTime(t.date(), t.time(), Qt::UTC));
    setFixedNow(QDateTime());
}

TEST_F(ServicesTest, SerialNumberAndVersions) {
    device->serialHigh = 18;
    device->serialLow = 13398;
    device->version1 = 261;
    device->version2 = 205;
    QString v1, v2, serial;
    GetSerialNumber(v1, v2, serial);
    EXPECT_EQ(serial, "0012 3456");
    EXPECT_EQ(v1, "2.61");
    EXPECT_EQ(v2, "2.5");
    EXPECT_EQ(operations(), (QStringList{"ReportSlaveId", "ReadTextVariable", "ReadTextVariable"}));
    EXPECT_EQ(replyText(sim->log()[1].request.chopped(2)), "D2,1B,C9,48,2C");
    EXPECT_EQ(replyText(sim->log()[2].request.chopped(2)), "D2,1B,C9,4C,2C");
}

TEST_F(ServicesTest, SerialIsEmptyWhenAnyRequestFails) {
    for (const char* f : {"noreply op=ReportSlaveId", "badcrc request=2", "otheraddress request=3"}) {
        device->faults = {fault(f)};
        device->requestCount = 0;
        sim->clearLog();
        QString v1 = "old1", v2 = "old2", serial = "x";
        GetSerialNumber(v1, v2, serial);
        EXPECT_EQ(serial, "") << f;
        EXPECT_EQ(sim->log().size(), 3u) << f;  // all three always sent
        if (QString(f).contains("ReportSlaveId")) {
            EXPECT_EQ(v1, "old1");
            EXPECT_EQ(v2, "old2");
        }
    }
}

TEST_F(ServicesTest, NamedVariableNameBytesAndFailure) {
    device->variables[QByteArray("Y\xE0" "0)")] = 12.5;
    EXPECT_EQ(ReadTXTParam("Y(0)"), 12.5f);
    EXPECT_EQ(replyText(sim->log().back().request.chopped(2)), "D2,1B,59,E0,30,29,2C");
    EXPECT_EQ(ReadTXTParam("NOPE"), kNoTextVariable);  // exception reply
    device->faults.push_back(fault("noreply"));
    EXPECT_EQ(ReadTXTParam("Y(0)"), kNoTextVariable);
}

TEST_F(ServicesTest, DeviceVariablesAllButL4) {
    device->variables = {{"FBS", 3}, {"FBE", 120}, {"FBB", 65536}, {"L3", 2.5}};
    ctx().gDeviceL4 = 7;
    EXPECT_FALSE(ReadDeviceVariables());
    EXPECT_EQ(countOperation("ReadTextVariable"), 5);
    EXPECT_EQ(ctx().gFBS, 3);
    EXPECT_EQ(ctx().gFBE, 120);
    EXPECT_EQ(ctx().gFBB, 65536);
    EXPECT_EQ(ctx().gDeviceL3, 2);  // half to even
    EXPECT_EQ(ctx().gDeviceL4, 0);
    device->variables["L4"] = 3.5;
    EXPECT_TRUE(ReadDeviceVariables());
    EXPECT_EQ(ctx().gDeviceL4, 4);
}

TEST_F(ServicesTest, DeviceVariablesKeepRingValuesOnFailure) {
    ctx().gFBS = 9;
    device->variables.erase("FBS");
    EXPECT_FALSE(ReadDeviceVariables());
    EXPECT_EQ(ctx().gFBS, 9);
    EXPECT_EQ(ctx().gFBE, 200);
}

TEST_F(ServicesTest, WritePositionIsAnExactInteger) {
    device->variables["PF"] = 12.0 * 65536 + 4000;
    EXPECT_EQ(getCurrentPF("BLOCK"), 12);
    EXPECT_EQ(getCurrentPF("PF"), 1204000);
    EXPECT_EQ(getCurrentPF("pf"), 1204000);
    EXPECT_EQ(replyText(sim->log().back().request.chopped(2)), "D2,1B,50,46,2C");
    // Block 300 puts the variable beyond what a single holds exactly.
    device->variables["PF"] = 300.0 * 65536 + 12345;
    EXPECT_EQ(getCurrentPF("PF"), 30012345);
    EXPECT_EQ(getCurrentPF("block"), 300);
    EXPECT_TRUE(presenter->boxes.empty());
}

TEST_F(ServicesTest, WritePositionFailures) {
    EXPECT_EQ(getCurrentPF("X"), kNoPf);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, "PFType not correct");
    device->faults.push_back(fault("noreply op=ReadTextVariable"));
    EXPECT_EQ(getCurrentPF("PF"), kNoPf);
    device->faults = {fault("exception op=ReadTextVariable")};
    EXPECT_EQ(getCurrentPF("BLOCK"), kNoPf);
    // A reply that cannot be decoded is a failure, never 0.
    device->faults.clear();
    sim->operations(sim::Family::Tarsel1000).set(0x1B, [](sim::Device&, const QByteArray& req) {
        return std::optional<QByteArray>(req.left(2) + QByteArray::fromHex("1A0000000081"));
    });
    EXPECT_EQ(getCurrentPF("PF"), kNoPf);
}

class IdentityOverLinks : public ServicesTest, public ::testing::WithParamInterface<Link> {};

TEST_P(IdentityOverLinks, SerialClockAndVariables) {
    connectLink(GetParam());
    fixClock(*sim, QByteArray::fromHex("1E0F0A160916"));
    QString v1, v2, serial;
    GetSerialNumber(v1, v2, serial);
    EXPECT_EQ(serial, "0012 3456");
    EXPECT_EQ(GetTarselTime(), QDateTime(QDate(2022, 9, 22), QTime(10, 15, 30), Qt::UTC));
    EXPECT_TRUE(ReadDeviceVariables());
    EXPECT_EQ(ctx().gFBE, 200);
}

// Between a request and its answer the program's thread does not run for
// longer than the whole answer window: the machine holds it off its
// processor (a loaded machine may, at any time), or work of its own keeps
// it (an event that takes that long). Every answer is taken all the same: a
// wait for an answer counts the time the program could run, not how fast
// the machine is, and once its time is up it takes what has come meanwhile
// before it says nothing came. Held off its processor while the answer is
// still on its way (it comes half a window after the program runs again),
// the wait still has the time it never got to run: only a window that
// counts the time the program could run takes that answer.
TEST_P(IdentityOverLinks, AnswersLateToBeReadAreTaken) {
    const int window = scaledTimeoutMs((ctx().gAnswerWait + 1) * 1000);
    const struct {
        const char* what;
        std::function<bool(int)> stall;  // false: it can't here
        bool overPty;
        int lateMs;  // the answer sent this long after the stall
    } cases[] = {
        {"held off its processor", [](int ms) { return test::holdThisThread(ms); }, true, 0},
        {"held off its processor, the answer still on its way", [](int ms) { return test::holdThisThread(ms); }, true,
         window / 2},
        // The simulated recorder answers in the program's thread, so its
        // answer is written once that work is over. Over a pseudo-terminal
        // it then still has the system's hop to make, after the time is up
        // (a recorder on a line would have answered long before).
        {"busy with work of its own",
         [](int ms) {
             QElapsedTimer busy;
             busy.start();
             while (busy.elapsed() < ms) {
             }
             return true;
         },
         false, 0},
    };
    connectLink(GetParam());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (GetParam() == Link::Pty && !c.overPty) continue;
        if (!c.stall(1)) {
            std::cout << "skipped (" << c.what << "): no real-time thread may run here\n";
            continue;
        }
        auto& table = sim->operations(sim::Family::Tarsel1000);
        const sim::OperationTable base = table;
        int stalled = 0;
        for (const quint8 code : {fn::kReportSlaveId, fn::kReadClock})
            table.set(code, [&, base](sim::Device& d, const QByteArray& request) {
                stalled += c.stall(window + 300);
                return base.handle(d, request);
            });
        if (c.lateMs > 0) device->faults.push_back(fault(QStringLiteral("late delay=%1").arg(c.lateMs)));
        QString v1, v2, serial;
        GetSerialNumber(v1, v2, serial);
        EXPECT_EQ(serial, "0012 3456");
        EXPECT_FALSE(isZeroDateTime(GetTarselTime()));
        EXPECT_EQ(stalled, 2);
        EXPECT_TRUE(presenter->boxes.empty());
        device->faults.clear();
        table = base;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, IdentityOverLinks, ::testing::Values(Link::Tcp, Link::Udp, Link::Pty),
                         [](const auto& info) {
                             return info.param == Link::Tcp ? "tcp" : info.param == Link::Udp ? "udp" : "pty";
                         });

}  // namespace
}  // namespace tarsel::test
