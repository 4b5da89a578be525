// The storage ring of the simulated recorder: what it loads, where it
// writes, how it wraps, and what the download reads of it.
#include "downloadfixture.h"

#include "devicelink/services/identity.h"
#include "devicelink/services/parameters.h"
#include "platform/clock.h"
#include "shell/context.h"

#include <QDir>
#include <QFile>

using namespace tarsel;
using namespace tarsel::sim;

namespace {

// Each helper reads the simulated D2 device directly, so these tests check the ring's state
// without going through the download link.
class SimRing : public dltest::DownloadTest {
protected:
    // A variable the device lacks reads as -1, so a missing one fails the equality checks below
    // instead of throwing.
    double variable(const char* name) const { return device->variable(QByteArray(name)).value_or(-1); }
    // Computed as (offset + raw) * scale from parameter 1/73; with 4 passes over the ring the
    // tests expect 1024.
    double wrapParameter() const {
        const Parameter& p = device->parameters.at({1, 73});
        return (p.offset + p.raw) * p.scale;
    }
    // Reads the whole block from byte 0, erased bytes included, so a comparison covers the entire
    // image.
    QByteArray stored(int block) const { return device->storage.read(block, 0, BlockStorage::kBlockSize); }
};

// Both "2.bin" and "5" load, by their number, with or without an extension. notes.txt is not a
// block and is not loaded, and block 3, which has no file, reads as erased 0xFF bytes.
TEST_F(SimRing, LoadsBlockFilesByNumberAndFindsTheWritePosition) {
    const QString folder = app->path() + "/blocks";
    QDir().mkpath(folder);
    const QByteArray two = blockImage(1, 3, true), five = blockImage(2, 4);
    for (const auto& [name, image] : {std::pair{QStringLiteral("2.bin"), two}, std::pair{QStringLiteral("5"), five}}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(image);
    }
    QFile other(folder + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("ignored");
    other.close();
    RingSpec spec;
    spec.folder = folder;
    StorageRing* ring = attachRing(*sim, 0xD2, spec);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(stored(2), two);
    EXPECT_EQ(stored(5), five);
    EXPECT_EQ(stored(3), QByteArray(BlockStorage::kBlockSize, '\xFF'));  // missing: erased
    // The highest block written is the current one, written up to its last record.
    EXPECT_EQ(ring->currentBlock(), 5);
    // The write position is the first byte after the last record: trailing 0xFF bytes are trimmed
    // from the image to find it.
    int end = BlockStorage::kBlockSize;
    while (end > 0 && static_cast<quint8>(five[end - 1]) == 0xFF) --end;
    EXPECT_EQ(ring->position(), end);
    EXPECT_EQ(ring->probeWords(), 2);
    // PF packs block and position as block * 65536 + position. With only a folder given, the ring
    // reports FBS 2, FBE 200 and FBB 65536.
    EXPECT_EQ(variable("PF"), 5.0 * 65536 + end);
    EXPECT_EQ(variable("FBS"), 2);
    EXPECT_EQ(variable("FBE"), 200);
    EXPECT_EQ(variable("FBB"), 65536);
}

TEST_F(SimRing, AppendedRecordsFollowTheLastOne) {
    // A fixed clock: time words of other minutes may hold an FF byte,
    // which the escape rule doubles.
    setFixedNow(QDateTime(QDate(2024, 5, 7), QTime(10, 0)));
    // Its destructor restores the real clock when the test ends, even when an assertion returns
    // early, so later tests never see the fixed time.
    struct Restore { ~Restore() { setFixedNow(QDateTime()); } } restore;
    StorageRing* ring = makeRing(2, 200, 3, 0, {{2, blockImage(1, 3, true)}, {3, blockImage(2, 2)}});
    const int before = ring->position();
    ring->appendSamples(5);
    // Five sample records of two probes: FF FA, time, one byte, two words.
    EXPECT_EQ(ring->position(), before + 5 * 9);
    // The first appended record starts at the old position, so its first two bytes are the FF FA
    // sample marker.
    const QByteArray b = stored(3);
    EXPECT_EQ(static_cast<quint8>(b[before]), 0xFF);
    EXPECT_EQ(static_cast<quint8>(b[before + 1]), 0xFA);
    // PF follows the position as records are appended.
    EXPECT_EQ(variable("PF"), 3.0 * 65536 + ring->position());
}

TEST_F(SimRing, RecordBytesFollowTheEscapeRule) {
    // Time word 0x7FFF and a probe word 0xFF01 carry data bytes 0xFF.
    const QByteArray r = records::sample(QTime(18, 12, 14), {0xFF01});
    EXPECT_EQ(r.toHex(), QByteArray("fffa7fff0100ff0101"));
    const QByteArray h = records::blockHeader(QDateTime(QDate(2024, 5, 7), QTime(0, 0, 2)));
    EXPECT_EQ(h.toHex(), QByteArray("fff1000107051800000000" "00"));
}

// The current block is the last one, so the next block wraps to the first block, 8, and the pass
// count and the wrap parameter rise from 4 to 5.
TEST_F(SimRing, WrapsAfterTheLastBlockAndCountsThePass) {
    StorageRing* ring = makeRing(8, 10, 10, 4, {{10, headerOnly()}});
    EXPECT_EQ(wrapParameter(), 4 * 256.0);
    const QDateTime t(QDate(2024, 5, 9), QTime(12, 0));
    ring->nextBlock(t);
    EXPECT_EQ(ring->currentBlock(), 8);
    EXPECT_EQ(ring->wraps(), 5);
    EXPECT_EQ(wrapParameter(), 5 * 256.0);
    EXPECT_EQ(ring->virtualBlock(), 15);
    // The new block starts erased with a block header record.
    const QByteArray b = stored(8);
    EXPECT_EQ(b.left(2).toHex(), QByteArray("fff1"));
    EXPECT_EQ(static_cast<quint8>(b[ring->position()]), 0xFF);
    EXPECT_EQ(variable("PF"), 8.0 * 65536 + ring->position());
}

// 9100 nine-byte records are more than one block holds, so the ring moves on to block 3 and opens
// it with a block header (FF F1).
TEST_F(SimRing, FullBlockMovesOnToTheNext) {
    StorageRing* ring = makeRing(2, 200, 2, 0, {{2, headerOnly()}});
    ring->appendSamples(9100);
    EXPECT_EQ(ring->currentBlock(), 3);
    EXPECT_EQ(stored(3).left(2).toHex(), QByteArray("fff1"));
}

// The block header is 12 bytes long, so position 12 means the end-of-data mark after it is not
// kept: the next record overwrites it.
TEST_F(SimRing, EndOfDataMarkIsWrittenOver) {
    tarsel::test::BlockBuilder b;
    b.header(0, {2024, 5, 1});
    b.endOfData();
    StorageRing* ring = makeRing(2, 200, 2, 0, {{2, b.image()}});
    EXPECT_EQ(ring->position(), 12);
}

// Over the link, PF packs the block differently, as block * 100000 + position (51 * 100000 +
// position), and the wrap parameter reads 249 * 256.
TEST_F(SimRing, TheLinkReadsTheRing) {
    useLink(dltest::Link::Tcp);
    StorageRing* ring = makeRing(2, 200, 51, 249, {{51, headerOnly()}});
    EXPECT_EQ(getCurrentPF(QStringLiteral("BLOCK")), 51);
    EXPECT_EQ(getCurrentPF(QStringLiteral("PF")), 51 * 100000 + ring->position());
    EXPECT_EQ(GetParameter(QStringLiteral("D2"), 1, 73), 249 * 256.0f);
}

// With appendSeconds = 60, the ring adds one sample per minute of the device clock as it catches
// up. Moving the clock from 23:58 to 00:03 of the next day spans five minutes.
TEST_F(SimRing, RecordsOnWithTheDeviceClock) {
    useLink(dltest::Link::Tcp);
    setFixedNow(QDateTime(QDate(2024, 5, 4), QTime(23, 58)));
    RingSpec spec;
    spec.appendSeconds = 60;
    device->storage.setBlock(2, blockImage(4, 2, true));
    StorageRing* ring = attachRing(*sim, 0xD2, spec);
    const int before = ring->position();
    setFixedNow(QDateTime(QDate(2024, 5, 5), QTime(0, 3)));
    getCurrentPF(QStringLiteral("PF"));  // any request lets the ring catch up
    // Five minutes: five samples, and a time stamp record for the new day.
    EXPECT_EQ(ring->position(), before + 5 * 9 + 12);
    EXPECT_EQ(ring->lastRecordTime(), QDateTime(QDate(2024, 5, 5), QTime(0, 3)));
}

// The first word is the device address in hex (D2 becomes 0xD2), and a relative folder is joined
// to the base path. An empty text, a non-hex address, a negative number, an unknown key and a
// non-numeric value are all refused.
TEST(SimRingOption, Parses) {
    QString error;
    const auto r = parseRingOption(QStringLiteral("D2 folder=blocks fbs=8 fbe=39 current=10 wraps=2 append=60 probes=3"),
                                   QStringLiteral("/base"), &error);
    ASSERT_TRUE(r) << qPrintable(error);
    EXPECT_EQ(r->first, 0xD2);
    EXPECT_EQ(r->second.folder, QStringLiteral("/base/blocks"));
    EXPECT_EQ(r->second.fbs, 8);
    EXPECT_EQ(r->second.fbe, 39);
    EXPECT_EQ(r->second.current, 10);
    EXPECT_EQ(r->second.wraps, 2);
    EXPECT_EQ(r->second.appendSeconds, 60);
    EXPECT_EQ(r->second.probes, 3);
    for (const char* bad : {"", "XYZ", "D2 fbs=-1", "D2 colour=red", "D2 fbs=x"})
        EXPECT_FALSE(parseRingOption(QString::fromLatin1(bad), QString(), &error)) << bad;
}

// fbs equal to fbe, fbe 300, a current block outside fbs..fbe, and an address with no device are
// each refused with a null ring, and an error text is set.
TEST_F(SimRing, RefusesImpossibleRings) {
    QString error;
    RingSpec spec;
    spec.fbs = 10;
    spec.fbe = 10;
    EXPECT_EQ(attachRing(*sim, 0xD2, spec, &error), nullptr);
    spec.fbe = 300;
    EXPECT_EQ(attachRing(*sim, 0xD2, spec, &error), nullptr);
    spec.fbe = 20;
    spec.current = 30;
    EXPECT_EQ(attachRing(*sim, 0xD2, spec, &error), nullptr);
    spec.current.reset();
    EXPECT_EQ(attachRing(*sim, 0x05, spec, &error), nullptr);  // no device there
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace
