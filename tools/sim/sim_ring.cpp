/*
 * Simulates a Tarsel 1000's storage ring: flash blocks fbs..fbe that fill with escaped records and
 * wrap back to fbs. attachRing checks the spec, creates a StorageRing under a per-simulator
 * RingSet, loads block files if asked, and calls settle(). settle() derives the current block,
 * write position, sample count and probe count from storage and publishes FBS, FBE, FBB, PF and
 * the wrap parameter. The RingSet wraps several Tarsel 1000 handlers so that the addressed
 * device's ring runs advance() before answering. advance() appends samples for the time passed on
 * the device clock. parseRingOption turns a "--ring" text into an address and a RingSpec.
 */
#include "sim/sim_ring.h"

#include "devicelink/operations.h"
#include "sim/device.h"
#include "sim/dispatch.h"
#include "sim/simulator.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <map>
#include <memory>

namespace tarsel::sim {
namespace {

constexpr int kBlock = BlockStorage::kBlockSize;
// A block keeps its records below this many sample rows (the decoder reads
// at most 10,001 per block) and leaves its last two bytes erased.
constexpr int kMaxSamplesPerBlock = 9000;
constexpr int kTail = 2;
// At most this many records are appended in one go; a clock that jumped
// further skips the rest.
constexpr int kMaxCatchUp = 20000;

void putByte(QByteArray& out, int b) {
    out.append(static_cast<char>(b & 0xFF));
    // A payload 0xFF is followed by 0x01, so an unescaped 0xFF only ever starts a record. The word
    // 0x12FF is written as 12 FF 01.
    if ((b & 0xFF) == 0xFF) out.append('\x01');
}
void putWord(QByteArray& out, int w) {
    putByte(out, (w >> 8) & 0xFF);
    putByte(out, w & 0xFF);
}
// Seconds since midnight halved: 12:00:00 gives 21600, and odd seconds round down.
int timeWord(const QTime& t) { return (t.hour() * 3600 + t.minute() * 60 + t.second()) / 2; }
void putDate(QByteArray& out, const QDate& d) {
    putByte(out, d.day());
    putByte(out, d.month());
    putByte(out, d.year() - 2000);
}
QByteArray frame(int code) {
    QByteArray out;
    out.append('\xFF');
    out.append(static_cast<char>(code));
    return out;
}

// The decoded payload length of the record at `p` (0xFF, code): bytes up to
// the next 0xFF that is not an escape.
int payloadLength(const QByteArray& b, int p) {
    int n = 0;
    for (int q = p + 2; q < b.size(); ++q) {
        if (static_cast<quint8>(b[q]) == 0xFF) {
            // An escaped pair counts as one payload byte. Scanning stops at an unescaped 0xFF or
            // the end of the data.
            if (q + 1 < b.size() && b[q + 1] == '\x01') {
                ++q;
                ++n;
                continue;
            }
            break;
        }
        ++n;
    }
    return n;
}

// The rings of one simulator, and the request handlers that let each ring
// catch up before its device answers.
class RingSet : public QObject {
public:
    // Parenting to the simulator lets ringSet find the set as a direct child and ties its lifetime
    // to the simulator.
    explicit RingSet(Simulator& sim) : QObject(&sim) {
        OperationTable& table = sim.operations(Family::Tarsel1000);
        // The previous handlers are copied before they are replaced, and each wrapper calls them
        // after advancing.
        const OperationTable base = table;
        for (quint8 code : {fn::kReportSlaveId, fn::kWriteTextVariable, fn::kReadTextVariable, fn::kReadBlockChunk,
                            fn::kWriteFlashChunk, fn::kEraseFlashBlock, fn::kReadClock, fn::kParameter}) {
            table.set(code, [this, base](Device& d, const QByteArray& r) {
                // The map is looked up at request time, so rings attached later are advanced too.
                if (auto it = rings.find(d.address); it != rings.end()) it->second->advance();
                return base.handle(d, r);
            });
        }
    }
    // The rings are QObject children of this set, created with it as parent.
    std::map<quint8, StorageRing*> rings;
};

RingSet* ringSet(Simulator& sim, bool create) {
    if (auto* s = sim.findChild<RingSet*>(QString(), Qt::FindDirectChildrenOnly)) return s;
    // ringOf passes false, so a lookup never installs the handlers.
    return create ? new RingSet(sim) : nullptr;
}

}  // namespace

namespace records {

QByteArray sample(const QTime& t, const QList<int>& words) {
    // Payload: time word, zero byte, then one word per probe, 3 + 2 x probes bytes in all.
    // settle() reverses this to find the probe count.
    QByteArray out = frame(0xFA);
    putWord(out, timeWord(t));
    putByte(out, 0);
    for (int w : words) putWord(out, w);
    return out;
}

// A record of time, date, two words and a byte (F1, F7 ...).
static QByteArray dated(int code, const QDateTime& t) {
    QByteArray out = frame(code);
    putWord(out, timeWord(t.time()));
    putDate(out, t.date());
    putWord(out, 0);
    putWord(out, 0);
    putByte(out, 0);
    return out;
}

QByteArray timeStamp(const QDateTime& t) { return dated(0xF7, t); }
QByteArray blockHeader(const QDateTime& t) { return dated(0xF1, t); }

}  // namespace records

// The wrap count starts at the spec's value.
StorageRing::StorageRing(Device& device, const RingSpec& spec, QObject* parent)
    : QObject(parent), d_(device), spec_(spec), wraps_(spec.wraps) {}

bool StorageRing::loadFolder(const QString& folder, QString* error) {
    const QDir dir(folder);
    if (!dir.exists()) {
        if (error) *error = QStringLiteral("no block folder %1").arg(folder);
        return false;
    }
    // Files are named by block number with an optional ".bin" suffix. Other names and numbers
    // outside 0-255 are skipped, and the first failed load stops the scan.
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        QString base = f.fileName();
        if (base.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)) base.chop(4);
        bool ok = false;
        const int block = base.toInt(&ok);
        if (!ok || block < 0 || block > 255) continue;
        if (!d_.storage.loadBlockFile(block, f.filePath(), error)) return false;
    }
    return true;
}

void StorageRing::settle() {
    if (spec_.current) {
        current_ = *spec_.current;
    } else {
        // Without a given block, the highest stored block inside fbs..fbe is used, or fbs when
        // none is stored.
        current_ = spec_.fbs;
        for (int b : d_.storage.blockNumbers())
            if (b >= spec_.fbs && b <= spec_.fbe) current_ = qMax(current_, b);
    }
    const QByteArray block = d_.storage.read(current_, 0, kBlock);
    if (spec_.position) {
        position_ = qBound(0, *spec_.position, kBlock);
    } else {
        position_ = 0;
        // The position is just past the last non-0xFF byte, so an erased block gives 0.
        for (int i = kBlock - 1; i >= 0; --i)
            if (static_cast<quint8>(block[i]) != 0xFF) {
                position_ = i + 1;
                break;
            }
        // An end-of-data mark is written over.
        if (position_ >= 2 && static_cast<quint8>(block[position_ - 2]) == 0xFF && block[position_ - 1] == '\0')
            position_ -= 2;
    }
    // The sample length and the sample count of the block's records.
    int lastSample = -1;
    samplesInBlock_ = 0;
    // Only records inside the written part are counted.
    for (int p = 0; p + 1 < position_; ++p) {
        if (static_cast<quint8>(block[p]) != 0xFF) continue;
        if (static_cast<quint8>(block[p + 1]) == 0xFA) {
            lastSample = payloadLength(block, p);
            ++samplesInBlock_;
        }
        // After a frame start the code byte is skipped so it is not taken as a new 0xFF. An escape
        // pair (0xFF 0x01) is not a frame start.
        if (block[p + 1] != '\x01') ++p;
    }
    if (spec_.probes) probes_ = *spec_.probes;
    else if (lastSample >= 3) probes_ = (lastSample - 3) / 2;
    // Appending counts from the device clock now, so earlier time is not backfilled.
    last_ = d_.clock();
    lastDate_ = last_.date();
    publish();
}

qint64 StorageRing::virtualBlock() const {
    // Blocks per lap times wraps plus the offset. fbs 10, fbe 19, wraps 2 and current 13 give 10 x
    // 2 + 3 = 23.
    return static_cast<qint64>(spec_.fbe - spec_.fbs + 1) * wraps_ + (current_ - spec_.fbs);
}

void StorageRing::publish() {
    d_.variables[QByteArray("FBS")] = spec_.fbs;
    d_.variables[QByteArray("FBE")] = spec_.fbe;
    d_.variables[QByteArray("FBB")] = kBlock;
    // PF is the absolute byte address of the write position.
    d_.variables[QByteArray("PF")] = static_cast<double>(current_) * kBlock + position_;
    // Parameter 1.73: the wrap count in its high byte (value = wraps x 256).
    Parameter& p = d_.parameters[{1, 73}];
    p.name = "CYCL";
    // The wrap count is clamped to 0..0xFFFF to fit the raw word.
    p.raw = static_cast<quint16>(qBound(0, wraps_, 0xFFFF));
    p.offset = 0;
    p.scale = 256;
}

void StorageRing::write(const QByteArray& bytes) {
    // Callers must keep position_ + size within the block, which appendSample checks.
    d_.storage.write(current_, position_, bytes);
    position_ += static_cast<int>(bytes.size());
}

void StorageRing::nextBlock(const QDateTime& t) {
    // Past fbe the ring returns to fbs and counts one more wrap.
    if (current_ >= spec_.fbe) {
        current_ = spec_.fbs;
        ++wraps_;
    } else {
        ++current_;
    }
    // The new block is emptied and opened with a header before any sample goes in.
    d_.storage.setBlock(current_, QByteArray());
    position_ = 0;
    samplesInBlock_ = 0;
    write(records::blockHeader(t));
    lastDate_ = t.date();
    publish();
}

void StorageRing::appendSample(const QDateTime& t) {
    QList<int> words;
    const double dayShare = t.time().msecsSinceStartOfDay() / 86400000.0;
    for (int i = 0; i < probes_; ++i) {
        // Per probe: 4.0 + 2.5 x i plus a daily sine of amplitude 3, shifted 0.1 day per probe.
        // Probe 0 at midnight gives 4.0, which is 40 tenths and the word 32768 + 40 = 32808.
        const double value = 4.0 + 2.5 * i + 3.0 * std::sin(2 * M_PI * (dayShare + 0.1 * i));
        words << 32768 + static_cast<int>(std::lround(value * 10));
    }
    // An erased block is opened with a block header first.
    if (position_ == 0) {
        write(records::blockHeader(t));
        lastDate_ = t.date();
    }
    QByteArray rec = records::sample(t.time(), words);
    // A date change prepends a time stamp record so the decoder sees the new day.
    if (t.date() != lastDate_) rec.prepend(records::timeStamp(t));
    // Two bytes are kept erased at the end. When the block is full, the sample is rebuilt without
    // the time stamp, because the new block's header already carries the date.
    if (position_ + rec.size() > kBlock - kTail || samplesInBlock_ >= kMaxSamplesPerBlock) {
        nextBlock(t);
        rec = records::sample(t.time(), words);
    }
    write(rec);
    ++samplesInBlock_;
    last_ = t;
    lastDate_ = t.date();
    publish();
}

void StorageRing::appendSamples(int count, int stepSecs) {
    // appendSample moves last_, so each sample lands stepSecs after the one before.
    for (int i = 0; i < count; ++i) appendSample(last_.addSecs(stepSecs));
}

void StorageRing::advance() {
    if (spec_.appendSeconds <= 0) return;
    const QDateTime clock = d_.clock();
    // Only whole intervals count. With append 60 and 150 s elapsed, 2 samples are added, last_
    // moves 120 s, and 30 s carry over.
    qint64 due = last_.secsTo(clock) / spec_.appendSeconds;
    if (due <= 0) return;
    if (due > kMaxCatchUp) {
        // last_ is moved back so the capped run of samples ends at the current clock.
        last_ = clock.addSecs(-static_cast<qint64>(kMaxCatchUp) * spec_.appendSeconds);
        due = kMaxCatchUp;
    }
    appendSamples(static_cast<int>(due), spec_.appendSeconds);
}

StorageRing* attachRing(Simulator& sim, quint8 address, const RingSpec& spec, QString* error) {
    Device* d = sim.device(address);
    if (!d || d->family != Family::Tarsel1000) {
        if (error) *error = QStringLiteral("ring: no Tarsel 1000 at address %1").arg(address, 2, 16, QLatin1Char('0'));
        return nullptr;
    }
    // The block range must stay within one byte and hold at least two blocks, and a given current
    // block must lie inside it.
    if (spec.fbs < 0 || spec.fbe > 255 || spec.fbe <= spec.fbs ||
        (spec.current && (*spec.current < spec.fbs || *spec.current > spec.fbe))) {
        if (error) *error = QStringLiteral("ring: blocks must satisfy 0 <= fbs <= current <= fbe <= 255, fbs < fbe");
        return nullptr;
    }
    RingSet* set = ringSet(sim, true);
    auto* ring = new StorageRing(*d, spec, set);
    if (!spec.folder.isEmpty() && !ring->loadFolder(spec.folder, error)) {
        // The ring is deleted on a load failure, so no half-attached ring stays in the set.
        delete ring;
        return nullptr;
    }
    ring->settle();
    // Attaching again at the same address deletes the old ring and replaces it.
    if (auto it = set->rings.find(address); it != set->rings.end()) delete it->second;
    set->rings[address] = ring;
    return ring;
}

StorageRing* ringOf(Simulator& sim, quint8 address) {
    RingSet* set = ringSet(sim, false);
    if (!set) return nullptr;
    const auto it = set->rings.find(address);
    return it == set->rings.end() ? nullptr : it->second;
}

std::optional<std::pair<quint8, RingSpec>> parseRingOption(const QString& text, const QString& baseDir,
                                                          QString* error) {
    const QStringList words = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto fail = [error](const QString& why) -> std::optional<std::pair<quint8, RingSpec>> {
        if (error) *error = QStringLiteral("--ring: ") + why;
        return std::nullopt;
    };
    if (words.isEmpty()) return fail(QStringLiteral("needs an address"));
    const auto address = tarsel::addressByte(words[0]);
    if (!address) return fail(QStringLiteral("bad address \"%1\"").arg(words[0]));
    RingSpec spec;
    for (const QString& w : words.mid(1)) {
        const QString key = w.section(QLatin1Char('='), 0, 0).toLower();
        const QString value = w.section(QLatin1Char('='), 1);
        if (key == QLatin1String("folder")) {
            // The folder path is taken relative to baseDir.
            spec.folder = QDir(baseDir).filePath(value);
            continue;
        }
        bool ok = false;
        const int n = value.toInt(&ok);
        // Every setting except folder must be a non-negative integer.
        if (!ok || n < 0) return fail(QStringLiteral("bad setting \"%1\"").arg(w));
        if (key == QLatin1String("fbs")) spec.fbs = n;
        else if (key == QLatin1String("fbe")) spec.fbe = n;
        else if (key == QLatin1String("current")) spec.current = n;
        else if (key == QLatin1String("position")) spec.position = n;
        else if (key == QLatin1String("wraps")) spec.wraps = n;
        else if (key == QLatin1String("append")) spec.appendSeconds = n;
        else if (key == QLatin1String("probes")) spec.probes = n;
        else return fail(QStringLiteral("unknown setting \"%1\"").arg(w));
    }
    return std::make_pair(*address, spec);
}

}  // namespace tarsel::sim
