// Sample records: word conversion, value codes, the -35.0 rule, buffering
// per block and the probe, digit and Network1 device files.
#include "acquisition/decoder/blockwalk.h"
#include "decoderfixture.h"

namespace tarsel::test {
namespace {

using decoder::net1Value;
using decoder::probeValue;

// Each case follows word minus 32768, divided by ten to the power of the decimals. So 33018 gives
// 250: 25.0 at one decimal, 2.5 at two and 0.25 at three. Word 0 at one decimal gives -3276.8.
// Word 65535 gives 32767.0 at both one and three decimals, outside that rule.
TEST(DecoderSampleWords, Conversion) {
    const struct {
        int word, decimals;
        float value;
    } cases[] = {
        {32768, 1, 0.0f},    {33018, 1, 25.0f},   {33018, 0, 250.0f},  {33018, 2, 2.5f},
        {33018, 3, 0.25f},   {32418, 1, -35.0f},  {32419, 1, -34.9f},  {65535, 1, 32767.0f},
        {65535, 3, 32767.0f}, {0, 1, -3276.8f},   {65534, 0, 32766.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(probeValue(c.word, c.decimals), c.value) << c.word << "/" << c.decimals;
}

// Network1 words are divided by ten only between the two ends. 250 gives (250 - 32768) / 10 =
// -3251.8 and 33018 gives 25.0, while 0 and 65535 give -32768 and 32767 unscaled.
TEST(DecoderSampleWords, Network1Conversion) {
    EXPECT_EQ(net1Value(0), -32768.0f);
    EXPECT_EQ(net1Value(65535), 32767.0f);
    EXPECT_EQ(net1Value(250), -3251.8f);
    EXPECT_EQ(net1Value(33018), 25.0f);
}

class DecoderSamples : public DecoderTest {};

// A value of exactly -35.0 (32418 at one decimal) and the -3276.8 of word 0 store no row, while
// -34.9 just above it and 0.0 are kept; restart() gives each case an empty plant.
TEST_F(DecoderSamples, ValuesWrittenAndDropped) {
    const struct {
        int word, decimals;
        bool written;
        double stored;
    } cases[] = {
        {33018, 1, true, 25.0}, {33018, 0, true, 250.0}, {33018, 2, true, 2.5},
        {32418, 1, false, 0},   {32419, 1, true, -34.9}, {65535, 1, true, 32767.0},
        {0, 1, false, 0},       {32768, 1, true, 0.0},
    };
    for (const auto& c : cases) {
        restart();
        BlockBuilder b;
        b.header(timeWord(10, 0, 0), kDay);
        configure(b, {{0, c.decimals, true, "T"}});
        const RecordMark s = b.sample(timeWord(10, 1, 0), {c.word});
        // The second argument of decode sets the hundred-thousands of PF: block 3 gives 300000
        // plus the position that s.field(2) marks.
        const auto r = decode(b, 3);
        ASSERT_TRUE(r.ok);
        const auto got = rows("probe0.mdb", "SELECT date, value, PF FROM data");
        ASSERT_EQ(got.size(), c.written ? 1u : 0u) << c.word << "/" << c.decimals;
        if (!c.written) continue;
        EXPECT_EQ(cellText(got[0][0]), "2001-05-07 10:01:00");
        EXPECT_EQ(cellReal(got[0][1]), c.stored) << c.word;  // the shortest decimal, exactly
        EXPECT_EQ(cellInt(got[0][2]), 3 * 100000 + s.field(2));
    }
}

// Probe B is disabled, so each sample carries only two words: 33018 for A, and 32868 for C, which
// at one decimal is (32868 - 32768) / 10 = 10.0. B still gets a row of 0.0 with the same PF as A's
// word, and the second sample stays aligned only because B consumed no word.
TEST_F(DecoderSamples, DisabledProbeReadsNoWordAndStoresZero) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}, {0, 1, false, "B"}, {0, 1, true, "C"}});
    const RecordMark s = b.sample(timeWord(10, 1, 0), {33018, 32868});
    b.sample(timeWord(10, 2, 0), {33018, 32868});  // still aligned
    ASSERT_TRUE(decode(b, 2).ok);
    const auto p1 = rows("probe1.mdb", "SELECT value, PF FROM data ORDER BY PF");
    ASSERT_EQ(p1.size(), 2u);
    EXPECT_EQ(cellReal(p1[0][0]), 0.0);
    EXPECT_EQ(cellInt(p1[0][1]), 200000 + s.field(2));  // right after probe 0's word
    const auto p2 = rows("probe2.mdb", "SELECT value, PF FROM data ORDER BY PF");
    ASSERT_EQ(p2.size(), 2u);
    EXPECT_EQ(cellReal(p2[0][0]), 10.0);
    EXPECT_EQ(cellInt(p2[0][1]), 200000 + s.field(3));
    // No message box is shown: a disabled probe is not reported.
    EXPECT_EQ(presenter->boxes.size(), 0u);
}

// Only four probes and two inputs are configured, yet all eight probe files and all eleven digit
// files exist afterwards; only the configured ones get the sample's row.
TEST_F(DecoderSamples, EveryProbeAndDigitFileIsCreated) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}, {0, 1, true, "B"}, {0, 1, true, "C"}, {0, 1, true, "D"}},
              {"IN0", "IN1"});
    // The input byte 0x02 has bit 0 clear and bit 1 set, matching the digit0 value of 0 and the
    // digit1 value of 1 checked below.
    b.alarmEvent(timeWord(10, 0, 30), 0x02, 0x00, {});
    b.sample(timeWord(10, 1, 0), {33018, 33018, 33018, 33018});
    ASSERT_TRUE(decode(b).ok);
    for (int n = 0; n < 8; ++n) {
        ASSERT_TRUE(exists(QStringLiteral("probe%1.mdb").arg(n))) << n;
        EXPECT_EQ(count(QStringLiteral("probe%1.mdb").arg(n)), n < 4 ? 1 : 0) << n;
    }
    for (int d = 0; d < 11; ++d) {
        ASSERT_TRUE(exists(QStringLiteral("digit%1.mdb").arg(d))) << d;
        EXPECT_EQ(count(QStringLiteral("digit%1.mdb").arg(d)), d < 2 ? 1 : 0) << d;
    }
    // The input states come from the last alarm event record.
    EXPECT_EQ(cellInt(rows("digit0.mdb", "SELECT value FROM data")[0][0]), 0);
    EXPECT_EQ(cellInt(rows("digit1.mdb", "SELECT value FROM data")[0][0]), 1);
    EXPECT_EQ(cellInt(rows("digit1.mdb", "SELECT PF FROM data")[0][0]), 0);  // no PF for digits
}

// With no configuration the sample has no words to read, so the walk counts the row but adds
// nothing; the full set of files up to probe7 and digit10 is still created.
TEST_F(DecoderSamples, SampleBeforeAnyConfigurationStoresNothingButCountsARow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.sample(timeWord(10, 1, 0), {});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.sampleRows, 1);
    EXPECT_EQ(r.counts.added.total(), 0);
    EXPECT_TRUE(exists("probe7.mdb"));
    EXPECT_TRUE(exists("digit10.mdb"));
}

// The 00:00:30 sample crosses midnight but keeps 2001-05-07, because only the timeStamp record
// after it moves the date to the 8th.
TEST_F(DecoderSamples, RowsAfterMidnightKeepTheLastDate) {
    BlockBuilder b;
    b.header(timeWord(23, 59, 0), kDay);
    configure(b, {{0, 1, true, "A"}}, {}, timeWord(23, 59, 0));
    b.sample(timeWord(23, 59, 30), {33018});
    b.sample(timeWord(0, 0, 30), {33018});
    b.timeStamp(timeWord(0, 1, 0), BlockDate{2001, 5, 8});
    b.sample(timeWord(0, 1, 30), {33018});
    ASSERT_TRUE(decode(b).ok);
    const auto got = rows("probe0.mdb", "SELECT date FROM data ORDER BY PF");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(cellText(got[0][0]), "2001-05-07 23:59:30");
    EXPECT_EQ(cellText(got[1][0]), "2001-05-07 00:00:30");
    EXPECT_EQ(cellText(got[2][0]), "2001-05-08 00:01:30");
}

TEST_F(DecoderSamples, ImpossibleInstantDropsOnlyThatRow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}});
    b.sample(timeWord(10, 1, 0), {33018});
    // 43200 is the time word that the test itself gives as 24:0:0.
    const RecordMark bad = b.sample(43200, {33019});  // 24:0:0
    b.sample(timeWord(10, 2, 0), {33020});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    // Only the bad row is lost: two rows are counted with one record error, and the sample after
    // it is still stored, 33020 at one decimal giving 25.2.
    EXPECT_EQ(r.counts.sampleRows, 2);
    EXPECT_EQ(r.counts.recordErrors, 1);
    const auto got = rows("probe0.mdb", "SELECT value FROM data ORDER BY PF");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(cellReal(got[0][0]), 25.0);
    EXPECT_EQ(cellReal(got[1][0]), 25.2);
    ASSERT_EQ(shown().size(), 1);
    // The report quotes the instant as y/m/d h:m:s without padding and gives the end of the bad
    // record as the bytes analyzed.
    EXPECT_EQ(shown()[0], QStringLiteral("Command <FA>\r\nType mismatch: \"2001/5/7 24:0:0\" is not a "
                                         "date-time\r\nBytes analyzed:%1")
                              .arg(bad.end));
}

// With month 0 in the header, the sample's date fails the same check; here the row is not counted
// at all, while in the test above the good rows are.
TEST_F(DecoderSamples, SampleOnAnImpossibleDateIsDroppedWithItsReport) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), BlockDate{2001, 0, 7});  // month 0
    b.sample(timeWord(10, 1, 0), {});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.sampleRows, 0);
    EXPECT_EQ(r.counts.recordErrors, 1);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_TRUE(shown()[0].startsWith("Command <FA>\r\nType mismatch: \"2001/0/7 10:1:0\""));
}

// Ten probes with zero decimals store word 32768 + i as i, but only eight probe files exist. The
// words of probes 8 and 9 must still be read, or skippedBytes would rise and the second sample
// would be misaligned.
TEST_F(DecoderSamples, MoreThanEightProbesStayAligned) {
    std::vector<ProbeSpec> probes;
    for (int i = 0; i < 10; ++i) probes.push_back({0, 0, true, QStringLiteral("P%1").arg(i)});
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, probes, {"I0", "I1", "I2", "I3", "I4", "I5", "I6", "I7", "I8", "I9"});
    std::vector<int> words;
    for (int i = 0; i < 10; ++i) words.push_back(32768 + i);
    b.sample(timeWord(10, 1, 0), words);
    b.sample(timeWord(10, 2, 0), words);
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 0);
    EXPECT_EQ(r.counts.skippedBytes, 0);
    for (int n = 0; n < 8; ++n) {
        const auto got = rows(QStringLiteral("probe%1.mdb").arg(n), "SELECT value FROM data");
        ASSERT_EQ(got.size(), 2u) << n;
        EXPECT_EQ(cellReal(got[0][0]), double(n)) << n;
    }
    // Ten inputs are configured and eleven digit files exist, yet only digit0 to digit7 get rows,
    // two each.
    for (int d = 0; d < 11; ++d) EXPECT_EQ(count(QStringLiteral("digit%1.mdb").arg(d)), d < 8 ? 2 : 0) << d;
    // Every configured probe and input has its row.
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 10);
    EXPECT_EQ(count("config.mdb", "config_net0_D"), 10);

    // A new run resumes the ten probes from config.mdb and reads the next
    // block's sample records with all their words.
    decoder = std::make_unique<decoder::BlockDecoder>();
    BlockBuilder next;
    next.header(timeWord(11, 0, 0), kDay);
    // Word 32778 + i at zero decimals stores i + 10, which the fourth row of each file checks.
    for (int i = 0; i < 10; ++i) words[size_t(i)] = 32778 + i;
    next.sample(timeWord(11, 1, 0), words);
    next.sample(timeWord(11, 2, 0), words);
    const auto resumed = decode(next, 2);
    ASSERT_TRUE(resumed.ok);
    EXPECT_EQ(resumed.counts.skippedBytes, 0);
    EXPECT_EQ(resumed.counts.recordErrors, 0);
    EXPECT_EQ(shown(), QStringList{});
    for (int n = 0; n < 8; ++n) {
        const auto got = rows(QStringLiteral("probe%1.mdb").arg(n), "SELECT value FROM data ORDER BY PF");
        ASSERT_EQ(got.size(), 4u) << n;
        EXPECT_EQ(cellReal(got[3][0]), double(n + 10)) << n;
    }
}

// Time words 1 to 10002 give 10002 samples of one input; the last one is refused as a record
// error, leaving 10001 rows in digit0.
TEST_F(DecoderSamples, BlockHoldsAtMost10001Rows) {
    BlockBuilder b;
    b.header(0, kDay);
    configure(b, {}, {"IN0"}, 0);
    for (int i = 1; i <= 10002; ++i) b.sample(i, {});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.sampleRows, 10001);
    EXPECT_EQ(r.counts.recordErrors, 1);
    EXPECT_EQ(count("digit0.mdb"), 10001);
}

// Device 7 with three probes writes device007-0 to device007-2, and net1Value turns the words 0,
// 65535 and 250 into -32768, 32767 and -3251.8.
TEST_F(DecoderSamples, Network1SamplesGoToTheDeviceFiles) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay,
                 net1ConfigWords({{7, 12, 8, "DEV", {{0, true, "A"}, {0, true, "B"}, {0, true, "C"}}}}));
    const RecordMark s = b.net1Samples(timeWord(10, 1, 0), {0, 65535, 250});
    ASSERT_TRUE(decode(b, 4).ok);
    const double expected[] = {-32768.0, 32767.0, -3251.8};
    for (int j = 0; j < 3; ++j) {
        const auto got = rows(QStringLiteral("device007-%1.mdb").arg(j), "SELECT date, value, PF FROM data");
        ASSERT_EQ(got.size(), 1u) << j;
        EXPECT_EQ(cellText(got[0][0]), "2001-05-07 10:01:00");  // no probe configuration yet
        EXPECT_EQ(cellReal(got[0][1]), expected[j]);
        // Block 4 gives 400000, plus the position of word j, whose fields start at index 2.
        EXPECT_EQ(cellInt(got[0][2]), 400000 + s.field(size_t(2 + j)));
    }
}

// Once a probe configuration is in force, a Network1 sample takes the time of the last probe
// sample, 10:05, not its own 11:00.
TEST_F(DecoderSamples, Network1TimeCountsOnlyUntilAProbeConfiguration) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}});
    b.net1Config(timeWord(10, 0, 0), kDay, net1ConfigWords({{7, 0, 0, "DEV", {{0, true, "A"}}}}));
    b.sample(timeWord(10, 5, 0), {33018});
    b.net1Samples(timeWord(11, 0, 0), {33018});
    ASSERT_TRUE(decode(b).ok);
    const auto got = rows("device007-0.mdb", "SELECT date FROM data");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(cellText(got[0][0]), "2001-05-07 10:05:00");
}

// A Network1 sample with no Network1 configuration counts as one record error, reported under code
// EF with the record's end as the bytes analyzed.
TEST_F(DecoderSamples, Network1SamplesWithoutConfigurationAreReported) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    const RecordMark s = b.net1Samples(timeWord(10, 1, 0), {33018});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 1);
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown()[0], QStringLiteral("Command <EF>\r\nNo Network1 configuration in force\r\nBytes analyzed:%1")
                              .arg(s.end));
}

// Two words are given against one configured probe: the extra word is a single error.
TEST_F(DecoderSamples, Network1WordsBeyondTheConfiguredProbesAreReported) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    b.net1Config(timeWord(10, 0, 0), kDay, net1ConfigWords({{7, 0, 0, "DEV", {{0, true, "A"}}}}));
    b.net1Samples(timeWord(10, 1, 0), {33018, 33019});
    b.sample(timeWord(10, 2, 0), {});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.recordErrors, 1);
    EXPECT_EQ(count("device007-0.mdb"), 1);  // the word before stays
}

// Fifty samples of two probes and one input give 100 probe rows and 50 digit rows. Decoding the
// same block again as block 9 must find every row already stored and leave every table count
// unchanged.
TEST_F(DecoderSamples, RedecodingAddsNoRow) {
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}, {0, 1, true, "B"}}, {"IN0"});
    for (int i = 0; i < 50; ++i) b.sample(timeWord(10, 1 + i, 0), {33018 + i, 33018 - i});
    const auto first = decode(b, 9);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.counts.added.probe, 100);
    EXPECT_EQ(first.counts.added.digit, 50);
    const auto before = allCounts();
    const auto second = decode(b, 9);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.counts.added.total(), 0);
    EXPECT_EQ(allCounts(), before);
}

}  // namespace
}  // namespace tarsel::test
