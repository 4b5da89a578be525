// Captions of one row share one size: shrinking a caption to fit its frame
// shrinks its neighbours on the row with it ("Rejilla X" beside
// "Rejilla Y"), while other rows keep their own size.
#include "shell/ui/fittext.h"
#include "support/uitest.h"

#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace tarsel::ui {
namespace {

TEST(FitLabelRows, CaptionsOfOneRowShareOneSize) {
    test::guiApp();
    QWidget panel;
    QFont base = panel.font();
    base.setPixelSize(12);
    const int wide = QFontMetrics(base).horizontalAdvance(QStringLiteral("Rejilla Y")) + 20;
    auto label = [&](const char* text, int x, int y, int width) {
        auto* l = new QLabel(QString::fromLatin1(text), &panel);
        l->setGeometry(x, y, width, 20);
        return l;
    };
    // Row 1: the first caption's frame is too narrow for the base size.
    QLabel* gridX = label("Rejilla X", 0, 100, wide / 2);
    QLabel* gridY = label("Rejilla Y", 120, 102, wide);
    // Row 2: room enough.
    QLabel* step = label("Paso", 0, 140, wide);
    fitLabelRows({gridX, gridY, step}, base, 7);
    EXPECT_LT(gridX->font().pixelSize(), 12);
    EXPECT_EQ(gridY->font().pixelSize(), gridX->font().pixelSize());
    EXPECT_EQ(step->font().pixelSize(), 12);
    for (QLabel* l : {gridX, gridY, step})
        EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width() - 2)
            << l->text().toStdString();
}

}  // namespace
}  // namespace tarsel::ui
