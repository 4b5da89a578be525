#pragma once
// The arithmetic of the recorder's storage ring. The recorder fills the
// blocks FBS .. FBE in turn and starts again at FBS after the last one, so
// the blocks are numbered continuously by a virtual block number:
// R x (completed passes) + (physical - FBS), with R = FBE - FBS + 1. The
// download asks for the blocks written since the last one it decoded.
//
// Every number here is 64-bit: a recorder that has wrapped many times
// passes the 16-bit range (and its PF keys the 32-bit range) long before
// its storage wears out.
#include <QByteArray>
#include <QString>
#include <limits>
#include <optional>

namespace tarsel::download {

// The bounds of the ring as the recorder reports them.
struct Ring {
    qint64 fbs = 0;  // first block
    qint64 fbe = 0;  // last block
    qint64 length() const { return fbe - fbs + 1; }
    // A ring the download can walk: at least three blocks, and every block
    // number fits the one-byte block field of the storage read.
    bool downloadable() const { return fbs >= 0 && fbe <= 255 && fbe >= fbs + 2; }
    bool contains(qint64 physical) const { return physical >= fbs && physical <= fbe; }
};

// The last virtual block whose PF keys (block x 100,000 + byte position)
// fit in 64 bits.
inline constexpr qint64 kMaxVirtualBlock = (std::numeric_limits<qint64>::max() - 65536) / 100000;

// The blocks one run reads: first .. last (empty when last < first).
struct BlockRange {
    qint64 first = 0;
    qint64 last = -1;
    qint64 total = 0;   // blocks planned (blockTotal)
    qint64 endVB = 0;   // virtual number of the block being written now
    bool empty() const { return last < first; }
};

// The wrap count of parameter 73 of table 1: the value rounded to a whole
// number (half to even), divided by 256 with the fraction dropped. nullopt
// for a value no recorder can hold (not finite, or 2^40 or more either
// way): the reply's offset and scale make it, and block numbers and PF keys
// built from such a count would overflow.
std::optional<qint64> wrapCount(double parameter73);

// The range of a run: from the last block decoded (it is read again, as it
// was still being written) to the block being written now; when the writer
// has overwritten blocks not yet downloaded, only the newest R - 2 blocks.
// `wraps` is a count wrapCount accepted; a stored position below 0 counts
// as 0, one above kMaxVirtualBlock as kMaxVirtualBlock.
BlockRange planRange(const Ring& ring, qint64 lastDownloaded, qint64 wraps, qint64 currentPhysical);

// The physical block of virtual block k (k >= 0).
qint64 physicalBlock(const Ring& ring, qint64 k);

// Whether a block holds recordings, from the data bytes of its header read
// (nullopt: no valid answer, which counts as initialised so the chunk reads
// decide). The header record may start anywhere in those bytes: the text
// from the first "FFF1" on is judged; a block is not initialised when that
// text starts with "FFFF" (erased storage).
bool headerInitialised(const std::optional<QByteArray>& headerData);

// "S<plant key>B<physical block>.bin" (block in decimal, no padding).
QString imageFileName(const QString& serial, qint64 physical);

}  // namespace tarsel::download
