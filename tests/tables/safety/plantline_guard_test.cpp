// The plant-name line of the statistics export is a text like any other
// field: a plant key or name that a spreadsheet would run is guarded.
#include "tables/statsexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;

TEST(PlantLineGuard, StatisticsExportGuardsThePlantLine) {
    const struct {
        const char* key;
        const char* name;
        const char* line;
    } cases[] = {
        {"-1+1", "cmd", "'-1+1:cmd"},
        {"@SUM", "x", "'@SUM:x"},
        {"12345", "North", "12345:North"},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("statistics.csv");
        ASSERT_TRUE(tables::writeStatisticsCsv(path, viewer::StatsPanelState{}, c.key, c.name, viewcsv::Separators{}));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines[1].trimmed(), QByteArray(c.line)) << c.key;
    }
}
