// The statistics panel without widgets: rows for a selection (created on
// demand, hidden rows keeping their texts), height and centring, the
// inclusion clicks and the average of averages, the drag rule, and the
// bytes of statistics.csv.
#include "shell/context.h"
#include "support/proberowedit.h"
#include "support/testenv.h"
#include "tables/statsexport.h"
#include "tables/statistics.h"
#include "tables/statslayout.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;

namespace {

// n probes in the selector, the listed ones selected.
viewer::GraphState selectorWith(int n, std::initializer_list<int> selected) {
    viewer::GraphState s;
    s.probes.setCount(n);
    test::resizeRows(s.probes, size_t(n));
    for (int i = 0; i < n; ++i) {
        test::changeRow(s.probes, size_t(i), [&](viewer::ProbeRow& r) { r.caption = QStringLiteral("Probe %1").arg(i); });
        test::changeRow(s.probes, size_t(i), [&](viewer::ProbeRow& r) { r.unit = i % 2 ? QStringLiteral("bar") : QStringLiteral("C"); });
        test::changeRow(s.probes, size_t(i), [&](viewer::ProbeRow& r) { r.unitColour = 0x0000FF; });
        test::changeRow(s.probes, size_t(i), [&](viewer::ProbeRow& r) { r.tooltip = QStringLiteral("tip %1").arg(i); });
    }
    for (int i : selected) s.probes.setColour(size_t(i), 0x00FF00);
    return s;
}

void fillValues(viewer::StatsPanelState& p, int rows, const QString& tag) {
    for (int r = 0; r < rows; ++r) {
        p.rows[size_t(r)].max = tag + QString::number(r);
        p.rows[size_t(r)].avg = QStringLiteral("%1.0").arg(10 + r);
        p.rows[size_t(r)].last = QStringLiteral("%1.0").arg(20 + r);
    }
}

TEST(StatsPanelRows, FiveThenThreeKeepsHiddenRowsWithTheirTexts) {
    viewer::GraphState s = selectorWith(8, {0, 2, 3, 5, 7});
    rebuildStatsRows(s, 12000, 6000);
    viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), 5u);
    EXPECT_EQ(p.rows[1].name, "Probe 2");
    EXPECT_EQ(p.rows[4].name, "Probe 7");
    EXPECT_EQ(p.rows[4].type, "bar");
    EXPECT_EQ(p.rows[4].tooltip, "tip 7");
    // Each row one name height plus 1 mm below the row above.
    EXPECT_DOUBLE_EQ(p.rows[0].top, 585);
    EXPECT_DOUBLE_EQ(p.rows[3].top, 585 + 3 * (195 + 56.7));
    fillValues(p, 5, "first");

    for (int i : {0, 2, 3, 5, 7}) s.probes.setColour(size_t(i), viewer::kWhite);
    for (int i : {1, 4, 6}) s.probes.setColour(size_t(i), 0xFF);
    rebuildStatsRows(s, 12000, 6000);
    ASSERT_EQ(p.rows.size(), 5u);  // never destroyed
    for (int r = 0; r < 5; ++r) EXPECT_EQ(p.rows[size_t(r)].visible, r < 3) << r;
    EXPECT_EQ(p.rows[2].name, "Probe 6");
    EXPECT_EQ(p.rows[3].name, "Probe 5");    // hidden, old name
    EXPECT_EQ(p.rows[4].max, "first4");      // hidden, old value
    // Hidden rows still count in the average of averages ...
    supermedia(p, ".");
    EXPECT_EQ(p.avgSuper, "12.00");          // 10 .. 14
    EXPECT_EQ(p.lastSuper, "22.00");
    // ... and are exported.
    const QList<viewcsv::Line> lines = statisticsCsvFieldLines(p);
    ASSERT_EQ(lines.size(), 2 + 5);
    EXPECT_EQ(lines.last()[0].text, "Probe 7");
}

TEST(StatsPanelRows, NewRowsStartAsRowZeroIsNow) {
    viewer::GraphState s = selectorWith(4, {0});
    rebuildStatsRows(s, 12000, 6000);
    viewer::StatsPanelState& p = s.statsPanel;
    p.rows[0].avg = "5.0";
    toggleStatsRow(p, 0, ".");  // row 0 excluded
    EXPECT_EQ(p.rows[0].avgBack, kExcludedBack);
    EXPECT_EQ(p.rows[0].lastBack, kExcludedBack);
    for (int i : {1, 2}) s.probes.setColour(size_t(i), 0xFF);
    rebuildStatsRows(s, 12000, 6000);
    ASSERT_EQ(p.rows.size(), 3u);
    EXPECT_EQ(p.rows[2].avgBack, kExcludedBack);
    EXPECT_EQ(p.rows[2].avg, "5.0");  // a copy of row 0, texts too
}

TEST(StatsPanelRows, HeightAndCentring) {
    viewer::GraphState s = selectorWith(3, {});
    viewer::StatsPanelState& p = s.statsPanel;
    // No probe: every row hidden, height unchanged, centred.
    rebuildStatsRows(s, 10000, 5000);
    EXPECT_FALSE(p.rows[0].visible);
    EXPECT_DOUBLE_EQ(p.height, 915);
    EXPECT_DOUBLE_EQ(p.left, (10000 - 7245) / 2.0);
    EXPECT_DOUBLE_EQ(p.top, (5000 - 915) / 2.0);
    // Two probes: the legend list's second row (top 6.35 + 4.44 mm, 3.44 mm
    // high) ends at 14.23 mm; + 7 mm = 21.23 mm = 1203.7 twips.
    s.probes.setColour(0, 0xFF);
    s.probes.setColour(2, 0xFF);
    rebuildStatsRows(s, 10000, 5000);
    EXPECT_NEAR(p.height, 21.23 * 56.7, 0.01);
    EXPECT_DOUBLE_EQ(p.width, 7245);
    EXPECT_GE(p.height, p.rows[1].top + 195);
    // A panel dragged away is centred again by the next rebuild.
    p.left = p.top = 10;
    rebuildStatsRows(s, 10000, 5000);
    EXPECT_DOUBLE_EQ(p.left, (10000 - 7245) / 2.0);
}

TEST(StatsPanelRows, ATallSelectionStaysInsideASmallArea) {
    // 30 probes need about 30 x 251.7 twips; an area 4000 twips high holds
    // the panel at its own height, top 0, and the widget scrolls the rows.
    viewer::GraphState s = selectorWith(30, {});
    test::changeRows(s.probes, [](viewer::ProbeRow& probe) { probe.colour = 0xFF; });
    rebuildStatsRows(s, 10000, 4000);
    viewer::StatsPanelState& p = s.statsPanel;
    ASSERT_EQ(p.rows.size(), 30u);
    EXPECT_DOUBLE_EQ(p.height, 4000);
    EXPECT_DOUBLE_EQ(p.top, 0);
    EXPECT_DOUBLE_EQ(p.rows[29].top, 585 + 29 * (195 + 56.7));  // the rows keep their places
}

TEST(StatsPanelSuper, ClicksToggleBothCells) {
    viewer::StatsPanelState p;
    p.rows.resize(2);
    p.rows[0].avg = "10.0";
    p.rows[0].last = "1.0";
    p.rows[1].avg = "--";
    p.rows[1].last = "3.0";
    supermedia(p, ".");
    EXPECT_EQ(p.avgSuper, "10.00");
    EXPECT_EQ(p.lastSuper, "2.00");
    toggleStatsRow(p, 0, ".");
    EXPECT_EQ(p.avgSuper, "--");
    EXPECT_EQ(p.lastSuper, "3.00");
    // A cell of another colour: the click makes both white.
    p.rows[1].avgBack = 0x123456;
    p.rows[1].lastBack = kExcludedBack;
    toggleStatsRow(p, 1, ".");
    EXPECT_EQ(p.rows[1].avgBack, kIncludedBack);
    EXPECT_EQ(p.rows[1].lastBack, kIncludedBack);
    toggleStatsRow(p, 0, ".");  // included again
    EXPECT_EQ(p.avgSuper, "10.00");
    toggleStatsRow(p, 7, ".");  // no such row: nothing happens
}

QByteArray exported(const viewer::StatsPanelState& p, const char* list, const char* dec) {
    QTemporaryDir dir;
    const QString path = dir.filePath("statistics.csv");
    viewcsv::Separators seps;
    seps.list = QString::fromLatin1(list);
    seps.decimal = QString::fromLatin1(dec);
    QString error;
    EXPECT_TRUE(writeStatisticsCsv(path, p, "12345", "North store", seps, &error)) << error.toStdString();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StatsCsv, NeverOpenedPanel) {
    EXPECT_EQ(exported(viewer::StatsPanelState{}, ";", ","),
              QByteArray("Statistics:\r\n"
                         "12345:North store\r\n"
                         "======================\r\n"
                         "Ratio:;\r\n"
                         "\r\n"
                         ";Max;Min;Avg\r\n"
                         "-;;;\r\n"));
}

TEST(StatsCsv, OpenPanel) {
    viewer::GraphState s = selectorWith(3, {0, 1, 2});
    test::changeRow(s.probes, 1, [&](viewer::ProbeRow& r) { r.caption = "Room; north"; });
    test::changeRow(s.probes, 2, [&](viewer::ProbeRow& r) { r.caption = "Probe 2   "; });  // padded by the recorder: exported without the blanks
    rebuildStatsRows(s, 12000, 6000);
    viewer::StatsPanelState& p = s.statsPanel;
    p.labelMax = "Maximum";
    p.labelMin = "Minimum";
    p.labelAvg = "Average";
    p.ratio = "66% - 34%";
    p.rows[0].max = "23,45"; p.rows[0].min = "-5,2"; p.rows[0].avg = "10,0"; p.rows[0].last = "9,0";
    p.rows[1].max = "--"; p.rows[1].min = "--"; p.rows[1].avg = "--";
    p.rows[2].max = "1E+07"; p.rows[2].min = "0"; p.rows[2].avg = "0,5";
    p.rows[2].mkt = "20,1"; p.rows[2].dif = "1,0";  // not exported
    EXPECT_EQ(exported(p, ";", ","),
              QByteArray("Statistics:\r\n"
                         "12345:North store\r\n"
                         "======================\r\n"
                         "Ratio:;66% - 34%\r\n"
                         "\r\n"
                         ";Maximum;Minimum;Average\r\n"
                         "Probe 0;23,45;-5,2;10,0\r\n"
                         "Room, north;--;--;--\r\n"
                         "Probe 2;1E+07;0;0,5\r\n"));
    // A figure holding the list separator (the system's decimal sign) keeps
    // it as the decimal separator: one field per figure.
    p.rows[0].max = "23,45";
    EXPECT_TRUE(exported(p, ",", ".").contains("Probe 0,23.45,-5.2,10.0\r\n"));
}

}  // namespace

namespace {

TEST(StatsPanelTexts, CaptionsFromTheWindowTexts) {
    test::TempAppDir app;
    ctx().gLanguage = 44;
    viewer::StatsPanelState p;
    translateStatsCaptions(p);
    EXPECT_EQ(p.labelMax, "Max");
    EXPECT_EQ(p.labelLast, "Last");
    EXPECT_EQ(p.labelMkt, "MKT");
    EXPECT_EQ(p.labelDif, "DIF");
}

}  // namespace
