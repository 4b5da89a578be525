// The walk over a block: framing, resynchronisation, end of data, unknown
// codes, reports in manual, quiet and automatic runs, failures and the
// re-entry guard.
#include "decoderfixture.h"

#include <QDir>
#include <QFile>

namespace tarsel::test {
namespace {

class DecoderWalk : public DecoderTest {};

// A header and one 1-probe configuration, then whatever the test adds.
BlockBuilder configured() {
    // The header and the configuration share 09:00 on 2001-05-07, so the records a test appends
    // need only a time.
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), BlockDate{2001, 5, 7});
    b.probeConfig(timeWord(9, 0, 0), BlockDate{2001, 5, 7}, probeConfigWords({{0, 1, true, "A"}}, {}));
    return b;
}

// A block of kImageSize bytes, all 0xFF, holds no record and gives no report. Even so, config,
// system, alarms and the full run of probe and digit files are created, with empty tables.
TEST_F(DecoderWalk, ErasedBlockStoresNothingAndSucceeds) {
    const auto r = decode(QByteArray(kImageSize, char(0xFF)));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.records, 0);
    EXPECT_EQ(r.counts.added.total(), 0);
    EXPECT_TRUE(r.reports.isEmpty());
    for (const auto& [table, n] : allCounts()) EXPECT_EQ(n, 0) << table.toStdString();
    for (const char* f : {"config.mdb", "system.mdb", "alarms.mdb", "probe0.mdb", "probe7.mdb", "digit0.mdb", "digit10.mdb"})
        EXPECT_TRUE(exists(f)) << f;
}

// After the plant folder is removed by hand, decoding the same block again rebuilds every file,
// with config.mdb once more holding one row for probe A.
TEST_F(DecoderWalk, PlantFolderDeletedByHandIsRebuilt) {
    BlockBuilder b = configured();
    b.sample(timeWord(9, 1, 0), {33018});
    ASSERT_TRUE(decode(b, 1).ok);
    ASSERT_TRUE(QDir(plantPath("")).removeRecursively());
    ASSERT_TRUE(decode(b, 1).ok);
    EXPECT_EQ(count("probe0.mdb"), 1);
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 1);
    for (const char* f : {"system.mdb", "alarms.mdb", "probe7.mdb", "digit10.mdb"}) EXPECT_TRUE(exists(f)) << f;
}

TEST_F(DecoderWalk, BytesBeforeTheFirstHeaderArePassedOverSilently) {
    BlockBuilder b;
    // This junk, including the pairs FF 01, FF FA and FF 00, lies before any header. It gives no
    // report and no skipped bytes, and the power record after the header is still stored.
    b.raw({0x01, 0x02, 0xFF, 0x01, 0xFF, 0xFA, 0x00, 0xFF});
    b.header(timeWord(9, 0, 0), kDay);
    b.power(timeWord(9, 1, 0), kDay);
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(r.counts.skippedBytes, 0);
    EXPECT_EQ(count("system.mdb"), 1);
}

TEST_F(DecoderWalk, EndOfDataEndsTheWalk) {
    // Both FF FF and FF 00 stop the walk: the sample before them is stored and the power record
    // after them is not.
    for (int end : {0xFF, 0x00}) {
        restart();
        BlockBuilder b = configured();
        b.sample(timeWord(9, 1, 0), {33018});
        b.raw({0xFF, end});
        b.power(timeWord(9, 2, 0), kDay);  // never looked at
        const auto r = decode(b);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(count("probe0.mdb"), 1);
        EXPECT_EQ(count("system.mdb"), 0) << end;
    }
}

// After the cut time mark at 12, the walk reports a bad structure at 17 and skips 10 bytes
// reported from position 20. The power record at 16..27 is lost, and the next one, from 28, is
// stored.
TEST_F(DecoderWalk, ShortRecordLosesTheNextRecordAndRealigns) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);           // 0 .. 11
    b.raw({0xFF, 0xFE, 0x31, 0xCE});             // 12 .. 15: time mark without its byte
    b.power(timeWord(9, 1, 0), kDay);             // 16 .. 27: lost
    const RecordMark kept = b.power(timeWord(9, 2, 0), kDay);  // 28 ..
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(shown(), (QStringList{"Wrong Data Structure \r\nPos:17",
                                    "Not spected value pos: 20 - bytes skipped: 10"}));
    EXPECT_EQ(r.counts.skippedBytes, 10);
    const auto got = rows("system.mdb", "SELECT date, PF FROM data");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(cellText(got[0][0]), "2001-05-07 09:02:00");
    // PF is 100000 for block 1 plus the end of the kept record.
    EXPECT_EQ(cellInt(got[0][1]), 100000 + kept.end);
    // The framing reports appear as style 1 boxes titled Error.
    for (const ShownBox& box : presenter->boxes) {
        EXPECT_EQ(box.style, 1);
        EXPECT_EQ(box.title, "Error");
    }
}

// A quiet run hides the framing reports and the unknown-code report, but still counts the unknown
// code and stores the power record that follows the damage.
TEST_F(DecoderWalk, QuietRunShowsNoFramingMessages) {
    quiet = true;
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    b.raw({0xFF, 0xFE, 0x31, 0xCE});
    b.power(timeWord(9, 1, 0), kDay);
    b.code(0xE8);
    b.power(timeWord(9, 2, 0), kDay);
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(r.counts.unknownCodes, 1);
    EXPECT_EQ(count("system.mdb"), 1);
}

// The unknown code is named in hex as E8, and the walk goes on to store the configuration and the
// next sample.
TEST_F(DecoderWalk, UnknownCodeIsReportedAndSkipped) {
    BlockBuilder b = configured();
    b.code(0xE8);
    b.sample(timeWord(9, 1, 0), {33018});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.counts.unknownCodes, 1);
    EXPECT_EQ(shown(), QStringList{"Code not expected: E8"});
    EXPECT_EQ(count("probe0.mdb"), 1);  // the block's other records are stored
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 1);
}

// Every code from 0x01 to 0xDB, plus the sixteen listed, is unexpected; each one is counted and
// skipped without losing the sample at the end.
TEST_F(DecoderWalk, EveryUnexpectedCodeIsSkipped) {
    std::vector<int> unexpected;
    for (int c = 0x01; c <= 0xDB; ++c) unexpected.push_back(c);
    for (int c : {0xDD, 0xDE, 0xDF, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE8, 0xEE, 0xF0, 0xF4, 0xF5, 0xF6, 0xF9})
        unexpected.push_back(c);
    quiet = true;
    BlockBuilder b = configured();
    for (int c : unexpected) {
        if (c == 0x01) continue;  // FF 01 is an escape pair, not a record
        b.code(c);
    }
    b.sample(timeWord(9, 1, 0), {33018});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    // The minus one accounts for 0x01, which is left out of the block.
    EXPECT_EQ(r.counts.unknownCodes, int(unexpected.size()) - 1);
    EXPECT_EQ(count("probe0.mdb"), 1);
}

// FD is reported as not used even in a quiet run, and the walk carries on to store the sample.
TEST_F(DecoderWalk, CommandNotUsedIsShownAlsoWhenQuiet) {
    quiet = true;
    BlockBuilder b = configured();
    b.notUsed();
    b.sample(timeWord(9, 1, 0), {33018});
    ASSERT_TRUE(decode(b).ok);
    EXPECT_EQ(shown(), QStringList{"Command not used: FD"});
    EXPECT_EQ(count("probe0.mdb"), 1);
}

// An automatic run shows no box: the reports come back in the result and go into acquisition.log,
// and the last one becomes lastAutomaticError.
TEST_F(DecoderWalk, AutomaticRunsLogAndShowNothing) {
    automatic = true;
    BlockBuilder b = configured();
    b.code(0xE8);
    const int junk = b.pos();
    b.raw({0x12, 0x34, 0x56});
    b.sample(timeWord(9, 1, 0), {33018});
    const auto r = decode(b);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(presenter->boxes.empty());
    // The junk's report gives its position as junk + 2, where junk is the builder's position
    // before the three raw bytes.
    EXPECT_EQ(r.reports, (QStringList{"Code not expected: E8",
                                      QStringLiteral("Not spected value pos: %1 - bytes skipped: 3").arg(junk + 2)}));
    EXPECT_EQ(lastAutomaticError(), r.reports.last());
    const QByteArray log = app->readFile("acquisition.log");
    EXPECT_TRUE(log.contains("Code not expected: E8"));
    EXPECT_TRUE(log.contains("Not spected value pos:"));
    EXPECT_EQ(count("probe0.mdb"), 1);
}

// The block is padded with filler up to exactly kImageSize, and the power record written past it
// is never read; decodeFile accepts the longer file without any report.
TEST_F(DecoderWalk, OnlyTheFirst65536BytesAreWalked) {
    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    while (b.pos() < kImageSize) b.filler();
    ASSERT_EQ(b.pos(), kImageSize);
    b.power(timeWord(9, 1, 0), kDay);  // beyond the block
    const auto r = decodeFile(b.bytes());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(count("system.mdb"), 0);
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(DecoderWalk, EndOfImageInsideARecordIsReportedAndKeepsWhatWasDecoded) {
    const QString report = QStringLiteral(
        "Command <FA>\r\nInput past end of file: the record runs past the end of the block\r\n"
        "Bytes analyzed:65536");
    // Manual and automatic runs must give the same report and keep the same records; only where
    // the report goes differs.
    for (const bool automaticRun : {false, true}) {
        restart();
        automatic = automaticRun;
        BlockBuilder b = configured();
        b.sample(timeWord(9, 1, 0), {33018});
        b.power(timeWord(9, 1, 30), kDay);
        while ((kImageSize - 6 - b.pos()) % 4 != 0) b.timeMark(timeWord(9, 2, 0));
        while (b.pos() < kImageSize - 6) b.filler();
        // The loops above pad first with time marks until the gap is a multiple of four, then with
        // filler, so that this cut record ends exactly at kImageSize, as the ASSERT checks.
        b.raw({0xFF, 0xFA, 0x31, 0xCE, 0x00, 0x80});  // a sample cut by the end of the image
        ASSERT_EQ(b.pos(), kImageSize);
        const auto r = decodeFile(b.bytes());
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.reports, QStringList{report});
        EXPECT_EQ(r.counts.recordErrors, 1);
        // Shown in a manual run, logged (and never shown) in an automatic one.
        EXPECT_EQ(shown(), automaticRun ? QStringList{} : QStringList{report}) << automaticRun;
        if (automaticRun) {
            EXPECT_TRUE(app->readFile("acquisition.log").contains("Command <FA>"));
        }
        // The records before the cut are kept: the sample, the power record and the configuration
        // are each stored once.
        EXPECT_EQ(count("probe0.mdb"), 1);
        EXPECT_EQ(count("system.mdb"), 1);
        EXPECT_EQ(count("config.mdb", "config_net0_A"), 1);
    }
}

// An image shorter than 65536 bytes fails before any write. It gives one box titled Rutine:
// AnalizeBlock that states the actual length.
TEST_F(DecoderWalk, ShortFileFails) {
    BlockBuilder b = configured();
    b.sample(timeWord(9, 1, 0), {33018});
    const auto r = decodeFile(b.bytes());  // not padded
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].title, "Rutine: AnalizeBlock");
    EXPECT_EQ(presenter->boxes[0].text, QStringLiteral("62-Input past end of file: the image has %1 bytes, "
                                                       "not 65536\r\nRead Blocks Mdb counter:0")
                                            .arg(b.pos()));
    EXPECT_EQ(count("probe0.mdb"), -1);  // nothing written
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 0);
}

// A missing image file fails with a single report that begins with code 53.
TEST_F(DecoderWalk, MissingFileFails) {
    const auto r = decoder->ReadBlocks(kPlant, app->path() + "/bin/none.bin", options());
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.reports.size(), 1);
    EXPECT_TRUE(r.reports[0].startsWith("53-File not found: ")) << r.reports[0].toStdString();
}

// The plant key ../evil is refused before any folder is made under the data root: neither the
// escaped folder nor a data folder appears.
TEST_F(DecoderWalk, RefusedPlantKeyCreatesNothing) {
    const auto r = decoder->decodeImage("../evil", BlockBuilder().image(), options());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(QDir(dataRoot->path() + "/evil").exists());
    EXPECT_FALSE(QDir(dataRoot->path() + "/data").exists());
}

TEST_F(DecoderWalk, FailedFlushStoresNothingMoreAndKeepsTheState) {
    // probe3.mdb is no database: the flush stops at its check, before its
    // first write, so no file gets the block.
    QDir().mkpath(plantPath(""));
    // The plant folder is made first so that the bad probe3.mdb can be placed in it before the
    // decode.
    QFile f(plantPath("probe3.mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();

    BlockBuilder b;
    b.header(timeWord(9, 0, 0), kDay);
    configure(b, {{0, 1, true, "A"}, {0, 1, true, "B"}, {0, 1, true, "C"}, {0, 1, true, "D"}});
    b.sample(timeWord(9, 1, 0), {33018, 33018, 33018, 33018});
    const auto r = decode(b, 1);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].title, "Rutine: AnalizeBlock");
    // The box ends with the counter at 3 and names probe3.mdb as not a database.
    EXPECT_TRUE(presenter->boxes[0].text.endsWith("\r\nAdding probes Mdb counter:3"))
        << presenter->boxes[0].text.toStdString();
    EXPECT_TRUE(presenter->boxes[0].text.contains("probe3.mdb: not a database file")) << presenter->boxes[0].text.toStdString();
    // probe2.mdb is left empty, probe4.mdb is never created, and config.mdb gets no probe row.
    EXPECT_EQ(count("probe2.mdb"), 0);
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 0);
    EXPECT_EQ(count("probe4.mdb"), -1);
    // The block counts as not decoded: the state is as before it.
    EXPECT_EQ(decoder->plantState(dataRoot->path(), kPlant)->numProbes, 0);

    // Once the file is mended the same block decodes whole.
    ASSERT_TRUE(QFile::remove(plantPath("probe3.mdb")));
    // With the bad file removed, the same block decodes in full: four probe rows and four
    // configuration rows, nothing left over from the failed try.
    const auto again = decode(b, 1);
    ASSERT_TRUE(again.ok);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(count(QStringLiteral("probe%1.mdb").arg(n)), 1) << n;
    EXPECT_EQ(count("config.mdb", "config_net0_A"), 4);
}

// Answers every box by trying to decode again.
class ReenteringPresenter : public RecordingPresenter {
public:
    // This hook runs after each box is recorded; the test below sets it to start a nested decode.
    std::function<void()> onMessage;
    // Records the box as the base class does, then runs the hook, and answers OK so the outer walk
    // continues.
    int message(const QString& text, int style, const QString& title) override {
        RecordingPresenter::message(text, style, title);
        if (onMessage) onMessage();
        return kAnswerOk;
    }
};

// The unknown code E8 makes the outer decode show a box. The presenter then tries a second decode
// from inside that box, once only, as guarded by tried.
TEST_F(DecoderWalk, ADecodeIsNeverEnteredTwice) {
    auto reentering = std::make_shared<ReenteringPresenter>();
    setMessagePresenter(reentering);
    std::vector<decoder::DecodeResult> nested;
    bool tried = false;
    reentering->onMessage = [&] {
        if (tried) return;
        tried = true;
        nested.push_back(decode(BlockBuilder().image(), 2));
    };
    BlockBuilder b = configured();
    b.code(0xE8);
    b.sample(timeWord(9, 1, 0), {33018});
    EXPECT_FALSE(decoder::BlockDecoder::running());
    const auto r = decode(b, 1);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(nested.size(), 1u);
    // The nested call comes back busy and not ok, carrying its own report, while the outer block
    // still stores its sample.
    EXPECT_TRUE(nested[0].busy);
    EXPECT_FALSE(nested[0].ok);
    EXPECT_EQ(nested[0].reports,
              QStringList{"The block decoder is already running; this block was not decoded."});
    EXPECT_EQ(count("probe0.mdb"), 1);
    // running() is false again once the outer decode returns.
    EXPECT_FALSE(decoder::BlockDecoder::running());
}

// Alarm events, samples, Network1 samples and alarms, power, clock, parameter and status changes
// and a configuration end all go into one block, decoded as block 12. The second decode must add
// no row to any table.
TEST_F(DecoderWalk, SameImageTwiceAddsNoRow) {
    BlockBuilder b = configured();
    b.net1Config(timeWord(9, 0, 0), kDay, net1ConfigWords({{7, 0, 8, "DEV", {{0, true, "T"}}}}));
    for (int i = 0; i < 20; ++i) {
        b.alarmEvent(timeWord(9, 1 + i, 0), i % 2, i % 2, {i % 3, 0, 0, 0, 0, 0, 0, 0});
        b.sample(timeWord(9, 1 + i, 0), {33018 + i});
        b.net1Samples(timeWord(9, 1 + i, 0), {33018 + i});
        b.net1Alarms(timeWord(9, 1 + i, 0), {i % 4, 0});
    }
    b.power(timeWord(9, 30, 0), kDay);
    b.clockChange({2001, 5, 7, 9, 30, 0}, {2001, 5, 7, 9, 31, 0});
    b.parameterChange(timeWord(9, 32, 0), {{1, 17, 140, 130}});
    b.statusChange(timeWord(9, 33, 0), kDay, 16, 0);
    b.configEnd(timeWord(9, 34, 0));
    const auto first = decode(b, 12);
    ASSERT_TRUE(first.ok);
    EXPECT_GT(first.counts.added.total(), 100);
    const auto before = allCounts();
    decoder = std::make_unique<decoder::BlockDecoder>();  // also after a restart
    const auto second = decode(b, 12);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.counts.added.total(), 0);
    EXPECT_EQ(allCounts(), before);
}

}  // namespace
}  // namespace tarsel::test
