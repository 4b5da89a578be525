/*
 * Shrinks a font one pixel at a time until a set of texts fits given widths. fitTexts wraps each
 * text greedily at blanks and lowers the pixel size until every text fits in maxLines lines. At
 * minPixelSize it stops and returns the last try, with fits false if a text still does not fit.
 * fitLabels applies this to each label alone on one line. fitLabelRows groups labels by their top
 * edge and gives each row the one size that fits all its texts.
 */
#include "shell/ui/fittext.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace tarsel::ui {
namespace {

// Greedy word wrap of `text` into lines no wider than `width`; an empty
// list when a single word is wider.
QStringList wrap(const QString& text, int width, const QFontMetrics& fm) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (fm.horizontalAdvance(word) > width) return {};
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (fm.horizontalAdvance(joined) <= width) {
            line = joined;
        } else {
            lines << line;
            line = word;
        }
    }
    // An empty or blank text comes out as one empty line, so it counts as a single line.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

}  // namespace

FittedTexts fitTexts(const QFont& base, const QStringList& texts, const QList<int>& widths, int maxLines,
                     int minPixelSize) {
    QFont font = base;
    // A point-sized font has no pixel size; start from three quarters of its line height plus one:
    // a height of 16 gives 13.
    int size = base.pixelSize() > 0 ? base.pixelSize() : QFontMetrics(base).height() * 3 / 4 + 1;
    FittedTexts out;
    for (;; --size) {
        font.setPixelSize(qMax(size, minPixelSize));
        const QFontMetrics fm(font);
        // Each try starts afresh with fits true, one line and no texts.
        out = FittedTexts{font, {}, 1, true};
        for (int i = 0; i < texts.size(); ++i) {
            const QStringList lines = wrap(texts[i], widths.value(i), fm);
            // A text that cannot be wrapped keeps its original unbroken form in the result.
            if (lines.isEmpty() || lines.size() > maxLines) {
                out.fits = false;
                out.texts << texts[i];
            } else {
                out.texts << lines.join(QLatin1Char('\n'));
                out.lines = qMax(out.lines, int(lines.size()));
            }
        }
        // Example: base 12, minimum 9 and a text that first fits at 10 gives tries at 12, 11 and
        // 10, returning there; if none fits, the try at 9 returns with fits false.
        if (out.fits || size <= minPixelSize) return out;
    }
}

void fitLabels(const QList<QLabel*>& labels, const QFont& base, int minPixelSize) {
    const QFontMetrics fm(base);
    for (QLabel* l : labels) {
        // A pixel each side, so no letter touches the frame.
        const int room = l->contentsRect().width() - 2;
        // A label whose text already fits in base keeps base and skips fitTexts.
        l->setFont(fm.horizontalAdvance(l->text()) <= room ? base
                                                           : fitTexts(base, {l->text()}, {room}, 1, minPixelSize).font);
    }
}

void fitLabelRows(const QList<QLabel*>& labels, const QFont& base, int minPixelSize) {
    constexpr int kSameRow = 4;  // pixels between the tops of one row
    QList<QList<QLabel*>> rows;
    for (QLabel* l : labels) {
        // A label joins the first row whose first label's top lies within 4 pixels of its own;
        // only a row's first label is compared.
        auto row = std::find_if(rows.begin(), rows.end(), [l](const QList<QLabel*>& r) {
            return qAbs(r.first()->y() - l->y()) <= kSameRow;
        });
        if (row == rows.end()) rows.append({l});
        else row->append(l);
    }
    for (const QList<QLabel*>& row : rows) {
        QStringList texts;
        QList<int> rooms;
        for (QLabel* l : row) {
            texts << l->text();
            rooms << l->contentsRect().width() - 2;  // a pixel each side
        }
        const FittedTexts fitted = fitTexts(base, texts, rooms, 1, minPixelSize);
        for (QLabel* l : row) l->setFont(fitted.font);
    }
}

}  // namespace tarsel::ui
