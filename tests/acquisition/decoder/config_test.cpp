// Configuration records: the configuration in force, the periods of
// config.mdb, Network1 devices and their files, and the resume from
// config.mdb after a restart.
#include "decoderfixture.h"

#include <QFile>

namespace tarsel::test {
namespace {

// Fixture reading config.mdb and the decoder's in-memory state for kPlant.
class DecoderConfig : public DecoderTest {
protected:
    QStringList tableRows(const char* sql) const { return rowTexts("config.mdb", sql); }
    // A missing state fails the test through EXPECT_NE. An empty static state is returned instead
    // of dereferencing null, so the remaining checks can still run.
    const decoder::PlantState& state() const {
        const decoder::PlantState* s = decoder->plantState(dataRoot->path(), kPlant);
        EXPECT_NE(s, nullptr);
        static const decoder::PlantState none;
        return s ? *s : none;
    }
};

// The first probe field picks the [UM] key one higher: 0→"1=C", 1→"2=F", 2→"3=%HR". The second
// field is the decimals. Block 6 gives the key 600000 plus the record's end offset.
TEST_F(DecoderConfig, ProbeConfigurationPeriod) {
    app->writeFile("drivers/um.cfg", "[UM]\r\n1=C\r\n2=F\r\n3=%HR\r\n");
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    const RecordMark m = b.probeConfig(timeWord(10, 0, 0), kDay,
                                       probeConfigWords({{0, 1, true, "FRIDGE"}, {1, 2, false, "ROOM"},
                                                         {2, 0, true, "RE/1!"}},
                                                        {"DOOR", "POWER"}));
    ASSERT_TRUE(decode(b, 6).ok);
    const QString key = QString::number(600000 + m.end);
    EXPECT_EQ(tableRows("SELECT fecha, NumSonda, Nombre, tipo, Activo, PF, decimals FROM config_net0_A "
                        "ORDER BY NumSonda"),
              (QStringList{
                  "2001-05-07 10:00:00|0|FRIDGE    |C|1|" + key + "|1",
                  "2001-05-07 10:00:00|1|ROOM      |F|0|" + key + "|2",
                  "2001-05-07 10:00:00|2|RE/1!     |%HR|1|" + key + "|0",
              }));
    // Digital inputs are stored with tipo D and always Activo 1.
    EXPECT_EQ(tableRows("SELECT fecha, NumSonda, Nombre, tipo, Activo, PF FROM config_net0_D ORDER BY NumSonda"),
              (QStringList{
                  "2001-05-07 10:00:00|0|DOOR      |D|1|" + key,
                  "2001-05-07 10:00:00|1|POWER     |D|1|" + key,
              }));
    const auto& st = state();
    EXPECT_EQ(st.numProbes, 3);
    EXPECT_EQ(st.numDigits, 2);
    EXPECT_EQ(st.probes[1].decimals, 2);
    EXPECT_FALSE(st.probes[1].enabled);
    EXPECT_EQ(st.recTime, timeWord(10, 0, 0));

    // The same record decoded again adds nothing.
    const auto again = decode(b, 6);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.counts.added.config, 0);
}

// Both configurations fall at the default instant. The period row written first stays, while the
// state takes the later record.
TEST_F(DecoderConfig, ExistingPeriodRowIsNeverRewritten) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "FIRST"}});
    configure(b, {{1, 2, false, "RENAMED"}});  // the same instant
    ASSERT_TRUE(decode(b, 1).ok);
    EXPECT_EQ(tableRows("SELECT Nombre, tipo, Activo, decimals FROM config_net0_A"),
              QStringList{"FIRST     |C|1|1"});
    EXPECT_EQ(state().probes[0].name, "RENAMED   ");  // in force all the same
}

// The configuration end at 10:00:02 adds no period. The later probeConfig with no inputs adds no D
// rows, so config_net0_D keeps its one row.
TEST_F(DecoderConfig, ConfigurationEndAddsNothingAndClearsTheDate) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}}, {"IN0"});
    b.configEnd(timeWord(10, 0, 2));
    b.sample(timeWord(10, 30, 0), {33018});
    // After the end the Network1 period is dated by its own record.
    b.net1Config(timeWord(11, 0, 0), kDay, net1ConfigWords({{5, 0, 0, "D5", {}}}));
    b.probeConfig(timeWord(12, 0, 0), kDay, probeConfigWords({{0, 1, true, "A"}}, {}));
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(tableRows("SELECT DISTINCT fecha FROM config_net0_A ORDER BY fecha"),
              (QStringList{"2001-05-07 10:00:00", "2001-05-07 12:00:00"}));
    EXPECT_EQ(count("config.mdb", "config_net0_D"), 1);
    EXPECT_EQ(tableRows("SELECT fecha, direccion, tipo, Activo FROM config_net1"),
              (QStringList{"2001-05-07 11:00:00|5|X|0"}));
}

// Before the configuration end, the Network1 record at 10:00:30 is dated with the probe
// configuration's 10:00:00. Its key is 200000 plus its own end offset. One file per probe is
// created, named by the three-digit address and probe index.
TEST_F(DecoderConfig, Network1PeriodTakesTheProbeConfigurationDate) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}}, {}, timeWord(10, 0, 0));
    const RecordMark m = b.net1Config(timeWord(10, 0, 30), kDay,
                                      net1ConfigWords({{7, 12, 10, "DEV", {{0, true, "T"}, {1, false, "H"}, {2, true, "X"}}}}));
    b.configEnd(timeWord(10, 1, 0));
    ASSERT_TRUE(decode(b, 2).ok);
    const QString key = QString::number(200000 + m.end);
    EXPECT_EQ(tableRows("SELECT fecha, direccion, Nombre, tipo, Activo, PF, model, alarmbits FROM config_net1"),
              (QStringList{"2001-05-07 10:00:00|7|DEV       |X|0|" + key + "|12|10"}));
    EXPECT_EQ(tableRows("SELECT fecha, direccion, numSonda, Nombre, tipo, Activo, PF FROM config_net1_A "
                        "ORDER BY numSonda"),
              (QStringList{
                  "2001-05-07 10:00:00|7|0|T         |C|1|" + key,
                  "2001-05-07 10:00:00|7|1|H         |F|0|" + key,
                  "2001-05-07 10:00:00|7|2|X         |%HR|1|" + key,
              }));
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(exists(QStringLiteral("device007-%1.mdb").arg(j))) << j;
}

// Device 7 has thirteen probes (0..12) and device 71 has three, so the sixteen words split 13 + 3.
// Joined bare, (7, 12) and (71, 2) would both read 712. The padded address and the dash keep the
// files apart.
TEST_F(DecoderConfig, Network1FilesOfDifferentDevicesNeverMeet) {
    std::vector<NetProbeSpec> twelve(13, NetProbeSpec{0, true, "P"});
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay,
                 net1ConfigWords({{7, 0, 0, "SEVEN", twelve}, {71, 0, 0, "SEVENTYONE", {{0, true, "A"}, {0, true, "B"}, {0, true, "C"}}}}));
    std::vector<int> words;
    // Values are word − 32768 in tenths: word 12 is 32780 → 1.2 for probe 12 of device 7, and word
    // 15 is 32783 → 1.5 for probe 2 of device 71.
    for (int k = 0; k < 16; ++k) words.push_back(32768 + k);
    b.net1Samples(timeWord(10, 1, 0), words);
    ASSERT_TRUE(decode(b, 1).ok);
    const auto d7 = rows("device007-12.mdb", "SELECT value FROM data");
    const auto d71 = rows("device071-2.mdb", "SELECT value FROM data");
    ASSERT_EQ(d7.size(), 1u);
    ASSERT_EQ(d71.size(), 1u);
    EXPECT_EQ(cellReal(d7[0][0]), 1.2);
    EXPECT_EQ(cellReal(d71[0][0]), 1.5);
}

// Ten devices of five probes ask for 50 network probes. The state keeps the first 45 and reports
// the rest. The record is an error, so its devices are not stored in config_net1.
TEST_F(DecoderConfig, Network1LimitsAreReported) {
    std::vector<NetDeviceSpec> devices;
    for (int i = 0; i < 10; ++i)
        devices.push_back({i, 0, 0, "D", std::vector<NetProbeSpec>(5, NetProbeSpec{0, true, "P"})});
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay, net1ConfigWords(devices));
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 1);
    ASSERT_FALSE(shown().isEmpty());
    EXPECT_TRUE(shown()[0].startsWith("Command <EB>\r\nSubscript out of range: more than 45 network probes"));
    EXPECT_EQ(state().netProbes.size(), 45u);
    EXPECT_EQ(count("config.mdb", "config_net1"), 0);  // not written by this record
}

TEST_F(DecoderConfig, ShortConfigurationRecordLeavesTheConfigurationInForce) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}});
    std::vector<int> words = probeConfigWords({{0, 1, true, "A"}, {0, 1, true, "B"}}, {});
    // The record then ends partway through the second probe. The decoder rejects the whole record
    // and keeps the one-probe configuration.
    words.resize(10);  // the second probe's words are missing
    b.probeConfig(timeWord(11, 0, 0), kDay, words);
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 1);
    EXPECT_EQ(state().numProbes, 1);
}

TEST_F(DecoderConfig, ImpossibleConfigurationDateKeepsTheConfiguration) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}});
    // Month 13 makes the date impossible. The record is refused as a whole, so neither the state
    // nor config.mdb gains the second probe.
    configure(b, {{0, 1, true, "A"}, {0, 1, true, "B"}}, {}, timeWord(11, 0, 0), BlockDate{2001, 13, 1});
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 1);
    EXPECT_EQ(state().numProbes, 1);
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 1);
}

TEST_F(DecoderConfig, Network2ConfigurationIsAnnouncedAndSkipped) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    // An empty word list, so the record's count is 0.
    b.net2Config(timeWord(10, 0, 0), kDay, {});
    ASSERT_TRUE(decode(b, 1).ok);
    EXPECT_TRUE(shown().isEmpty());  // n = 0: no message

    restart();
    quiet = true;  // shown also when quiet
    BlockBuilder c;
    c.header(timeWord(9, 0, 0), kDay);
    // The count word 3 makes the decoder skip 0xFF01 and 3 as well. The sample that follows
    // decodes only if the reader lands on its start.
    c.net2Config(timeWord(10, 0, 0), kDay, {1, 0xFF01, 3});
    c.sample(timeWord(10, 1, 0), {});
    const auto r = decode(c, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.sampleRows, 1);  // the words were read and skipped
    EXPECT_EQ(shown(), (QStringList{"Software Model not available for Network2 management. The information "
                                    "will be ignored.\r\nPlease, contact with your provider"}));
}

// Block 1 stores two periods and a Network1 configuration. A fresh decoder meeting samples first
// must rebuild its state from the newest stored period (10:00).
TEST_F(DecoderConfig, RestartResumesFromTheNewestStoredPeriod) {
    app->writeFile("drivers/um.cfg", "[UM]\r\n1=C\r\n2=F\r\n");
    BlockBuilder first;
    first.header(timeWord(9, 0, 0), kDay);
    configure(first, {{0, 0, true, "OLD"}}, {}, timeWord(9, 0, 0));
    configure(first, {{1, 1, true, "A"}, {0, 2, false, "B"}, {0, 2, true, "C"}}, {"IN0", "IN1"},
              timeWord(10, 0, 0));
    first.net1Config(timeWord(10, 0, 0), kDay,
                     net1ConfigWords({{9, 12, 10, "NINE", {{0, true, "X"}}}, {3, 0, 0, "THREE", {{0, true, "Y"}, {1, false, "Z"}}}}));
    first.configEnd(timeWord(10, 0, 2));
    ASSERT_TRUE(decode(first, 1).ok);

    // A new run: the decoder meets the plant again with no state, and the
    // block holds samples before any configuration record.
    decoder = std::make_unique<decoder::BlockDecoder>();
    BlockBuilder second;
    second.header(timeWord(12, 0, 0), kDay);
    // 33018 is 250 above 32768: 25.0 with probe A's one decimal, 2.5 with probe C's two. Disabled
    // probe B still gets a row, with value 0.
    second.sample(timeWord(12, 1, 0), {33018, 33018});
    // Words follow the stored device order: 33018 to device 9 probe 0, then 33019 and 33020 to
    // device 3's two probes.
    second.net1Samples(timeWord(12, 1, 0), {33018, 33019, 33020});
    ASSERT_TRUE(decode(second, 2).ok);
    EXPECT_EQ(shown(), QStringList{});

    const auto& st = state();
    EXPECT_EQ(st.numProbes, 3);
    EXPECT_EQ(st.numDigits, 2);
    EXPECT_EQ(st.probes[0].unit, "F");
    EXPECT_EQ(st.probes[0].name, "A         ");
    EXPECT_EQ(st.numNetDevices, 2);
    EXPECT_EQ(st.netDevices[0].address, 9);
    EXPECT_EQ(st.netDevices[0].model, 12);
    // Ten alarm bits take two bytes.
    EXPECT_EQ(st.netDevices[0].alarmBytes, 2);
    EXPECT_TRUE(st.probeConfigSeen);
    ASSERT_EQ(rows("probe0.mdb", "SELECT value FROM data").size(), 1u);
    EXPECT_EQ(cellReal(rows("probe0.mdb", "SELECT value FROM data")[0][0]), 25.0);
    EXPECT_EQ(count("probe1.mdb"), 1);  // disabled: value 0
    EXPECT_EQ(cellReal(rows("probe2.mdb", "SELECT value FROM data")[0][0]), 2.5);
    EXPECT_EQ(cellReal(rows("device009-0.mdb", "SELECT value FROM data")[0][0]), 25.0);
    EXPECT_EQ(cellReal(rows("device003-0.mdb", "SELECT value FROM data")[0][0]), 25.1);
    EXPECT_EQ(cellReal(rows("device003-1.mdb", "SELECT value FROM data")[0][0]), 25.2);
}

TEST_F(DecoderConfig, StatesArePerPlant) {
    BlockBuilder a;
    a.header(timeWord(9, 0, 0), kDay);
    configure(a, {{0, 1, true, "A"}, {0, 1, true, "B"}});
    ASSERT_TRUE(decode(a, 1).ok);
    // An empty image decoded for another plant must get a state of its own, leaving kPlant's two
    // probes untouched.
    const auto other = decoder->decodeImage("OTHER", BlockBuilder().image(), options(1));
    ASSERT_TRUE(other.ok);
    EXPECT_EQ(decoder->plantState(dataRoot->path(), "OTHER")->numProbes, 0);
    EXPECT_EQ(state().numProbes, 2);
}

// The block being written is read again by every download, by this
// process, another one or after a restart: its early samples keep the
// configuration of their own time, even when the configuration changed
// later in the block.
TEST_F(DecoderConfig, BlockReadAgainStartsWithTheStateOfItsStart) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}}, {"DOOR"}, timeWord(9, 0, 0));
    b.sample(timeWord(9, 30, 0), {33018});
    // Reconfigures to two probes and no inputs, so the 12:30 sample writes probe1 and no digit
    // file.
    configure(b, {{0, 1, true, "A"}, {0, 2, true, "B"}}, {}, timeWord(12, 0, 0));
    b.sample(timeWord(12, 30, 0), {33018, 33019});
    ASSERT_TRUE(decode(b, 4).ok);
    // Row counts per file and table, the baseline every re-read must match.
    const auto stored = allCounts();
    EXPECT_EQ(stored.at("probe1.mdb:data"), 1);
    EXPECT_EQ(stored.at("digit0.mdb:data"), 1);
    // 0: the same process; 1: a new one; 2: a new one that finds no saved
    // state and takes the configuration in force at the block's start.
    for (int pass = 0; pass < 3; ++pass) {
        // A new decoder drops the in-memory state. With the state file removed, it must rebuild
        // the state at the block's start from config.mdb.
        if (pass > 0) decoder = std::make_unique<decoder::BlockDecoder>();
        if (pass == 2) {
            ASSERT_TRUE(QFile::remove(plantPath("blockstates.json")));
        }
        const auto r = decode(b, 4);
        ASSERT_TRUE(r.ok) << pass;
        // Any row from the later configuration applied to the 9:30 sample would change the counts.
        EXPECT_EQ(r.counts.added.total(), 0) << pass;
        EXPECT_EQ(allCounts(), stored) << pass;
    }
}

// With no saved state, probes, inputs and Network1 devices all come from
// the period in force at the block's start: a reconfiguration that removed
// every input leaves no input behind.
TEST_F(DecoderConfig, RestartTakesOnePeriodInForceAtTheBlockStart) {
    BlockBuilder one;
    one.header(timeWord(9, 0, 0), kDay);
    configure(one, {{0, 1, true, "A"}}, {"DOOR", "POWER"}, timeWord(9, 0, 0));
    one.sample(timeWord(10, 0, 0), {33018});
    ASSERT_TRUE(decode(one, 1).ok);
    const BlockDate next{2001, 5, 8};
    BlockBuilder two;
    two.header(timeWord(9, 0, 0), next);
    configure(two, {{0, 1, true, "A"}, {0, 1, true, "B"}}, {}, timeWord(9, 0, 0), next);
    two.sample(timeWord(10, 0, 0), {33018, 33019});
    ASSERT_TRUE(decode(two, 2).ok);
    // Block two's period has no inputs, so its sample adds nothing to digit0.
    EXPECT_EQ(count("digit0.mdb"), 1);

    decoder = std::make_unique<decoder::BlockDecoder>();
    // With no saved state, block three must take block two's period, the one in force at its
    // start.
    ASSERT_TRUE(QFile::remove(plantPath("blockstates.json")));
    const BlockDate third{2001, 5, 9};
    BlockBuilder three;
    three.header(timeWord(9, 0, 0), third);
    three.sample(timeWord(10, 0, 0), {33018, 33019});
    ASSERT_TRUE(decode(three, 3).ok);
    EXPECT_EQ(state().numProbes, 2);
    EXPECT_EQ(state().numDigits, 0);
    // Block three adds probe1's second row, and the digit files keep their single rows from block
    // one.
    EXPECT_EQ(count("probe1.mdb"), 2);
    EXPECT_EQ(count("digit0.mdb"), 1);
    EXPECT_EQ(count("digit1.mdb"), 1);

    // Block 1 read again after a restart: the first period, inputs and all.
    decoder = std::make_unique<decoder::BlockDecoder>();
    ASSERT_TRUE(QFile::remove(plantPath("blockstates.json")));
    const auto again = decode(one, 1);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.counts.added.total(), 0);
    // Block one's start falls in the first period, so both inputs return with it.
    EXPECT_EQ(state().numDigits, 2);
}

}  // namespace
}  // namespace tarsel::test
