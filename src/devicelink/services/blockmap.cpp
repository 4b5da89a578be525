/*
 * Reads the ring variables, then walks the blocks from fbs to fbe, fetching the first kMapBytes of
 * each and judging whether a block header record starts there. Each verdict goes to the caller's
 * paint callback, which can stop the walk. A successful readRingVariables also stores the three
 * values in the shared context. BlockButtonLayout keeps its own state and hands out one button
 * rectangle per call, wrapping rows at the area width.
 */
#include "devicelink/services/blockmap.h"

#include "devicelink/operations.h"
#include "devicelink/services/exchange.h"
#include "devicelink/services/identity.h"
#include "devicelink/services/numbertext.h"
#include "shell/context.h"

#include <QDate>

namespace tarsel {
namespace {

constexpr int kMapBytes = ReadBlockChunk::kDataCount;
constexpr quint8 kRecordStart = 0xFF, kBlockHeader = 0xF1;

// "h:m:s" of w 2-second units since midnight, no leading zeros.
QString timeWordText(int w) {
    // For example w = 18000 gives 36000 seconds, shown as "10:0:0".
    const int seconds = w * 2;
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds % 3600 / 60).arg(seconds % 60);
}

}  // namespace

std::optional<RingVariables> readRingVariables(QStringList* missing) {
    RingVariables ring;
    QStringList failed;
    const auto read = [&](const char* name, qint64& field) {
        const auto v = readTextVariableInteger(QByteArray(name), 0);
        if (v) field = *v;
        else failed << QString::fromLatin1(name);
    };
    read("FBS", ring.fbs);
    read("FBE", ring.fbe);
    read("FBB", ring.fbb);
    // missing is set even on success, where it becomes empty.
    if (missing) *missing = failed;
    if (!failed.isEmpty()) return std::nullopt;
    AppContext& c = ctx();
    // The context is updated only after all three answered, so a partial read never leaves a mix
    // of old and new values there.
    c.gFBS = ring.fbs;
    c.gFBE = ring.fbe;
    c.gFBB = ring.fbb;
    return ring;
}

QString ringSummary(const RingVariables& ring, const QLocale& locale) {
    const auto num = [&](double v) { return singleText(static_cast<float>(v), locale); };
    // fbb is in bytes. The memory line multiplies the block count fbe - fbs + 1 by the size, so
    // fbs 0, fbe 255 and fbb 4096 give 256 x 4 = 1024 Kb.
    const double kb = static_cast<double>(ring.fbb) / 1024;
    return QStringLiteral("Bloques totales  :") + num(ring.fbe) + QLatin1Char('\n') +
           QStringLiteral("Bloque inicial      :") + num(ring.fbs) + QLatin1Char('\n') +
           QString::fromUtf8("Tama\u00f1o Bloque       :") + num(kb) + QStringLiteral("Kb\n") +
           QString::fromUtf8("Tama\u00f1o Memoria datos:") + num(static_cast<double>(ring.fbe - ring.fbs + 1) * kb) +
           QStringLiteral("Kb\n");
}

BlockState judgeBlock(qint64 block, const std::optional<QByteArray>& data, const QLocale& locale) {
    BlockState s;
    s.block = block;
    const QString prefix = QStringLiteral("Block %1: ").arg(block);
    qsizetype at = -1;
    if (data) {
        // i + 1 < size keeps the FF F1 pair inside the data, so a lone FF in the last byte never
        // matches.
        for (qsizetype i = 0; i + 1 < data->size(); ++i) {
            if (static_cast<quint8>((*data)[i]) == kRecordStart && static_cast<quint8>((*data)[i + 1]) == kBlockHeader) {
                at = i;
                break;
            }
        }
    }
    if (at < 0) {
        s.tooltip = prefix + QStringLiteral("Not initialized");
        return s;
    }
    s.full = true;
    // After FF F1, h holds the time word (bytes 0-1, high byte first), then day, month and years
    // since 2000. Fields past the end of h stay empty.
    const QByteArray h = data->mid(at + 2);
    const auto byte = [&](int i) { return static_cast<quint8>(h[i]); };
    if (h.size() >= 2) s.time = timeWordText(byte(0) * 256 + byte(1));
    if (h.size() >= 5) {
        const QDate d(2000 + byte(4), byte(3), byte(2));
        // An invalid date such as month 0 leaves date empty, but the block still counts as full.
        if (d.isValid()) s.date = locale.toString(d, QLocale::ShortFormat);
    }
    s.tooltip = prefix + s.time + QLatin1Char(' ') + s.date;
    return s;
}

void scanBlockMap(const RingVariables& ring, const std::function<bool(int, const BlockState&)>& paint,
                  const QLocale& locale) {
    const QString addr = currentAddress();
    int index = 0;
    for (qint64 block = ring.fbs; block <= ring.fbe; ++block, ++index) {
        std::optional<QByteArray> data;
        // Only blocks 0..255 are requested. Any other number reaches judgeBlock with no data and
        // shows as not initialized.
        if (block >= 0 && block <= 0xFF) {
            const LinkRequest request = ReadBlockChunk::headerRequest(addr, static_cast<int>(block), kMapBytes);
            data = ReadBlockChunk::read(exchange(request), addr, kMapBytes);
        }
        // index counts from 0 at fbs, so it is the button position, not the block number.
        if (!paint(index, judgeBlock(block, data, locale))) return;
    }
}

TwipsRect BlockButtonLayout::next() {
    // The first call restarts at kFirst; later calls step right from last_.
    if (count_++ == 0) {
        rowTop_ = kFirst.top;
        last_ = kFirst;
        return last_;
    }
    TwipsRect r{last_.left + kFirst.width + kGap, last_.top, kFirst.width, kFirst.height};
    // With an area 1000 wide, the lefts are 105, 400 and 695. The next button at 990 would end at
    // 1275, so it wraps to left 105, top 210 + 300 + 10 = 520.
    if (r.left + r.width > areaWidth_) {
        r.left = kFirst.left;
        r.top = rowTop_ + kFirst.height + kGap;
        rowTop_ = r.top;
    }
    last_ = r;
    return r;
}

}  // namespace tarsel
