// Every view export (table, statistics, alarm list, audit trail) keeps a
// figure in one field, whatever the list and decimal separators and
// whichever decimal sign the system writes its figures with: a list
// separator inside a figure becomes the decimal separator.
#include "records/alarmlist.h"
#include "records/audittrail.h"
#include "support/sampleplant.h"
#include "tables/statsexport.h"
#include "tables/tableexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

QStringList fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The fields of a line as a reader parts them.
QStringList fieldsOf(const QString& line, const QString& list) { return line.split(list); }

struct Pair {
    const char* list;
    const char* dec;
};

// One export: writes a file holding the figure `figure` (a number text in
// the system's decimal sign) and says which line and field hold it and how
// many fields that line has.
struct Writer {
    const char* name;
    std::function<bool(const QString& path, const QString& figure, const QString& sysDec,
                       const viewcsv::Separators& s)>
        write;
    int line, field, fields;
};

// A table of one probe with the value 6.8 at one time; the file writes it
// with the given system decimal sign.
bool tableCsv(const QString& path, const QString&, const QString& sysDec, const viewcsv::Separators& s) {
    test::SamplePlant plant;
    plant.recorderRow("probe0", "2022-09-22 10:15:00", 6.8);
    viewer::GraphState st;
    { auto drawn = st.period.drawn(); drawn.start = *db::parseDate("2022-09-22 00:00:00"); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.end = *db::parseDate("2022-09-23 00:00:00"); st.period.setDrawn(drawn); }
    test::addRow(st, test::probeRow("COLD ROOM1", "probe0"));
    tables::TableSettings settings;
    settings.source = plant.settings();
    settings.texts.dateHeader = "Date";
    settings.texts.decimal = sysDec;
    const tables::TableBuild b = tables::buildTable(st, settings);
    if (b.status != tables::TableBuild::Status::Built) return false;
    return tables::writeTableCsv(b.table, settings.texts, s, "12345:North", path, nullptr) ==
           tables::CsvResult::Written;
}

bool statisticsCsv(const QString& path, const QString& figure, const QString&, const viewcsv::Separators& s) {
    viewer::StatsPanelState p;
    p.labelMax = "Max";
    p.labelMin = "Min";
    p.labelAvg = "Avg";
    p.ratio = "--";
    p.rows.resize(1);
    p.rows[0].name = "COLD ROOM1";
    p.rows[0].max = figure;
    p.rows[0].min = figure;
    p.rows[0].avg = figure;
    return tables::writeStatisticsCsv(path, p, "12345", "North", s);
}

bool alarmsCsv(const QString& path, const QString& figure, const QString&, const viewcsv::Separators& s) {
    records::AlarmRow r;
    r.date = "2024-03-01 08:00:00";
    r.device = "TARSEL1000";
    r.resource = "FREEZER";
    r.alarmText = figure;
    r.beginEnd = "Begin";
    return records::writeAlarmsCsv(path, {r}, {"Date", "Device", "Resource", "Alarm", "Begin/End"}, s);
}

bool legalCsv(const QString& path, const QString& figure, const QString&, const viewcsv::Separators& s) {
    records::AuditRow r{"2024/03/01 08:00:00", "003", "Set point", figure, figure, 1200345, false};
    return records::writeLegalCsv(path, {r}, {"Date", "Type", "Description", "Old", "New"}, s);
}

const Writer kWriters[] = {
    {"table", tableCsv, 3, 1, 3},              // date, value, empty after the last separator
    {"statistics", statisticsCsv, 6, 1, 4},    // name, max, min, avg
    {"alarm list", alarmsCsv, 1, 3, 6},        // date, device, resource, alarm, begin/end, empty
    {"audit trail", legalCsv, 1, 3, 7},        // date, type, info, old, new, PF, empty
};

TEST(ExportFigures, EveryWriterKeepsAFigureInOneField) {
    const Pair pairs[] = {{",", "."}, {",", ";"}, {";", ","}, {";", "."}, {"\t", ","}, {"\t", "."}, {".", ","},
                          {"|", ","}};
    for (const char* sysDec : {".", ","}) {
        const QString figure = "6" + QString::fromLatin1(sysDec) + "8";
        for (const Pair& pair : pairs) {
            viewcsv::Separators s;
            s.list = QString::fromLatin1(pair.list);
            s.decimal = QString::fromLatin1(pair.dec);
            const QString expected = QString(figure).replace(s.list, s.decimal);
            for (const Writer& w : kWriters) {
                const std::string what = std::string(w.name) + " system " + sysDec + " list " + pair.list +
                                         " decimal " + pair.dec;
                QTemporaryDir dir;
                const QString path = dir.filePath("out.csv");
                ASSERT_TRUE(w.write(path, figure, QString::fromLatin1(sysDec), s)) << what;
                const QStringList lines = fileLines(path);
                ASSERT_GT(lines.size(), w.line) << what;
                const QStringList fields = fieldsOf(lines[w.line], s.list);
                EXPECT_EQ(fields.size(), w.fields) << what << ": " << lines[w.line].toStdString();
                ASSERT_GT(fields.size(), w.field) << what;
                EXPECT_EQ(fields[w.field], expected) << what << ": " << lines[w.line].toStdString();
            }
        }
    }
}

}  // namespace
