#pragma once
// The block map: how the recorder has used its storage ring. The ring
// variables give the blocks; the first 128 bytes of each block tell whether
// it holds a block header record (FF F1, then its time word and date).
// The panel only places and colours one button per block.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace tarsel {

struct RingVariables {
    qint64 fbs = 0;  // first block of the ring
    qint64 fbe = 0;  // last block
    qint64 fbb = 0;  // block size in bytes
};

// Reads "FBS", "FBE" and "FBB" (always all three, time-out 0). nullopt when
// any of them did not answer; `missing` then names them. The context's
// gFBS, gFBE, gFBB are set only when all three answered.
std::optional<RingVariables> readRingVariables(QStringList* missing = nullptr);

// The four summary lines of the details box, each ended by a line break.
QString ringSummary(const RingVariables& ring, const QLocale& locale = QLocale::system());

struct BlockState {
    qint64 block = 0;
    bool full = false;  // a block header record starts in the first 128 bytes
    QString time;       // "h:m:s" of the header's time word
    QString date;       // the header's date in the short date form ("" when none)
    QString tooltip;    // "Block 7: Not initialized", "Block 3: 10:0:0 22/09/2022"
};

// The state of `block` from its first 128 bytes (nullopt: no answer). The
// header is looked for on byte boundaries only.
BlockState judgeBlock(qint64 block, const std::optional<QByteArray>& data,
                      const QLocale& locale = QLocale::system());

// Reads the first 128 bytes of each block from ring.fbs to ring.fbe and
// hands each state to `paint` with its button index (0, 1, ...). `paint`
// returns false to end the scan (the panel was closed).
void scanBlockMap(const RingVariables& ring, const std::function<bool(int, const BlockState&)>& paint,
                  const QLocale& locale = QLocale::system());

// Button positions in twips inside the blocks' area, row by row: each
// button one width plus 10 twips right of the previous one; a button whose
// right edge would pass the area's width starts a new row 10 twips below.
struct TwipsRect {
    int left, top, width, height;
};
class BlockButtonLayout {
public:
    static constexpr TwipsRect kFirst{105, 210, 285, 300};
    static constexpr int kGap = 10;
    explicit BlockButtonLayout(int areaWidthTwips) : areaWidth_(areaWidthTwips) {}
    // The place of the next button (the first call gives kFirst).
    TwipsRect next();
    int count() const { return count_; }

private:
    int areaWidth_;
    int count_ = 0;
    int rowTop_ = kFirst.top;
    TwipsRect last_ = kFirst;
};

}  // namespace tarsel
