// The simulated recorder: every operation of both families through the
// program's transport and reply readers, its faults, its framing and its
// configuration files.
#include "linktest.h"

#include "devicelink/crc16.h"
#include "devicelink/operations.h"
#include "devicelink/requesttext.h"
#include "devicelink/sixbyte.h"
#include "platform/clock.h"
#include "sim/config.h"
#include "sim/framer.h"

#include <QDir>

using namespace tarsel;
using namespace linktest;

namespace {

// Puts a Tarsel 1000 at D2 and a Tarsel NT at 0A on one TCP endpoint; gPort is set because
// exchange takes only a request and uses the port in the context.
class Recorder : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        sim.addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        sim.addDevice(sim::defaultDevice(0x0A, sim::Family::TarselNT));
        // open adds no device here, because both are already present.
        ctx().gPort = open(Link::Tcp, sim);
    }
    // Dereferences without a check; both addresses are added in SetUp.
    sim::Device& t1000() { return *sim.device(0xD2); }
    sim::Device& nt() { return *sim.device(0x0A); }
};

TEST_F(Recorder, ClockIdentityAndVariables) {
    t1000().setClock(QDateTime(QDate(2022, 9, 22), QTime(10, 15, 30)));
    // read takes the reply text and the address the reply must carry; an empty optional means no
    // usable answer.
    const auto clock = ReadClock::read(link.exchange(ReadClock::request("D2")), "D2");
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->year, 22);
    EXPECT_EQ(clock->month, 9);
    EXPECT_EQ(clock->day, 22);
    EXPECT_EQ(clock->hours, 10);
    EXPECT_EQ(clock->minutes, 15);
    // Allows 2 s, since the device clock keeps running between setClock and the read.
    EXPECT_NEAR(clock->seconds, 30, 2);

    t1000().version1 = 261;
    t1000().version2 = 205;
    const auto v = ReportSlaveId::read(link.exchange(ReportSlaveId::request("D2")), "D2");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->version1, 261);
    EXPECT_EQ(v->version2, 205);

    t1000().serialHigh = 18;
    t1000().serialLow = 13398;
    // The two serial halves come back as floats through the text-variable read.
    EXPECT_EQ(ReadTextVariable::read(link.exchange(ReadTextVariable::request("D2", kSerialHighName)), "D2"), 18.0f);
    EXPECT_EQ(ReadTextVariable::read(link.exchange(ReadTextVariable::request("D2", kSerialLowName)), "D2"), 13398.0f);
    // Defaults of a new Tarsel 1000; comparing optionals lets a missing reply fail with the
    // variable's name.
    for (const auto& [name, value] : {std::pair{"FBS", 2.0f}, {"FBE", 200.0f}, {"FBB", 65536.0f}, {"L3", 1.0f}})
        EXPECT_EQ(ReadTextVariable::read(link.exchange(ReadTextVariable::request("D2", variableNameBytes(name))), "D2"),
                  std::optional<float>(value))
            << name;
    // Variables are keyed by the encoded name bytes, the same form the request carries.
    t1000().variables[variableNameBytes("Y(0)")] = 3.5;
    EXPECT_EQ(ReadTextVariable::read(link.exchange(ReadTextVariable::request("D2", variableNameBytes("Y(0)"))), "D2"), 3.5f);
    // The logged frame is compared byte for byte, so both the name encoding and the checksum are
    // checked.
    EXPECT_EQ(sim.log().back().request, withCrc(hex("D2 1B 59 E0 30 29 2C")));
    // An unknown variable is answered with an exception frame: no answer.
    EXPECT_EQ(link.exchange(ReadTextVariable::request("D2", variableNameBytes("NOPE"))), kTimeout);

    // A write carries a six-byte encoded number and the encoded name.
    const LinkRequest write = WriteTextVariable::request("D2", *encodeSixByte(1.0), variableNameBytes("CF"));
    EXPECT_TRUE(WriteTextVariable::read(link.exchange(write), "D2"));
    // Writing CF shows up as one counter reset in the program flash, not as a stored variable.
    EXPECT_EQ(t1000().programFlash.counterResets, 1);
    const LinkRequest other = WriteTextVariable::request("D2", *encodeSixByte(-0.5), variableNameBytes("X1"));
    EXPECT_TRUE(WriteTextVariable::read(link.exchange(other), "D2"));
    // Reading X1 by its plain name returns the value written under variableNameBytes("X1").
    EXPECT_EQ(ReadTextVariable::read(link.exchange(ReadTextVariable::request("D2", "X1")), "D2"), -0.5f);
}

TEST_F(Recorder, ParametersAreReadAndWritten) {
    // Parameters are addressed by two numbers; here 1 and 17, reported as CAL1.
    const auto cal = ReadParameter::read(link.exchange(ReadParameter::request("D2", 1, 17)), "D2");
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->name, "CAL1");
    EXPECT_FLOAT_EQ(cal->value(), 0.0f);  // raw 128, offset -128, scale 0.1

    EXPECT_EQ(WriteParameter::read(link.exchange(*WriteParameter::request("D2", 1, 17, 143)), "D2"),
              std::optional<bool>(true));
    EXPECT_EQ((t1000().parameters[{1, 17}].raw), 143);
    // Raw 143 with offset -128 and scale 0.1: (143 - 128) × 0.1 = 1.5.
    EXPECT_FLOAT_EQ(ReadParameter::read(link.exchange(ReadParameter::request("D2", 1, 17)), "D2")->value(), 1.5f);

    t1000().parameters[{1, 18}].writable = false;
    // A read-only parameter answers false rather than giving no answer.
    EXPECT_EQ(WriteParameter::read(link.exchange(*WriteParameter::request("D2", 1, 18, 200)), "D2"),
              std::optional<bool>(false));
    // Writing an unknown parameter also answers false.
    EXPECT_EQ(WriteParameter::read(link.exchange(*WriteParameter::request("D2", 9, 9, 1)), "D2"),
              std::optional<bool>(false));
    // Reading an unknown parameter gets no usable reply.
    EXPECT_EQ(link.exchange(ReadParameter::request("D2", 9, 9)), kTimeout);
}

TEST_F(Recorder, StorageBlocksAreReadWrittenAndErased) {
    QByteArray image(65536, '\0');
    // Byte i holds i × 7 modulo 256, so each chunk's content depends on its offset; offset 128
    // starts with 896, which wraps to 128.
    for (int i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    t1000().storage.setBlock(12, image);
    // The first, two middle and the last 128-byte chunk of the 64 KiB block.
    for (int offset : {0, 128, 0x1280, 65536 - 128}) {
        const auto data = ReadBlockChunk::read(link.exchange(ReadBlockChunk::request("D2", 12, offset)), "D2", 128);
        ASSERT_TRUE(data) << offset;
        EXPECT_EQ(*data, image.mid(offset, 128)) << offset;
    }
    // The header request returns the first 15 bytes of the block.
    const auto header = ReadBlockChunk::read(link.exchange(ReadBlockChunk::headerRequest("D2", 12)), "D2", 15);
    EXPECT_EQ(header, image.left(15));
    EXPECT_EQ(ReadBlockChunk::read(link.exchange(ReadBlockChunk::headerRequest("D2", 40)), "D2", 15),
              QByteArray(15, '\xFF'));  // never written

    // A block of the storage ring (programming mode is sim_flash's).
    const LinkRequest flash = WriteFlashChunk::request("D2", 3, 0x100, QByteArray(128, 'x'));
    // Writing a chunk into block 3 at offset 0x100 goes straight to the device's storage.
    EXPECT_TRUE(WriteFlashChunk::read(link.exchange(flash), "D2"));
    EXPECT_EQ(t1000().storage.read(3, 0x100, 128), QByteArray(128, 'x'));
    // Erasing block 3 resets the written chunk to FF bytes.
    EXPECT_TRUE(EraseFlashBlock::read(link.exchange(EraseFlashBlock::request("D2", 3, 0)), "D2"));
    EXPECT_EQ(t1000().storage.read(3, 0x100, 128), QByteArray(128, '\xFF'));
}

TEST_F(Recorder, TarselNtRegistersAndRecords) {
    nt().serialLow = 1234;
    // The NT has its own operations; its serial is a 16-bit register value.
    EXPECT_EQ(ReadSerialNT::read(link.exchange(ReadSerialNT::request("0A")), "0A"), std::optional<quint16>(1234));

    nt().setClock(QDateTime(QDate(2024, 7, 15), QTime(14, 5, 30)));
    const auto clock = ReadClockNT::read(link.exchange(ReadClockNT::request("0A")), "0A");
    ASSERT_TRUE(clock);
    // The NT clock reply is an array: hour at index 0, year, month and day at indexes 3 to 5.
    EXPECT_EQ((*clock)[0], 14);
    EXPECT_EQ((*clock)[3], 2024);
    EXPECT_EQ((*clock)[4], 7);
    EXPECT_EQ((*clock)[5], 15);

    // Records keyed by PF number; byte 0 holds the low byte and byte 31 the bits from 16 up, so
    // 70000 (0x11170) stores 0x70 and 1.
    for (quint32 pf : {99u, 100u, 70000u}) {
        QByteArray record(32, '\0');
        record[0] = static_cast<char>(pf & 0xFF);
        record[31] = static_cast<char>(pf >> 16);
        nt().ntRecords.set(pf, record);
    }
    // The current PF is the highest record number, 70000.
    EXPECT_EQ(ReadCurrentPfNT::read(link.exchange(ReadCurrentPfNT::request("0A")), "0A"), std::optional<quint32>(70000));
    // A PF number is selected with two requests, low and high half; each reply is checked against
    // the request it answers.
    const auto [low, high] = SelectPfNT::requests("0A", 70000);
    EXPECT_TRUE(SelectPfNT::read(link.exchange(low), low));
    EXPECT_TRUE(SelectPfNT::read(link.exchange(high), high));
    const auto record = ReadPfRecordNT::read(link.exchange(ReadPfRecordNT::request("0A")), "0A");
    ASSERT_TRUE(record);
    // The record read after selecting is the one stored for 70000.
    EXPECT_EQ(static_cast<quint8>((*record)[0]), 70000 & 0xFF);
    EXPECT_EQ(static_cast<quint8>((*record)[31]), 1);

    // Tarsel 1000 codes get the exception "illegal function" from an NT.
    EXPECT_EQ(link.SendModBus("0A,22", 5, ctx().gPort, 1), replyText(withCrc(hex("0A A2 01"))));
}

TEST_F(Recorder, RefusedWritesChangeNothing) {
    t1000().faults.push_back(*sim::parseFault("refusewrite", nullptr));
    // refusewrite makes the write answer false and leaves the raw value at its default of 128.
    EXPECT_EQ(WriteParameter::read(link.exchange(*WriteParameter::request("D2", 1, 17, 200)), "D2"),
              std::optional<bool>(false));
    EXPECT_EQ((t1000().parameters[{1, 17}].raw), 128);
    // Exception frame of 5 bytes: over-long for the 4 expected, and no answer to the caller.
    const QString reply = link.exchange(WriteTextVariable::request("D2", *encodeSixByte(1.0), "CF"));
    EXPECT_EQ(reply, replyText(withCrc(hex("D2 9A 04"))));
    EXPECT_FALSE(WriteTextVariable::read(reply, "D2"));
    // The refused CF write caused no counter reset.
    EXPECT_EQ(t1000().programFlash.counterResets, 0);
    EXPECT_TRUE(ReadClock::read(link.exchange(ReadClock::request("D2")), "D2"));  // reads are not refused
}

TEST_F(Recorder, AFaultHitsOneRequestByNumberOrTheMatchingOnesAfterASkip) {
    // Request 2 gets no reply; the other fault corrupts the checksum of the first ReadTextVariable
    // after two matching ones have passed, once only.
    t1000().faults.push_back(*sim::parseFault("noreply request=2", nullptr));
    t1000().faults.push_back(*sim::parseFault("badcrc op=ReadTextVariable skip=2 times=1", nullptr));
    const LinkRequest fbs = ReadTextVariable::request("D2", variableNameBytes("FBS"), 1);
    EXPECT_NE(link.exchange(fbs), kTimeout);  // 1
    EXPECT_EQ(link.exchange(fbs), kTimeout);  // 2: request 2 gets no reply
    EXPECT_EQ(link.exchange(fbs), kTimeout);  // 3: the first ReadTextVariable after skipping two
    EXPECT_NE(link.exchange(fbs), kTimeout);  // 4
    // The log records which faults hit each request; index 1 is request 2, and its reply is empty.
    EXPECT_EQ(sim.log()[1].faults, QStringList{"noreply request=2"});
    EXPECT_TRUE(sim.log()[1].reply.isEmpty());
}

TEST_F(Recorder, TheRequestLogTellsWhatWasAskedAndAnswered) {
    link.exchange(ReadClock::request("D2"));
    const QString line = sim.log().back().text();
    // The line names the link kind and peer, the address and operation, the request text after >
    // and the reply after <.
    EXPECT_TRUE(line.contains(" tcp 127.0.0.1:")) << line.toStdString();
    EXPECT_TRUE(line.contains(" D2 ReadClock > D2,22,")) << line.toStdString();
    EXPECT_TRUE(line.contains(" < D2,22,")) << line.toStdString();

    const QString path = app->path() + "/sim.log";
    // From here on, each log line is also written to the file, which then holds just the one new
    // line.
    ASSERT_TRUE(sim.setLogFile(path));
    link.exchange(ReadClock::request("D2"));
    EXPECT_EQ(app->readFile("sim.log").trimmed(), sim.log().back().text().toUtf8());
}

// ---- framing -----------------------------------------------------------------------

TEST(Framer, CutsAByteStreamIntoRequests) {
    std::vector<std::pair<QByteArray, bool>> got;
    // The framer calls back with each complete frame and true, or with bytes it gives up on and
    // false.
    sim::Framer framer([&](const QByteArray& b, bool isFrame) { got.emplace_back(b, isFrame); });
    const QByteArray clock = withCrc(QByteArray::fromHex("D222"));
    const QByteArray variable = withCrc(QByteArray::fromHex("D21B46424253" "2C"));
    const QByteArray write = withCrc(QByteArray::fromHex("D21A1000000000814346"));
    const QByteArray header = withCrc(QByteArray::fromHex("D21F0F000C000000"));
    const QByteArray chunk = withCrc(QByteArray::fromHex("D21F80000C1280"));
    QByteArray flash = QByteArray::fromHex("D220030001008000");
    flash += QByteArray::fromHex("0102");
    flash = withCrc(flash);
    const QByteArray stream = clock + variable + write + header + chunk + flash;
    // Feeding one byte at a time checks that the framer waits for each frame's full length,
    // whatever its operation.
    for (char c : stream) framer.feed(QByteArray(1, c));  // one byte at a time
    ASSERT_EQ(got.size(), 6u);
    const QByteArray expected[] = {clock, variable, write, header, chunk, flash};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(got[i].first, expected[i]) << i;
        EXPECT_TRUE(got[i].second) << i;
    }
    // Nothing is left buffered after the last frame.
    EXPECT_FALSE(framer.pending());
}

TEST(Framer, GarbageIsGivenBackAndTheNextFrameFound) {
    std::vector<std::pair<QByteArray, bool>> got;
    sim::Framer framer([&](const QByteArray& b, bool isFrame) { got.emplace_back(b, isFrame); });
    const QByteArray clock = withCrc(QByteArray::fromHex("D222"));
    // Four bytes starting like a clock request but failing the checksum are handed back as
    // garbage, then the valid frame after them is found.
    framer.feed(QByteArray::fromHex("D222FFFF") + clock);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], std::make_pair(QByteArray::fromHex("D222FFFF"), false));
    EXPECT_EQ(got[1], std::make_pair(clock, true));

    got.clear();
    // A lone address with its CRC is held back, since more bytes could follow, until flush
    // releases it as a frame.
    framer.feed(withCrc(QByteArray::fromHex("D2")));  // the address alone
    EXPECT_TRUE(got.empty());
    framer.flush();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(got[0].second);
}

// ---- configuration -------------------------------------------------------------------

TEST(SimConfig, TheShippedExamplesLoad) {
    // The example configurations in the source tree must parse and each declare at least one
    // device and one endpoint.
    for (const char* name : {"tarsel1000.sim", "tarselnt.sim"}) {
        QString error;
        const auto c = sim::loadConfig(test::sourceDir() + "/tools/sim/examples/" + name, &error);
        ASSERT_TRUE(c) << name << ": " << error.toStdString();
        EXPECT_FALSE(c->devices.empty()) << name;
        EXPECT_FALSE(c->endpoints.empty()) << name;
    }
}

TEST(SimConfig, DevicesEndpointsAndFaults) {
    QString error;
    // Covers a comment, the three endpoint kinds, a log file, per-device serial, clock offset,
    // version, variables, a parameter, blocks and a fault, and an NT with a register and a record.
    const auto c = sim::parseConfig(R"(
# two recorders on one bus
[endpoints]
tcp = 127.0.0.1:0
udp = :0
pty =
log = requests.log

[device D2]
serial = 0012 3456
clock_offset = -1200
version1 = 300
var FBE = 126
var Y(0) = 2.5
param 1.73 = raw=512 offset=0 scale=1 name=CYCL readonly
block 12 = fill:00
block 13 = hex:FFF1 0203
fault = late op=ReadClock delay=300 times=1

[device 0a]
family = tarselnt
serial = 4321
register 0100 = 7
record 5 = hex:70A058EF
)",
                                    QDir::tempPath(), &error);
    ASSERT_TRUE(c) << error.toStdString();
    ASSERT_EQ(c->endpoints.size(), 3u);
    EXPECT_EQ(c->endpoints[1].host, "127.0.0.1");
    EXPECT_EQ(c->endpoints[2].kind, "pty");
    EXPECT_EQ(c->logFile, "requests.log");
    ASSERT_EQ(c->devices.size(), 2u);
    const sim::Device& d = c->devices[0];
    EXPECT_EQ(d.address, 0xD2);
    // serial = 0012 3456 gives high 0x12 and low 0x3456.
    EXPECT_EQ(d.serialHigh, 0x12);
    EXPECT_EQ(d.serialLow, 0x3456);
    EXPECT_EQ(d.clockOffsetSecs, -1200);
    EXPECT_EQ(d.version1, 300);
    EXPECT_EQ(d.variable("FBE"), std::optional<double>(126));
    // Settings only override; the family's other defaults stay.
    EXPECT_EQ(d.variable("FBS"), std::optional<double>(2));  // family default kept
    EXPECT_EQ(d.variable(QByteArray("Y\xE0" "0)")), std::optional<double>(2.5));
    EXPECT_EQ((d.parameters.at({1, 73}).raw), 512);
    // readonly clears writable.
    EXPECT_FALSE((d.parameters.at({1, 73}).writable));
    EXPECT_EQ(d.storage.read(12, 100, 2), QByteArray(2, '\0'));
    // Bytes FF F1 02 03 come from the hex: value; the fifth reads FF because it was never set.
    EXPECT_EQ(d.storage.read(13, 0, 5), QByteArray::fromHex("FFF10203FF"));
    ASSERT_EQ(d.faults.size(), 1u);
    EXPECT_EQ(d.faults[0].kind, sim::FaultKind::Late);
    EXPECT_EQ(d.faults[0].delayMs, 300);
    const sim::Device& n = c->devices[1];
    EXPECT_EQ(n.family, sim::Family::TarselNT);
    // The NT serial 4321 is also found at holding register 0x004C.
    EXPECT_EQ(n.holdingRegister(0x004C), 4321);
    EXPECT_EQ(n.holdingRegister(0x0100), 7);
    // Record 5 is the only one, so it is the newest.
    EXPECT_EQ(n.ntRecords.newest(), std::optional<quint32>(5));
}

TEST(SimConfig, MistakesAreReportedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"[device D2]\nserial = 12345678", "line 2: serial must be HHHH LLLL"},
        {"[device XYZ]", "line 1: device address"},
        {"[device D2]\nfamily = tarsel2000", "line 2: family must be"},
        {"[device D2]\nfault = sometimes", "line 2: unknown fault kind"},
        {"[device D2]\nfault = late delay=x", "line 2: bad value"},
        {"[device D2]\nvar = 3", "line 2: var needs"},
        {"[device D2]\nblock 300 = fill:00", "line 2: block needs"},
        {"[device D2]\nblock 1 = file:no-such-file.bin", "line 2: cannot read"},
        {"[endpoints]\ntcp = 127.0.0.1:99999", "line 2: bad port"},
        {"[endpoints]\nserial = 1", "line 2: unknown endpoint"},
        {"tcp = 1", "line 1: setting outside a section"},
        {"[device D2]\nbogus", "line 2: expected key = value"},
        {"[device D2\n", "line 1: unclosed section"},
    };
    // Each mistake must fail, and the error must start with the line number and message; only the
    // start is compared, so details may follow.
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(sim::parseConfig(QString::fromLatin1(c.text), QDir::tempPath(), &error)) << c.text;
        EXPECT_TRUE(error.startsWith(QString::fromLatin1(c.error))) << c.text << " -> " << error.toStdString();
    }
}

}  // namespace
