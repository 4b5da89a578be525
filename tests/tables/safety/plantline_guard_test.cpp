// The plant line of the table and statistics exports is one text field
// like any other: a plant key or name that a spreadsheet would run is
// guarded, and a list separator in it becomes the decimal separator, so a
// name can never start a cell of its own.
#include "support/sampleplant.h"
#include "tables/statsexport.h"
#include "tables/tableexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// Returns no lines when the file can't be opened, so the size assertions after it fail. It splits
// on '\n' only, which leaves each line's '\r' in place; that is why the expectations append "\r".
QList<QByteArray> fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().split('\n');
}

viewcsv::Separators separators(const char* list, const char* dec) {
    viewcsv::Separators s;
    s.list = QString::fromLatin1(list);
    s.decimal = QString::fromLatin1(dec);
    return s;
}

// One export case: the plant key and name, the list and decimal separators, and the exact plant
// line expected in the file.
struct Case {
    const char* key;
    const char* name;
    const char* list;
    const char* dec;
    const char* line;
};

// A key starting with "-", "@" or "=" gets a leading apostrophe. A list separator inside the name
// becomes the decimal separator: "North;South" with ";" and "," is written "North,South". A plain
// key and name pass unchanged.
const Case kCases[] = {
    {"-1+1", "cmd", ";", ",", "'-1+1:cmd"},
    {"@SUM", "x", ";", ",", "'@SUM:x"},
    {"12345", "North", ";", ",", "12345:North"},
    {"12345", "North;South", ";", ",", "12345:North,South"},
    {"12345", "Demo,=HYPERLINK(\"http://x\"),@SUM(1)", ",", ".", "12345:Demo.=HYPERLINK(\"http://x\").@SUM(1)"},
    {"12345", "Demo;=HYPERLINK(\"http://x\");@SUM(1)", ";", ",", "12345:Demo,=HYPERLINK(\"http://x\"),@SUM(1)"},
    {"=1", "\tx", "\t", ",", "'=1:,x"},
};

// The statistics export puts the plant line second, so lines[1] is checked.
TEST(PlantLineGuard, StatisticsExportWritesThePlantLineAsOneField) {
    for (const Case& c : kCases) {
        // A fresh folder for each case, so no file from an earlier case can satisfy the check.
        QTemporaryDir dir;
        const QString path = dir.filePath("statistics.csv");
        ASSERT_TRUE(tables::writeStatisticsCsv(path, viewer::StatsPanelState{}, c.key, QString::fromUtf8(c.name),
                                               separators(c.list, c.dec)));
        const QList<QByteArray> lines = fileLines(path);
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines[1], QByteArray(c.line) + "\r") << c.name;
    }
}

// The table export puts the plant line first. One table with a single probe row is built once and
// written for each case over the same path.
TEST(PlantLineGuard, TableExportWritesThePlantLineAsOneField) {
    test::SamplePlant plant;
    plant.recorderRow("probe0", "2022-09-22 10:15:00", 4.5);
    viewer::GraphState st;
    { auto drawn = st.period.drawn(); drawn.start = *db::parseDate("2022-09-22 00:00:00"); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.end = *db::parseDate("2022-09-23 00:00:00"); st.period.setDrawn(drawn); }
    test::addRow(st, test::probeRow("Air", "probe0"));
    tables::TableSettings settings;
    settings.source = plant.settings();
    const tables::TableBuild b = tables::buildTable(st, settings);
    ASSERT_EQ(b.status, tables::TableBuild::Status::Built) << b.error.toStdString();
    for (const Case& c : kCases) {
        const QString path = plant.app().path() + "/table.csv";
        // The table export takes key and name already joined with ":". The statistics export takes
        // them separately.
        const QString plantLine = QString::fromUtf8(c.key) + ":" + QString::fromUtf8(c.name);
        ASSERT_EQ(tables::writeTableCsv(b.table, settings.texts, separators(c.list, c.dec), plantLine, path, nullptr),
                  tables::CsvResult::Written);
        const QList<QByteArray> lines = fileLines(path);
        ASSERT_GT(lines.size(), 1);
        EXPECT_EQ(lines[0], QByteArray(c.line) + "\r") << c.name;
    }
}

}  // namespace
