#pragma once
// What the statistics panel (imgEstad) shows: its fixed captions, the
// ratio, average-of-averages and gas cells, and its rows. Plain data kept
// in the graph window's state, so the statistics, their CSV export and the
// print page read one thing; the panel widget only shows it.
//
// Rows are created on demand and never destroyed while the window lives: a
// row the current selection does not use is hidden and keeps its texts,
// colours and tooltip. Row 0 always exists (as designed: type "A", name
// "-", empty value cells). Positions are twips inside the panel, the panel
// position twips inside the chart area.
#include <QString>
#include <vector>

namespace tarsel::viewer {

inline constexpr quint32 kStatsCellWhite = 0xFFFFFF;
inline constexpr quint32 kStatsWindowText = 0x80000008;  // system colour: window text

struct StatsPanelRow {
    QString type = QStringLiteral("A");
    quint32 typeColour = kStatsWindowText;
    QString name = QStringLiteral("-");
    QString tooltip;
    QString max, min, avg, last, mkt, dif;
    // Inclusion in the average of averages: white included, 0xC0C0FF
    // excluded (any other colour counts as included).
    quint32 avgBack = kStatsCellWhite, lastBack = kStatsCellWhite;
    bool visible = false;
    double top = 585;  // twips: designed 585 for row 0, then one pitch per row
};

struct StatsPanelState {
    // Position and size in the chart area (twips); the width never changes.
    double left = 2880, top = 840, width = 7245, height = 915;
    // Column captions (the window's text step sets the first four).
    QString labelMax = QStringLiteral("Max"), labelMin = QStringLiteral("Min");
    QString labelAvg = QStringLiteral("Avg"), labelLast = QStringLiteral("Last");
    QString labelMkt = QStringLiteral("MKT"), labelDif = QStringLiteral("DIF");
    QString ratio;              // txtRatio
    bool ratioVisible = true;   // lblRatio and txtRatio
    QString avgSuper, lastSuper;
    bool superVisible = true;   // lblPromTotal, lblAvgSuper, lblLastSuper
    QString gas = QStringLiteral("-");
    std::vector<StatsPanelRow> rows = std::vector<StatsPanelRow>(1);
    // statMax ... statLast of the rows (single precision), written by the
    // last run for each row it filled.
    std::vector<float> statMax, statMin, statAvg, statLast;
};

}  // namespace tarsel::viewer
