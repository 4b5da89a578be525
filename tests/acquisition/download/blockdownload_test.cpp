// The block-ring download against the simulated recorder: which blocks a
// run reads, what it stores, where it resumes, and what it says.
#include "downloadfixture.h"

#include "platform/clock.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QElapsedTimer>
#include <QSet>
#include <functional>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace tarsel;
using namespace tarsel::download;
using dltest::kSerial;

namespace {

class FirstDownload : public dltest::DownloadLinkTest {};

// A new recorder: no LastDownloadedBlock, no wrap, the writer in FBS + 5.
TEST_P(FirstDownload, ReadsEveryWrittenBlockAndRegistersThePlant) {
    std::map<int, QByteArray> blocks{{2, blockImage(1, 30, true)}};
    for (int b = 3; b <= 7; ++b) blocks[b] = blockImage(b, 10, false);
    makeRing(2, 200, 7, 0, blocks);
    presenter->inputs.push_back(QStringLiteral("Freezer"));
    bool isAuto = false;
    QElapsedTimer t;
    t.start();
    dl_->DescargaIncremental(isAuto);
    RecordProperty("ms", int(t.elapsed()));

    EXPECT_EQ(blocksRead(), (QList<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(lastDownloadedBlock(), 5);
    EXPECT_EQ(dl_->blockTotal, 6);
    EXPECT_EQ(probeRows(0), 30 + 5 * 10);
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
    EXPECT_EQ(PlantList(dataRoot).plantName(kSerial), QStringLiteral("Freezer"));
    // A finished run leaves the progress bar full and the status line blank.
    EXPECT_EQ(dl_->display().downloadBar, 1.0);
    EXPECT_EQ(dl_->display().lblStatus, QString());
    // Decoded images are given up (cancelBin is not "N").
    EXPECT_FALSE(QFile::exists(imagePath(7)));
    EXPECT_FALSE(dl_->isDownloading);
    EXPECT_FALSE(acquisition::isRunning());
}

INSTANTIATE_TEST_SUITE_P(Links, FirstDownload, ::testing::Values(dltest::Link::Tcp, dltest::Link::Udp,
                                                                 dltest::Link::Pty),
                         dltest::linkName);

// A recorder that has written blocks 2 .. cur (the first one configures
// two probes) and whose plant is registered.
class RingBase : public dltest::DownloadTest {
protected:
    void start(dltest::Link link) {
        useLink(link);
        registerPlant();
    }
    sim::StorageRing* written(int current, int samplesPerBlock = 5) {
        std::map<int, QByteArray> blocks;
        for (int b = 2; b <= current; ++b) blocks[b] = blockImage(b, samplesPerBlock, b == 2);
        return makeRing(2, 200, current, 0, blocks);
    }
    QString run() {
        bool isAuto = false;
        return dl_->DescargaIncremental(isAuto);
    }
    // Whether `request` asks for the `index`-th chunk (from 1) of physical
    // block `block`. The tests count on the recorder's chunks, not on the
    // requests: a chunk asked for again (its answer came late) moves nothing.
    static bool isChunk(const QByteArray& request, int block, int index) {
        if (request.size() < 7 || static_cast<quint8>(request[2]) != 0x80) return false;
        const int offset = (static_cast<quint8>(request[5]) << 8) | static_cast<quint8>(request[6]);
        return static_cast<quint8>(request[4]) == block && offset == (index - 1) * 0x80;
    }
    // Calls `action` when the recorder is first asked for that chunk.
    void onChunk(int block, int index, std::function<void()> action) {
        auto& table = sim->operations(sim::Family::Tarsel1000);
        const sim::OperationTable base = table;
        auto done = std::make_shared<bool>(false);
        table.set(0x1F, [base, done, block, index, action](sim::Device& d, const QByteArray& r) {
            if (!*done && isChunk(r, block, index)) {
                *done = true;
                action();
            }
            return base.handle(d, r);
        });
    }
    void addFault(sim::FaultKind kind, const char* op, int skip, int times) {
        sim::Fault f;
        f.kind = kind;
        f.op = QString::fromLatin1(op);
        f.skip = skip;
        f.times = times;
        device->faults.push_back(f);
    }
    static constexpr int kChunks = 512;
};

// Run over TCP, UDP and a pseudo-terminal.
class RingDownload : public RingBase, public ::testing::WithParamInterface<dltest::Link> {
protected:
    void SetUp() override {
        RingBase::SetUp();
        start(GetParam());
    }
};
INSTANTIATE_TEST_SUITE_P(Links, RingDownload, ::testing::Values(dltest::Link::Tcp, dltest::Link::Udp, dltest::Link::Pty),
                         dltest::linkName);

// Run over TCP: the cases whose link does not matter, and the long one.
class RingDownloadTcp : public RingBase {
protected:
    void SetUp() override {
        RingBase::SetUp();
        start(dltest::Link::Tcp);
    }
};

// The ring of 32 blocks (8 .. 39) after two passes, last download at 20,
// writer in block 10: the newest 30 blocks, physical 13 .. 39 then 8 .. 10.
TEST_F(RingDownloadTcp, OverwrittenBlocksGiveTheNewestThirty) {
    std::map<int, QByteArray> blocks;
    for (int b = 8; b <= 39; ++b) blocks[b] = headerOnly(b % 28 + 1);
    makeRing(8, 39, 10, 2, blocks);
    setLastDownloadedBlock(20);
    run();
    QList<int> want;
    for (int b = 13; b <= 39; ++b) want << b;
    want << 8 << 9 << 10;
    EXPECT_EQ(blocksRead(), want);
    EXPECT_EQ(dl_->blockTotal, 30);
    EXPECT_EQ(dl_->ringCycle, 2);
    EXPECT_EQ(lastDownloadedBlock(), 66);
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
}

TEST_P(RingDownload, NothingToReadWhenAheadOfTheWriter) {
    std::map<int, QByteArray> blocks;
    for (int b = 8; b <= 39; ++b) blocks[b] = headerOnly();
    makeRing(8, 39, 12, 1, blocks);
    setLastDownloadedBlock(40);
    run();
    EXPECT_TRUE(blocksRead().isEmpty());
    EXPECT_EQ(lastDownloadedBlock(), 40);
    EXPECT_EQ(presenter->texts(), QStringList{dl("104")});
}

TEST_P(RingDownload, ChunkAnsweredOnTheThirdTryGoesOnSilently) {
    written(3);
    ctx().gModBusRetry = 3;
    addFault(sim::FaultKind::NoReply, "ReadBlockChunk", 20, 2);
    run();
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
    EXPECT_EQ(lastDownloadedBlock(), 1);
    EXPECT_EQ(probeRows(0), 10);
}

TEST_P(RingDownload, ChunkThatNeverAnswersKeepsTheLastCompleteBlock) {
    written(4);
    // Block 2: header and 512 chunks; block 3: header and 10 chunks, then
    // the recorder falls silent.
    addFault(sim::FaultKind::NoReply, "ReadBlockChunk", 1 + kChunks + 1 + 10, -1);
    run();
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_EQ(presenter->texts(), (QStringList{QStringLiteral("Timeout"), dl("104")}));
    // The status line says the download failed (the full bar alone would
    // read as a finished one).
    EXPECT_EQ(dl_->display().lblStatus, dl("104"));
    EXPECT_EQ(QFileInfo(imagePath(3)).size(), 10 * 128);
    EXPECT_TRUE(dl_->display().lineNoConect);
    EXPECT_FALSE(dl_->deviceConnected);
    EXPECT_EQ(probeRows(0), 5);
}

TEST_F(RingDownloadTcp, TimeoutOfAnAutomaticModeInstallationIsKeptNotShown) {
    written(3);
    ctx().gAutoMode = true;
    addFault(sim::FaultKind::NoReply, "ReadBlockChunk", 1 + 10, -1);
    run();
    EXPECT_EQ(ctx().gLastDownloadError, QStringLiteral("Timeout"));
    // The failure of this manual run is still shown.
    EXPECT_EQ(presenter->texts(), QStringList{dl("104")});
    QFile log(app->path() + QStringLiteral("/acquisition.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Timeout"));
}

TEST_P(RingDownload, StopDuringAChunkLeavesThePartialBlock) {
    written(4);
    onChunk(3, 7, [this] { dl_->btnDetenerDescarga_Click(); });
    run();
    EXPECT_EQ(presenter->texts(), QStringList{dl("102")});
    EXPECT_EQ(dl_->display().lblStatus, dl("102"));
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_EQ(QFileInfo(imagePath(3)).size(), 7 * 128);
    EXPECT_EQ(blocksRead(), (QList<int>{2, 3}));
    EXPECT_EQ(probeRows(0), 5);
}

// The recorder falls silent at the 7th chunk of block 3 and the user stops
// while the program waits for it: the stop ends the retries of that chunk
// at once (else every one of them would wait its whole answer time first).
TEST_F(RingDownloadTcp, StopEndsTheRetriesOfASilentChunk) {
    written(4);
    ctx().gModBusRetry = 5;
    auto& table = sim->operations(sim::Family::Tarsel1000);
    const sim::OperationTable base = table;
    auto asked = std::make_shared<int>(0);  // for the silent chunk
    table.set(0x1F, [this, base, asked](sim::Device& d, const QByteArray& r) -> std::optional<QByteArray> {
        if (!isChunk(r, 3, 7)) return base.handle(d, r);
        if (++*asked == 1) dl_->btnDetenerDescarga_Click();
        return std::nullopt;
    });
    run();
    EXPECT_EQ(*asked, 1);
    EXPECT_EQ(presenter->texts(), QStringList{dl("102")});
    EXPECT_EQ(dl_->display().lblStatus, dl("102"));
    EXPECT_EQ(QFileInfo(imagePath(3)).size(), 6 * 128);
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_FALSE(dl_->isDownloading);
}

TEST_P(RingDownload, SecondRunReadsOnlyTheNewBlocks) {
    sim::StorageRing* ring = written(4);
    run();
    ASSERT_EQ(lastDownloadedBlock(), 2);
    const qint64 first = probeRows(0);
    EXPECT_EQ(first, 15);
    // The recorder records on: the rest of block 4, then block 5.
    ring->appendSamples(3);
    ring->nextBlock(ring->lastRecordTime().addSecs(60));
    ring->appendSamples(4);
    sim->clearLog();
    presenter->boxes.clear();
    run();
    EXPECT_EQ(blocksRead(), (QList<int>{4, 5}));
    EXPECT_EQ(lastDownloadedBlock(), 3);
    const QList<qint64> pfs = probePfs(0);
    EXPECT_EQ(pfs.size(), first + 7);
    EXPECT_EQ(QSet<qint64>(pfs.begin(), pfs.end()).size(), pfs.size());
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
}

TEST_F(RingDownloadTcp, RecorderRecordsOnWithTheClock) {
    const QDateTime start(QDate(2024, 5, 4), QTime(10, 0));
    setFixedNow(start);
    std::map<int, QByteArray> blocks{{2, blockImage(4, 5, true)}};
    sim::RingSpec spec;
    spec.fbs = 2;
    spec.fbe = 200;
    spec.appendSeconds = 60;
    device->storage.setBlock(2, blocks[2]);
    ASSERT_NE(sim::attachRing(*sim, 0xD2, spec), nullptr);
    run();
    EXPECT_EQ(probeRows(0), 5);
    setFixedNow(start.addSecs(10 * 60));
    run();
    EXPECT_EQ(probeRows(0), 15);
    EXPECT_EQ(presenter->texts(), (QStringList{dl("101"), dl("101")}));
}

TEST_P(RingDownload, ErasedBlockEndsTheRun) {
    written(3);
    makeRing(2, 200, 4, 0, {});  // block 4 is erased
    run();
    EXPECT_EQ(blocksRead(), (QList<int>{2, 3}));
    EXPECT_EQ(lastDownloadedBlock(), 1);
    EXPECT_EQ(presenter->texts(), QStringList{dl("104")});
    EXPECT_EQ(countOperation(QStringLiteral("ReadBlockChunk")), 2 * (1 + kChunks) + 1);
}

TEST_P(RingDownload, VirtualBlocksBeyondSixteenBits) {
    // 249 passes over a ring of 199 blocks: virtual block 49,600 is
    // physical 51, and its PF keys pass 2^31.
    makeRing(2, 200, 51, 249, {{51, blockImage(7, 6, true)}});
    setLastDownloadedBlock(49600);
    run();
    EXPECT_EQ(blocksRead(), QList<int>{51});
    EXPECT_EQ(lastDownloadedBlock(), 49600);
    QList<qint64> pfs = probePfs(0);
    ASSERT_EQ(pfs.size(), 6);
    for (qint64 pf : pfs) {
        EXPECT_GT(pf, qint64(1) << 31);
        EXPECT_EQ(pf / 100000, 49600);
    }
    // The same block read again adds nothing: the keys are found.
    run();
    EXPECT_EQ(probePfs(0), pfs);
}

TEST_F(RingDownloadTcp, CancelBinNKeepsTheImages) {
    written(3);
    ctx().gCancelBin = false;
    run();
    EXPECT_EQ(QFileInfo(imagePath(2)).size(), 65536);
    EXPECT_EQ(QFileInfo(imagePath(3)).size(), 65536);
}

TEST_F(RingDownloadTcp, RingNotReadByThisConnectEndsTheRun) {
    written(3);
    // The font variable fails: the device variables are not all read, and
    // ring bounds left from an earlier connect do not count.
    device->variables.erase(QByteArray("L3"));
    ctx().gFBS = 2;
    ctx().gFBE = 200;
    run();
    EXPECT_TRUE(blocksRead().isEmpty());
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Unable to read CurrentBlock. Please retry")});
    EXPECT_FALSE(dl_->isDownloading);
    EXPECT_TRUE(dl_->display().btnIncrementalVisible);
}

TEST_F(RingDownloadTcp, RingTooSmallEndsTheRun) {
    makeRing(8, 9, 9, 0, {{8, headerOnly()}, {9, headerOnly()}});
    run();
    EXPECT_TRUE(blocksRead().isEmpty());
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Unable to read CurrentBlock. Please retry")});
}

TEST_F(RingDownloadTcp, WrapCountUnreadableAfterFourTries) {
    written(3);
    addFault(sim::FaultKind::Exception, "ReadParameter", 0, -1);
    run();
    EXPECT_EQ(countOperation(QStringLiteral("ReadParameter")), 4);
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Unable to read CurrentBlock. Please retry")});
    // Silenced while automatic download runs.
    presenter->boxes.clear();
    ctx().gAutoDownloadActive = true;
    run();
    EXPECT_TRUE(presenter->texts().isEmpty());
}

TEST_F(RingDownloadTcp, CurrentBlockOutsideTheRingIsUnreadable) {
    written(3);
    device->variables[QByteArray("PF")] = 250.0 * 65536;
    run();
    EXPECT_TRUE(blocksRead().isEmpty());
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Unable to read CurrentBlock. Please retry")});
}

// Parameter 73 is (offset + raw) x scale as the reply gives them: a value
// no wrap count can be is no reading, never a virtual block whose PF keys
// overflow.
TEST_F(RingDownloadTcp, WrapCountBeyondAnyRecorderIsUnreadable) {
    written(3);
    setLastDownloadedBlock(2);
    device->parameters[{1, 73}].offset = 1e15;
    run();
    EXPECT_TRUE(blocksRead().isEmpty());
    EXPECT_EQ(lastDownloadedBlock(), 2);
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Unable to read CurrentBlock.")})
        << presenter->texts().join("|").toStdString();
}

TEST_F(RingDownloadTcp, AnotherRecorderOnThePortEndsTheRun) {
    written(4);
    // After the first block a recorder with another serial number answers.
    onChunk(2, kChunks, [this] { device->serialLow = 0x9999; });
    run();
    EXPECT_EQ(blocksRead(), QList<int>{2});
    EXPECT_EQ(lastDownloadedBlock(), 0);
    EXPECT_EQ(presenter->texts(), (QStringList{dl("153") + QStringLiteral(" ") + kSerial, dl("104")}));
    EXPECT_FALSE(QFile::exists(imagePath(3)));
}

TEST_F(RingDownloadTcp, ClearTarselCounterWritesCf) {
    written(3);
    dl_->ClearTarselCounter();
    EXPECT_EQ(device->programFlash.counterResets, 1);
    EXPECT_TRUE(presenter->boxes.isEmpty());
}

TEST_F(RingDownloadTcp, RunUsesTheDeviceItStartedWith) {
    written(3);
    onChunk(2, 100, [] {
        ctx().gAddr = QStringLiteral("05");
        ctx().gPort = QStringLiteral("9");
    });
    run();
    EXPECT_EQ(lastDownloadedBlock(), 1);
    EXPECT_EQ(presenter->texts(), QStringList{dl("101")});
}

TEST_F(RingDownloadTcp, RefusedWhileAnotherAcquisitionRuns) {
    written(3);
    ASSERT_TRUE(acquisition::tryAcquire(QStringLiteral("x"), QStringLiteral("SD card")));
    EXPECT_TRUE(run().isEmpty());
    EXPECT_EQ(presenter->texts(), QStringList{dl("311") + " (SD card of plant x (process " + QString::number(::getpid()) + "))"});
    EXPECT_TRUE(sim->log().empty());
    acquisition::release();
}

TEST_F(RingDownloadTcp, AutomaticRunIsSilentAndRemembersItsDate) {
    written(3);
    AppContext& c = ctx();
    c.gAutoMode = true;
    c.gAutoDownloadActive = true;
    ASSERT_TRUE(PlantList(dataRoot).removePlant(kSerial) == PlantListResult::Done);
    setFixedNow(QDateTime(QDate(2024, 6, 1), QTime(8, 30)));
    const QString result = dl_->LanzaIncremental(QStringLiteral("D2"), QString());
    EXPECT_EQ(result, QStringLiteral("01/06/2024 08:30"));
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(ini::read(configIniPath(), QStringLiteral("LASTAUTO"), QStringLiteral("210")),
              QStringLiteral("2024-06-01 08:30:00"));
    EXPECT_EQ(ini::read(configIniPath(), QStringLiteral("AUTO"), QStringLiteral("210")), kSerial);
    EXPECT_EQ(PlantList(dataRoot).plantName(kSerial), QStringLiteral("Serial: ") + kSerial);
    EXPECT_EQ(lastDownloadedBlock(), 1);
}

TEST_F(RingDownloadTcp, AutomaticFailureIsLoggedNotShown) {
    makeRing(2, 200, 3, 0, {{2, headerOnly()}});  // block 3 erased
    ctx().gAutoMode = true;
    EXPECT_TRUE(dl_->LanzaIncremental(QStringLiteral("D2"), QString()).isEmpty());
    EXPECT_TRUE(presenter->boxes.isEmpty());
    EXPECT_EQ(ctx().gLastDownloadError, dl("104"));
    QFile log(app->path() + QStringLiteral("/acquisition.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(dl("104")));
}

TEST_F(RingDownloadTcp, ManualDownloadRefusedWhileAutomaticDownloadRuns) {
    written(3);
    ctx().gAutoDownloadActive = true;
    dl_->btnIncremental_Click();
    EXPECT_EQ(presenter->texts(), QStringList{QStringLiteral("Debe detener las adquisiciones utilizar esta función.")});
    EXPECT_TRUE(sim->log().empty());
}


}  // namespace
