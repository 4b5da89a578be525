// The transport against the simulated recorder, the same cases over TCP,
// UDP and a pseudo-terminal.
#include "linktest.h"

#include "devicelink/crc16.h"
#include "devicelink/linkwait.h"
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "sim/faults.h"

#include <QTimer>

using namespace tarsel;
using namespace linktest;

namespace {

// Each test runs once per link kind against one Tarsel 1000 at D2; port is the text SendModBus
// needs for that link.
class EveryLink : public LinkTest, public ::testing::WithParamInterface<Link> {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        port = open(GetParam(), sim);
    }
    // Parses a fault description and adds it to a device's list; a bad text fails the test with
    // the parser's reason.
    void fault(const char* text, quint8 address = 0xD2) {
        QString why;
        const auto f = sim::parseFault(QString::fromLatin1(text), &why);
        ASSERT_TRUE(f) << why.toStdString();
        sim.device(address)->faults.push_back(*f);
    }
    // A clock read of D2, expecting 12 reply bytes; the time-out defaults to 2 s.
    QString clock(int timeout = 2) { return link.SendModBus("D2,22", 12, port, timeout); }
    QString port;
};

TEST_P(EveryLink, ReplyIsEveryByteCrcIncluded) {
    const QString reply = clock();
    // replyBytes turns the comma-separated reply text back into bytes.
    const auto bytes = replyBytes(reply);
    ASSERT_TRUE(bytes) << reply.toStdString();
    EXPECT_TRUE(reply.startsWith("D2,22,"));
    EXPECT_EQ(bytes->size(), 12);
    EXPECT_TRUE(hasValidCrc(*bytes));
    ASSERT_EQ(sim.log().size(), 1u);
    EXPECT_EQ(sim.log()[0].request, withCrc(hex("D2 22")));  // D2 22, CRC low, CRC high
    EXPECT_FALSE(ctx().gModBusBusy);
}

TEST_P(EveryLink, TheRequestEndsAtTheFirstEmptyField) {
    EXPECT_EQ(link.SendModBus("D2,,22", 12, port, 1), kTimeout);
    // The frame may reach the simulator after SendModBus has given up, so the test waits up to 5 s
    // for the log.
    linkWait([&] { return !sim.log().empty(); }, 5000);
    ASSERT_EQ(sim.log().size(), 1u);
    // The empty field stops the request after D2: only D2 and its CRC are sent.
    EXPECT_EQ(sim.log()[0].request, withCrc(hex("D2")));
}

TEST_P(EveryLink, AnOverLongReplyWithAGoodCrcIsReturnedWhole) {
    // Three extra bytes: 12 expected plus 3 gives 15, returned as is because the CRC still holds.
    fault("overlong bytes=3");
    const auto bytes = replyBytes(clock());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 15);
    EXPECT_TRUE(hasValidCrc(*bytes));
}

TEST_P(EveryLink, RepliesThatAreShortOrFailTheirCrcGiveTimeout) {
    // Each fault applies once; after clearing, a normal read must succeed again.
    for (const char* f : {"short bytes=6 times=1", "exception times=1", "badcrc times=1"}) {
        SCOPED_TRACE(f);
        fault(f);
        EXPECT_EQ(clock(1), kTimeout);
        EXPECT_FALSE(ctx().gModBusBusy);
        sim.device(0xD2)->faults.clear();
        EXPECT_TRUE(clock().startsWith("D2,22,"));  // and the link recovers
    }
}

TEST_P(EveryLink, NoReplyForTheFirstTriesThenAnAnswer) {
    // The first two clock reads go unanswered; all three requests reach the simulator and are
    // logged.
    fault("noreply op=ReadClock times=2");
    EXPECT_EQ(clock(1), kTimeout);
    EXPECT_EQ(clock(1), kTimeout);
    EXPECT_TRUE(clock().startsWith("D2,22,"));
    EXPECT_EQ(sim.log().size(), 3u);
}

TEST_P(EveryLink, ASplitReplyIsPutTogether) {
    // The reply is sent in parts with 30 ms between them, all within the wait.
    fault("split bytes=5 delay=30");
    const QString reply = clock();
    EXPECT_TRUE(reply.startsWith("D2,22,")) << reply.toStdString();
    EXPECT_EQ(replyBytes(reply)->size(), 12);
}

TEST_P(EveryLink, ALateReplyNeverReachesTheNextExchange) {
    // The clock reply comes 400 ms late, after this exchange has given up.
    fault("late delay=400 op=ReadClock");
    EXPECT_EQ(clock(2), kTimeout);  // waits 300 ms (scaled)
    pause(200);                     // the clock reply arrives meanwhile
    ctx().gPort = port;
    // The stale clock reply must be discarded, or it would be taken as the answer to this request.
    const QString fbb = link.exchange(ReadTextVariable::request("D2", variableNameBytes("FBB"), 2));
    EXPECT_EQ(ReadTextVariable::read(fbb, "D2"), std::optional<float>(65536.0f)) << fbb.toStdString();
}

TEST_P(EveryLink, BytesArrivingBetweenExchangesAreDropped) {
    EXPECT_TRUE(clock().startsWith("D2,22,"));
    // Unrequested bytes between exchanges; the next reply must still be exactly 12 bytes.
    sim.sendUnsolicited(hex("D2 22 01 02 03"));
    pause(50);
    const QString reply = clock();
    EXPECT_TRUE(reply.startsWith("D2,22,")) << reply.toStdString();
    EXPECT_EQ(replyBytes(reply)->size(), 12);
    // This time the stray bytes come 20 ms after a reply, so they land after that exchange ends.
    fault("unsolicited bytes=7 delay=20 times=1");
    EXPECT_TRUE(clock().startsWith("D2,22,"));
    pause(250);  // the stray bytes (sent 20 ms after the reply) have come
    EXPECT_EQ(replyBytes(clock())->size(), 12);
}

TEST_P(EveryLink, AReplyFromAnotherAddressIsNoAnswerToTheCaller) {
    fault("otheraddress value=D3");
    const QString reply = clock();
    EXPECT_TRUE(reply.startsWith("D3,22,")) << reply.toStdString();  // the transport counts bytes only
    EXPECT_FALSE(ReadClock::read(reply, "D2"));
}

TEST_P(EveryLink, AFieldThatIsNoByteSendsNothing) {
    // ZZ is no hex byte, so nothing is sent and the box names the whole chain.
    EXPECT_EQ(link.SendModBus("D2,ZZ,22", 12, port, 1), kTimeout);
    ASSERT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(boxes->boxes[0].text.startsWith("frmModBus:"));
    EXPECT_TRUE(boxes->boxes[0].text.endsWith("Chain: D2,ZZ,22"));
    EXPECT_FALSE(ctx().gModBusBusy);
    pause(80);
    // 80 ms later the simulator has still seen nothing.
    EXPECT_TRUE(sim.log().empty());
    EXPECT_TRUE(clock().startsWith("D2,22,"));

    // An automatic installation shows nothing and keeps the text.
    ctx().gAutoMode = true;
    // 100 does not fit in one byte either.
    EXPECT_EQ(link.SendModBus("D2,100", 12, port, 1), kTimeout);
    EXPECT_EQ(boxes->boxes.size(), 1u);
    EXPECT_TRUE(ctx().gLastDownloadError.endsWith("Chain: D2,100"));
    // lastAutomaticError returns the same stored text.
    EXPECT_EQ(lastAutomaticError(), ctx().gLastDownloadError);
}

TEST_P(EveryLink, ANestedRequestFindingTheLinkBusyGivesTimeoutAndTouchesNothing) {
    // The clock reply is held 50 ms; the timer at 10 ms fires inside that wait and tries a second
    // request while the link is busy.
    fault("late delay=50 op=ReadClock times=1");
    QString nested;
    QTimer::singleShot(10, [&] { nested = link.SendModBus("D2,1B,46,42,53,2C", 10, port, 1); });
    const QString outer = clock(5);
    EXPECT_EQ(nested, kTimeout);
    EXPECT_TRUE(outer.startsWith("D2,22,")) << outer.toStdString();
    EXPECT_EQ(replyBytes(outer)->size(), 12);
    // Only the outer ReadClock reached the simulator; the nested request sent nothing.
    ASSERT_EQ(sim.log().size(), 1u);
    EXPECT_EQ(sim.log()[0].operation, "ReadClock");
    EXPECT_FALSE(ctx().gModBusBusy);
}

TEST_P(EveryLink, SeveralDevicesOnOneEndpointEachAnswerTheirAddress) {
    // Two more devices share the endpoint; device 5's serial low is read back as 0x0505 through
    // its text variable.
    sim.addDevice(sim::defaultDevice(0x05, sim::Family::Tarsel1000)).serialLow = 0x0505;
    sim.addDevice(sim::defaultDevice(0x0A, sim::Family::TarselNT));
    EXPECT_TRUE(clock().startsWith("D2,22,"));
    EXPECT_EQ(ReadTextVariable::read(link.SendModBus("5,1B,C9,4C,2C", 10, port, 1), "5"),
              std::optional<float>(0x0505));
    // Expects 1234, the serial a default NT carries here.
    EXPECT_EQ(ReadSerialNT::read(link.SendModBus("0A,03,00,4C,00,02", 9, port, 1), "0A"), std::optional<quint16>(1234));
    EXPECT_EQ(link.SendModBus("07,22", 12, port, 1), kTimeout);  // nobody at 07
    EXPECT_EQ(link.SendModBus("0A,22", 12, port, 1), kTimeout);  // the NT refuses the Tarsel 1000 code: short reply
    EXPECT_TRUE(clock().startsWith("D2,22,"));
}

TEST_P(EveryLink, ManyExchangesInARow) {
    ctx().gPort = port;
    // Blocks 0 to 2 are each filled with their number plus one, so a chunk's content shows which
    // block answered.
    for (int block = 0; block < 3; ++block)
        sim.device(0xD2)->storage.setBlock(block, QByteArray(65536, static_cast<char>(block + 1)));
    for (int i = 0; i < 30; ++i) {
        // Offsets step by 128 and wrap at 65536; the block cycles 0, 1, 2.
        const LinkRequest r = ReadBlockChunk::request("D2", i % 3, (i * 128) % 65536);
        const auto data = ReadBlockChunk::read(link.exchange(r), "D2", 128);
        ASSERT_TRUE(data) << i;
        EXPECT_EQ(*data, QByteArray(128, static_cast<char>(i % 3 + 1)));
    }
}

TEST_P(EveryLink, ANegativePauseCountsAsNone) {
    // A negative pause must neither fail the exchange nor leave the link busy.
    ctx().gSleep = -500;
    EXPECT_TRUE(clock().startsWith("D2,22,"));
    EXPECT_FALSE(ctx().gModBusBusy);
}

// linkName gives each instance a readable suffix: Tcp, Udp or Serial.
INSTANTIATE_TEST_SUITE_P(Link, EveryLink, ::testing::Values(Link::Tcp, Link::Udp, Link::Serial), linkName);

}  // namespace
