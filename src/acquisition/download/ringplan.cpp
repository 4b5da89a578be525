#include "acquisition/download/ringplan.h"

#include <algorithm>
#include <cmath>

namespace tarsel::download {

std::optional<qint64> wrapCount(double parameter73) {
    // Rounded as the recorder's value is meant (half to even), then the
    // high byte; the division truncates toward zero.
    constexpr double kLimit = 1099511627776.0;  // 2^40
    const double rounded = std::nearbyint(parameter73);
    if (!std::isfinite(rounded) || std::abs(rounded) >= kLimit) return std::nullopt;
    return static_cast<qint64>(rounded) / 256;
}

BlockRange planRange(const Ring& ring, qint64 lastDownloaded, qint64 wraps, qint64 currentPhysical) {
    const qint64 r = ring.length();
    // A stored position no run can have written: below 0 counts as none,
    // beyond the last block whose PF keys fit as that last block.
    lastDownloaded = std::clamp(lastDownloaded, qint64(0), kMaxVirtualBlock);
    BlockRange out;
    out.endVB = r * wraps + (currentPhysical - ring.fbs);
    const qint64 count = out.endVB - lastDownloaded + 1;
    if (count <= r - 2) {
        out.first = lastDownloaded;
        out.last = out.endVB;
        out.total = count;
    } else {
        out.first = out.endVB - (ring.fbe - ring.fbs) + 2;
        out.last = out.endVB;
        out.total = r - 2;
    }
    return out;
}

qint64 physicalBlock(const Ring& ring, qint64 k) {
    const qint64 r = ring.length();
    if (r <= 0) return ring.fbs;
    qint64 m = k % r;
    if (m < 0) m += r;
    return ring.fbs + m;
}

bool headerInitialised(const std::optional<QByteArray>& headerData) {
    if (!headerData) return true;
    QString h = QString::fromLatin1(headerData->toHex().toUpper());
    const qsizetype at = h.indexOf(QLatin1String("FFF1"));
    if (at >= 0) h = h.mid(at, 20);
    return !h.startsWith(QLatin1String("FFFF"));
}

QString imageFileName(const QString& serial, qint64 physical) {
    return QStringLiteral("S") + serial + QStringLiteral("B") + QString::number(physical) + QStringLiteral(".bin");
}

}  // namespace tarsel::download
