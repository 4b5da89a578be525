// The block map: ring variables, the judging of each block's first 128
// bytes, the button layout, and the panel drawn offscreen.
#include "devicelink/requesttext.h"
#include "devicelink/services/blockmap.h"
#include "devicelink/ui/blockmappanel.h"
#include "shell/language.h"
#include "sim/faults.h"
#include "svcfixture.h"

#include <QDir>
#include <QLabel>
#include <QToolButton>

namespace tarsel::test {
namespace {

// A block whose header record (FF F1, time word, date) starts at `at`.
QByteArray headerBlock(int at, int timeWord, int day, int month, int year2000) {
    QByteArray b(at, '\x11');
    b += QByteArray::fromHex("FFF1");
    b.append(static_cast<char>(timeWord >> 8)).append(static_cast<char>(timeWord & 0xFF));
    b.append(static_cast<char>(day)).append(static_cast<char>(month)).append(static_cast<char>(year2000));
    return b;
}

QString screenshotFolder() {
    const QString dir = QDir(buildAppDir()).absoluteFilePath(QStringLiteral("../screenshots"));
    QDir().mkpath(dir);
    return QDir(dir).canonicalPath();
}

TEST(BlockMapJudge, HeaderOnByteBoundaries) {
    const QLocale c = QLocale::c();
    const QString date = c.toString(QDate(2022, 9, 22), QLocale::ShortFormat);
    BlockState s = judgeBlock(2, headerBlock(0, 18000, 22, 9, 22), c);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.time, "10:0:0");
    EXPECT_EQ(s.tooltip, "Block 2: 10:0:0 " + date);
    // After some other bytes it still counts, and its time and date come
    // from the bytes after FF F1.
    s = judgeBlock(3, headerBlock(40, 12750, 22, 9, 22), c);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.tooltip, "Block 3: 7:5:0 " + date);
    // F F F 1 across a byte boundary (0F FF 1x) is no header.
    s = judgeBlock(4, QByteArray::fromHex("000FFF1A0102030405"), c);
    EXPECT_FALSE(s.full);
    EXPECT_EQ(s.tooltip, "Block 4: Not initialized");
    // No answer.
    s = judgeBlock(7, std::nullopt, c);
    EXPECT_FALSE(s.full);
    EXPECT_EQ(s.tooltip, "Block 7: Not initialized");
    // An impossible date leaves the date text empty.
    s = judgeBlock(5, headerBlock(0, 0, 31, 2, 22), c);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.date, "");
    // A header at the very end with its fields cut off.
    QByteArray end(126, '\0');
    end += QByteArray::fromHex("FFF1");
    s = judgeBlock(6, end, c);
    EXPECT_TRUE(s.full);
    EXPECT_EQ(s.time, "");
}

TEST(BlockMapJudge, RingSummary) {
    const QString text = ringSummary({2, 200, 65536}, QLocale::c());
    EXPECT_EQ(text, QString::fromUtf8("Bloques totales  :200\n"
                                      "Bloque inicial      :2\n"
                                      "Tama\u00f1o Bloque       :64Kb\n"
                                      "Tama\u00f1o Memoria datos:12736Kb\n"));
    EXPECT_TRUE(ringSummary({1, 1, 1000}, QLocale::c()).contains(QStringLiteral("Bloque       :0.9765625Kb")));
}

TEST(BlockMapLayout, RowsWrapAtTheAreaWidth) {
    // Three buttons fit in 105 + 3 x 295 twips; the fourth starts a new row.
    BlockButtonLayout layout(105 + 3 * 295);
    const TwipsRect a = layout.next(), b = layout.next(), c = layout.next(), d = layout.next(), e = layout.next();
    EXPECT_EQ(a.left, 105);
    EXPECT_EQ(a.top, 210);
    EXPECT_EQ(b.left, 400);
    EXPECT_EQ(c.left, 695);
    EXPECT_EQ(c.top, 210);
    EXPECT_EQ(d.left, 105);
    EXPECT_EQ(d.top, 520);
    EXPECT_EQ(e.left, 400);
    EXPECT_EQ(e.top, 520);
}

TEST_F(ServicesTest, ScanReadsEveryBlockOfTheRing) {
    device->variables["FBS"] = 1;
    device->variables["FBE"] = 3;
    device->storage.setBlock(2, headerBlock(5, 18000, 22, 9, 22));
    device->faults = {fault("noreply op=ReadBlockChunk request=6")};
    QStringList missing;
    const auto ring = readRingVariables(&missing);
    ASSERT_TRUE(ring);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(ctx().gFBS, 1);
    EXPECT_EQ(ctx().gFBE, 3);
    std::vector<BlockState> seen;
    std::vector<int> indexes;
    scanBlockMap(*ring, [&](int index, const BlockState& s) {
        indexes.push_back(index);
        seen.push_back(s);
        return true;
    }, QLocale::c());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(seen[0].full);
    EXPECT_TRUE(seen[1].full);
    EXPECT_FALSE(seen[2].full);  // request 6 had no answer
    EXPECT_EQ(seen[2].tooltip, "Block 3: Not initialized");
    QStringList reads;
    for (const auto& e : sim->log())
        if (e.operation == "ReadBlockChunk") reads << replyText(e.request.chopped(2));
    EXPECT_EQ(reads, (QStringList{"D2,1F,80,00,01,00,00,00", "D2,1F,80,00,02,00,00,00", "D2,1F,80,00,03,00,00,00"}));
}

TEST_F(ServicesTest, ScanStopsWhenThePainterSaysSo) {
    int painted = 0;
    scanBlockMap({2, 200, 65536}, [&](int, const BlockState&) { return ++painted < 2; });
    EXPECT_EQ(painted, 2);
    EXPECT_EQ(countOperation("ReadBlockChunk"), 2);
}

TEST_F(ServicesTest, UnansweredRingVariablesEndTheScan) {
    device->variables.erase("FBE");
    ctx().gFBS = 5;
    BlockMapPanel panel;
    panel.resize(500, 300);
    panel.Command8_Click();
    EXPECT_EQ(countOperation("ReadBlockChunk"), 0);
    EXPECT_EQ(countOperation("ReadTextVariable"), 3);
    EXPECT_EQ(ctx().gFBS, 5);
    ASSERT_EQ(presenter->boxes.size(), 1u);
    EXPECT_EQ(presenter->boxes[0].text, Translate("DEVICE", "6") + " FBE");
    EXPECT_TRUE(panel.blockButtons()[0]->isHidden());
}

TEST_F(ServicesTest, BlockMapPanelDrawsTheRing) {
    device->variables["FBS"] = 1;
    device->variables["FBE"] = 40;
    for (int b = 1; b <= 40; ++b)
        if (b % 3 != 0) device->storage.setBlock(b, headerBlock(b % 7, 18000 + b * 30, 22, 9, 22));
    BlockMapPanel panel;
    panel.resize(480, 260);
    panel.show();
    panel.Command8_Click();
    const auto& buttons = panel.blockButtons();
    ASSERT_EQ(buttons.size(), 40);
    EXPECT_TRUE(buttons[0]->toolTip().startsWith("Block 1: "));
    EXPECT_EQ(buttons[2]->toolTip(), "Block 3: Not initialized");
    EXPECT_TRUE(buttons[0]->styleSheet().contains("#ff0000"));
    EXPECT_TRUE(buttons[2]->styleSheet().contains("#0000ff"));
    // One row per area width, left to right.
    EXPECT_EQ(buttons[1]->y(), buttons[0]->y());
    EXPECT_GT(buttons[1]->x(), buttons[0]->x());
    EXPECT_GT(buttons[39]->y(), buttons[0]->y());
    for (QToolButton* b : buttons) EXPECT_LE(b->geometry().right(), panel.blocksArea()->width());
    EXPECT_TRUE(panel.detailsLabel()->text().startsWith("Bloques totales  :40"));
    const QString file = screenshotFolder() + "/blockmap.png";
    ASSERT_TRUE(panel.grab().save(file));
    EXPECT_TRUE(QFileInfo(file).size() > 0);

    // A second, shorter scan leaves no buttons of the first one.
    device->variables["FBE"] = 2;
    panel.Command8_Click();
    EXPECT_EQ(panel.blockButtons().size(), 2);

    // The layout trial lays out 50 buttons more.
    panel.Command3_Click();
    EXPECT_EQ(panel.blockButtons().size(), 51);
}

TEST_F(ServicesTest, BlockMapPanelClosedDuringTheScan) {
    auto* panel = new BlockMapPanel;
    panel->resize(480, 260);
    int reads = 0;
    auto& table = sim->operations(sim::Family::Tarsel1000);
    const sim::OperationTable base = table;
    table.set(0x1F, [&, base](sim::Device& d, const QByteArray& req) {
        if (++reads == 2) panel->deleteLater();
        return base.handle(d, req);
    });
    panel->Command8_Click();  // returns once the panel is gone
    EXPECT_LT(reads, 199);
}

}  // namespace
}  // namespace tarsel::test
