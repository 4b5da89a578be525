// The table view's crosstab: sources, display texts, column names, energy
// increments, the merge of the probe streams, the size guard.
#include "platform/db.h"
#include "support/proberowedit.h"
#include "shell/context.h"
#include "support/sampleplant.h"
#include "support/sliceclock.h"
#include "tables/crosstab.h"
#include "tables/tablemodel.h"
#include "tables/tableview.h"
#include "viewer/refrigerant.h"
#include "viewer/samples.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::tables;
using tarsel::test::addRow;
using tarsel::test::probeRow;
using tarsel::test::SamplePlant;

namespace {

// Parses a date text with db::parseDate and dereferences the result without a check, so every
// caller passes a complete "yyyy-MM-dd hh:mm:ss" text.
QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

// The display texts that every expected string below is written against. The comma as decimal
// separator is why a reading of 4.5 appears as "4,5". "No data" and "Not read" are the two headers
// an empty table can show.
TableTexts texts() {
    TableTexts t;
    t.on = "On";
    t.off = "Off";
    t.dateHeader = "Date";
    t.noData = "No data";
    t.readFailed = "Not read";
    t.decimal = ",";
    return t;
}

// Holds a sample plant, the graph state and table settings taken from that plant for one mode. The
// constructor sets the drawn period to all of 2024-03-01, so rows on that day are inside the
// period unless a test moves it.
struct Fixture {
    SamplePlant plant;
    viewer::GraphState st;
    TableSettings settings;
    // TS1000 is the recorder mode, with one probe file per tag. Other tests pass "MINARO", "ZHQ",
    // "WNC" or "KRVT" to read from their sources instead.
    explicit Fixture(const QString& mode = "TS1000") {
        settings.source = plant.settings(mode);
        settings.texts = texts();
        { auto drawn = st.period.drawn(); drawn.start = at("2024-03-01 00:00:00"); st.period.setDrawn(drawn); }
        { auto drawn = st.period.drawn(); drawn.end = at("2024-03-02 00:00:00"); st.period.setDrawn(drawn); }
    }
    // Builds from the state and settings as they stand, so a test can change either and build
    // again with the same fixture.
    TableBuild build() { return buildTable(st, settings); }
    // A probe file of the plant that holds no database.
    bool writeNotADatabase(const QString& tag) {
        QFile file(plant.folder() + "/" + tag + ".mdb");
        // Returns true only if the file opens and all 4096 bytes are written. The file sits under
        // a probe's file name but holds no database, which the view tests expect to report as
        // error 3051.
        return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4096, 'x')) == 4096;
    }
};

// The table as lines "date|cell|cell".
QStringList dump(const CrossTab& t, const TableTexts& tx = texts()) {
    // The first cell is the row's date through db::formatDate. The loop starts at column 1 because
    // column 0 is the date column. A cell with no value gives empty text, which is why a row can
    // read "10:00:00||1".
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells{db::formatDate(t.date(r))};
        for (int c = 1; c < t.columnCount(); ++c) cells << cellText(t.cell(r, c), tx);
        out << cells.join('|');
    }
    return out;
}

TEST(TableDisplay, SentinelDigitalEnergyAndNumberTexts) {
    // Each case is a stored value, the probe's digital and energy flags, and the text expected for
    // it. In the table, a digital probe reads "On" for any nonzero value, even 999999, so the
    // digital check comes before the codes. An energy probe keeps the codes and otherwise shows
    // two decimals. 999996.5 gives empty text while 999996 prints as a number.
    struct Case {
        float v;
        bool digital, energy;
        const char* text;
    } cases[] = {
        {999999.f, false, false, "NoLnk"}, {999998.f, false, false, "Err"},   {999997.f, false, false, "???"},
        {999996.5f, false, false, ""},     {999996.f, false, false, "999996"}, {32536.f, false, false, "NoLnk"},
        {32767.f, false, false, "Err"},    {-32768.f, false, false, "NoLnk"},  {-3276.8f, false, false, "NoLnk"},
        {4.5f, false, false, "4,5"},       {-5.2f, false, false, "-5,2"},      {123456.7f, false, false, "123456,7"},
        {12.f, false, true, "12,00"},      {999999.f, false, true, "NoLnk"},   {1.f, true, false, "On"},
        {5.f, true, false, "On"},          {0.f, true, false, "Off"},          {999999.f, true, false, "On"},
    };
    // Only the two flags are set on the kind, so displayCell picks the cell kind from the value
    // and those flags alone. The value is streamed on failure so the failing case can be found.
    for (const Case& c : cases) {
        ProbeKind k;
        k.digital = c.digital;
        k.energy = c.energy;
        EXPECT_EQ(cellText(displayCell(c.v, k), texts()), QString::fromUtf8(c.text)) << c.v;
    }
}

// A cell's number is the platform's general conversion of the single (seven
// digits, upper-case exponent) and an energy cell its two-decimal form,
// whatever value the cell holds.
TEST(TableDisplay, NumberTextsAreThePlatformConversions) {
    // Hand-picked edges: signed zero, halves that round differently in binary (2.675, 1.005,
    // 0.015), values around the seven-digit limit near 1e7, subnormals, the float extremes and
    // both infinities.
    QList<float> values{0.f, -0.f, 4.5f, -5.2f, 0.1f, 1e-5f, 1.5e-5f, 123456.7f, 1234567.f, 12345678.f, 999996.f,
                        1e7f, 9999999.f, 0.0001f, 0.00012345678f, 3.4e38f, -3.4e38f, 1e-38f, 1e-45f, 2.675f,
                        0.125f, 1.005f, -0.005f, 0.015f, 1e21f, std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity()};
    // A linear congruential generator with a fixed seed of 7, so every run checks the same values.
    // Each step adds the state's bit pattern read as a float, when that float is finite, plus a
    // one-decimal value in ±10,000.0 and a three-decimal value in ±10,000.000.
    quint32 x = 7;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1664525u + 1013904223u;
        float f = 0;
        std::memcpy(&f, &x, sizeof f);
        if (std::isfinite(f)) values << f;
        values << float(int(x % 200001) - 100000) / 10.f << float(int(x % 20000001) - 10000000) / 1000.f;
    }
    // Both separators are checked, because cellText must put t.decimal where Qt writes '.'. The
    // expected texts go through the same replacement, so 4.5 must read "4,5" as a Number and
    // "4,50" as Fixed2 when the separator is ",".
    TableTexts t = texts();
    QStringList wrong;
    for (const char* dec : {".", ","}) {
        t.decimal = QString::fromLatin1(dec);
        for (const float v : values) {
            // The general form is Qt's 'g' conversion with seven significant digits, upper-cased
            // so any exponent reads "E". The fixed form is 'f' with two decimals.
            QString general = QString::number(double(v), 'g', 7).toUpper();
            QString fixed = QString::number(double(v), 'f', 2);
            general.replace('.', t.decimal);
            fixed.replace('.', t.decimal);
            // The cell is built from a value and an explicit CellKind, so the check covers only
            // the text conversion and not the kind choice that displayCell makes.
            if (cellText({v, CellKind::Number}, t) != general)
                wrong << general + " <> " + cellText({v, CellKind::Number}, t);
            if (cellText({v, CellKind::Fixed2}, t) != fixed)
                wrong << fixed + " <> " + cellText({v, CellKind::Fixed2}, t);
        }
    }
    // Mismatches are collected rather than reported one by one. A failure then prints the count
    // and the first 20 instead of flooding the output from hundreds of thousands of values.
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << ": " << wrong.mid(0, 20).join(" | ").toStdString();
}

TEST(TableDisplay, DerivedValuesGoThroughTheGasTableAndAnOutOfTableStepIsEmpty) {
    ProbeKind k;
    // The derived function returns no value above 100, which stands for a pressure outside the gas
    // table. So 3 becomes 6 and prints "6" in the general form with no trailing decimals, while
    // 500 gives an empty cell.
    k.derived = [](float p) -> std::optional<float> {
        if (p > 100) return std::nullopt;
        return p * 2;
    };
    EXPECT_EQ(cellText(displayCell(3.f, k), texts()), "6");
    EXPECT_EQ(cellText(displayCell(500.f, k), texts()), "");
    EXPECT_EQ(cellText(displayCell(999999.f, k), texts()), "NoLnk");  // sentinel before the conversion
}

TEST(TableNames, OrderPrefixesAndLongNames) {
    // Entries are separated by '|', and each name follows its number. The expected results give
    // the number before a listed name plus '-'; "999-" for a name not listed; and "" when the list
    // is empty or when the name is the list's first entry, so that nothing comes before it.
    const QString order = "000|S01|001|S02|";
    EXPECT_EQ(DaPos(order, "S02"), "001-");
    EXPECT_EQ(DaPos(order, "S01"), "000-");
    EXPECT_EQ(DaPos(order, "T07"), "999-");
    EXPECT_EQ(DaPos("", "S02"), "");
    EXPECT_EQ(DaPos("000|x|", "000"), "");  // found at position 1
    // The column name is the DaPos prefix followed by the probe name, so listed names sort before
    // unlisted ones. headerText removes the prefix again. With an empty order list, a name that
    // holds '-' is left whole.
    EXPECT_EQ(columnName("S02 Freezer", order, false), "001-S02 Freezer");
    EXPECT_EQ(columnName("T07 Room", order, false), "999-T07 Room");
    EXPECT_EQ(headerText("001-S02 Freezer", order), "S02 Freezer");
    EXPECT_EQ(headerText("Cold-room", ""), "Cold-room");

    // With short names, a 50-character name stays 50 long: its 48th character becomes a space,
    // leaving 47 A's, a space and "yz". With long names, a 70-character name keeps its first 47
    // characters, a '~' and its last 17 characters, which makes 65.
    const QString c50 = QString("A").repeated(48) + "yz";
    const QString n50 = columnName(c50, "", false);
    EXPECT_EQ(n50, QString("A").repeated(47) + " yz");
    EXPECT_EQ(n50.size(), 50);
    const QString c70 = QString("B").repeated(53) + "0123456789abcdefg";
    ASSERT_EQ(c70.size(), 70);
    const QString n70 = columnName(c70, "", true);
    EXPECT_EQ(n70, QString("B").repeated(47) + "~0123456789abcdefg");
    EXPECT_EQ(n70.size(), 65);
    EXPECT_EQ(columnName(c50, "", true), c50);  // long names kept whole up to 64
}

TEST(TableSources, PeriodIsCutToTheMinute) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 14:00:10", 1.0);
    f.plant.recorderRow("probe0", "2024-03-01 14:03:00", 2.0);
    f.plant.recorderRow("probe0", "2024-03-01 14:05:00", 3.0);
    f.plant.recorderRow("probe0", "2024-03-01 14:05:30", 4.0);
    addRow(f.st, probeRow("Air", "probe0"));
    { auto drawn = f.st.period.drawn(); drawn.start = at("2024-03-01 14:00:40"); f.st.period.setDrawn(drawn); }
    { auto drawn = f.st.period.drawn(); drawn.end = at("2024-03-01 14:05:40"); f.st.period.setDrawn(drawn); }
    // The period 14:00:40–14:05:40 is cut to 14:00–14:05. The row at 14:00:10 is then inside it,
    // the row at 14:05:00 still counts, and the row at 14:05:30 is left out.
    const TableBuild b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 14:00:10|1", "2024-03-01 14:03:00|2", "2024-03-01 14:05:00|3"}));
}

TEST(TableSources, PeriodFromTheBoxTagsWhenNoDrawnPeriod) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 14:00:10", 1.0);
    f.plant.recorderRow("probe0", "2024-03-01 15:00:10", 2.0);
    addRow(f.st, probeRow("Air", "probe0"));
    { auto drawn = f.st.period.drawn(); drawn.start = {}; f.st.period.setDrawn(drawn); }
    { auto drawn = f.st.period.drawn(); drawn.end = {}; f.st.period.setDrawn(drawn); }
    // With no drawn period, the From and To boxes give 14:00–14:30 in their slash form. Only the
    // row at 14:00:10 falls between them, and the one at 15:00:10 does not.
    f.st.period.setFrom({f.st.period.from().text, "2024/03/01 14:00"});
    f.st.period.setTo({f.st.period.to().text, "2024/03/01 14:30"});
    EXPECT_EQ(dump(f.build().table), QStringList{"2024-03-01 14:00:10|1"});
}

TEST(TableSources, PfLimitsAndStoredSentinels) {
    Fixture f;
    const struct {
        const char* date;
        QVariant value;
        qint64 pf;
    } rows[] = {
        {"2024-03-01 10:00:00", 999999.0, 10}, {"2024-03-01 10:01:00", 999998.0, 11},
        {"2024-03-01 10:02:00", 999997.0, 12}, {"2024-03-01 10:03:00", 999996.5, 13},
        {"2024-03-01 10:04:00", 32536.0, 14},  {"2024-03-01 10:05:00", 32767.0, 15},
        {"2024-03-01 10:06:00", -32768.0, 16}, {"2024-03-01 10:07:00", -3276.8, 17},
        {"2024-03-01 10:08:00", "abc", 18},    {"2024-03-01 10:09:00", 4.123456, 19},
        {"2024-03-01 10:10:00", 7.0, 99},
    };
    // The fourth argument is the row's pf number. The limits set below, 10 to 19, keep every row
    // except the 7.0 row stored with pf 99.
    for (const auto& r : rows) f.plant.recorderRow("probe1", r.date, r.value, r.pf);
    addRow(f.st, probeRow("Air", "probe1"));
    // setPf takes both limits at once, so each end is changed by passing the other end back as it
    // is.
    f.st.period.setPf(10, f.st.period.pfTo());
    f.st.period.setPf(f.st.period.pfFrom(), 19);
    // Stored codes read like the displayed ones. Text that is not a number gives an empty cell,
    // and 4.123456 shows as "4,12346" in the seven-digit general form.
    EXPECT_EQ(dump(f.build().table),
              (QStringList{"2024-03-01 10:00:00|NoLnk", "2024-03-01 10:01:00|Err", "2024-03-01 10:02:00|???",
                           "2024-03-01 10:03:00|", "2024-03-01 10:04:00|NoLnk", "2024-03-01 10:05:00|Err",
                           "2024-03-01 10:06:00|NoLnk", "2024-03-01 10:07:00|NoLnk", "2024-03-01 10:08:00|",  // "abc": no reading
                           "2024-03-01 10:09:00|4,12346"}));
}

TEST(TableSources, DigitalInputs) {
    Fixture f;
    f.plant.recorderRow("digit2", "2024-03-01 10:00:00", 1);
    f.plant.recorderRow("digit2", "2024-03-01 10:01:00", 0);
    f.plant.recorderRow("digit2", "2024-03-01 10:02:00", 5);
    f.plant.recorderRow("digit2", "2024-03-01 10:03:00", "x");
    // The "D" unit makes the probe digital. 5 reads "On" like 1, and the text "x" leaves the cell
    // empty.
    addRow(f.st, probeRow("Door", "digit2", "D"));
    EXPECT_EQ(dump(f.build().table), (QStringList{"2024-03-01 10:00:00|On", "2024-03-01 10:01:00|Off",
                                                  "2024-03-01 10:02:00|On", "2024-03-01 10:03:00|"}));  // "x": no reading
}

TEST(TableSources, DerivedRowReadsThePressureFileAndAnOutOfTableStepGivesAnEmptyCell) {
    Fixture f;
    f.plant.recorderRow("probe3", "2024-03-01 10:00:00", 0.0);
    f.plant.recorderRow("probe3", "2024-03-01 10:01:00", 5000.0);  // outside the gas table
    f.plant.recorderRow("probe3", "2024-03-01 10:02:00", 999998.0);
    // The "(*)" prefix on the name and tag marks a row whose values are converted through the gas
    // settings set below.
    addRow(f.st, probeRow("(*)Suction", "(*)probe3", "C"));
    f.st.plantData.gasScale = 10;
    f.st.plantData.gasOffset = -10;
    // A 10001-entry table of zeros. Only the entry for pressure 0.0 is set, so the first row can
    // show a value that differs from the other entries.
    f.st.plantData.gasTable.assign(10001, 0.f);
    f.st.plantData.gasTable[10] = -40.5f;  // pressure 0.0
    // The converter goes through Bar2Grados with the state's gas settings. 5000.0 lies outside the
    // table, so its cell is empty. The 999998 code shows "Err" without being converted.
    f.settings.gas = [&](float p) { return viewer::Bar2Grados(f.st, p); };
    const TableBuild b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 10:00:00|-40,5", "2024-03-01 10:01:00|",
                                          "2024-03-01 10:02:00|Err"}));
}

TEST(TableSources, MinaroValues) {
    Fixture f("MINARO");
    f.plant.minaroRow("Cold \"room\"", "2024-03-01 10:00:00", -2000.0);
    f.plant.minaroRow("Cold \"room\"", "2024-03-01 10:01:00", 4.56);
    f.plant.minaroRow("Cold \"room\"", "2024-03-01 10:02:00", QVariant());
    f.plant.minaroRow("Cold \"room\"", "2024-03-01 10:03:00", -1999.9);
    // The two extra arguments are the Minaro table name, here with embedded quotes, and the column
    // "0".
    addRow(f.st, probeRow("Cold room", "A"), "Cold \"room\"", "0");
    const TableBuild b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    // Both -2000 and a null value read "NoLnk", while -1999.9 is a value. Minaro values show one
    // decimal, so 4.56 gives "4,6".
    EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 10:00:00|NoLnk", "2024-03-01 10:01:00|4,6",
                                          "2024-03-01 10:02:00|NoLnk", "2024-03-01 10:03:00|-1999,9"}));
}

TEST(TableSources, MinaroTableMustExistAndAMissingFileEndsQuietly) {
    Fixture f("MINARO");
    addRow(f.st, probeRow("Room", "A"), "Room", "0");
    // No Minaro row has been written yet, so the build reports MinaroMissing instead of failing.
    EXPECT_EQ(f.build().status, TableBuild::Status::MinaroMissing);
    f.plant.minaroRow("Other", "2024-03-01 10:00:00", 1.0);
    // Once a table named Other exists, a source naming no table of the database, here a name
    // holding quotes and a second statement, fails the build with "No table" in its error.
    test::changeRow(f.st.probes, 0, [&](viewer::ProbeRow& r) { r.source = "Other\"; DROP TABLE \"Other"; });
    const TableBuild b = f.build();
    EXPECT_EQ(b.status, TableBuild::Status::Failed);
    EXPECT_TRUE(b.error.contains("No table")) << b.error.toStdString();
}

TEST(TableSources, ZhqAndWncReadingsByState) {
    for (const QString mode : {"ZHQ", "WNC"}) {
        Fixture f(mode);
        // ZHQ keeps its files under the client path and WNC under pathZhq; both files get the same
        // rows.
        const QString file = mode == "ZHQ" ? f.plant.zhqFile(f.settings.source.clientPath, "dev7")
                                           : f.plant.wncFile(f.settings.source.pathZhq, "dev7");
        // The fields are the date, the time, the column, the value and the state. States 3 and 4
        // read "NoLnk" and "Err", while states 0 and 2 give the value.
        f.plant.recRow(file, "2024-03-01", "10:00:00", 2, 2.0, 3);
        f.plant.recRow(file, "2024-03-01", "10:01:00", 2, 5.0, 4);
        f.plant.recRow(file, "2024-03-01", "10:02:00", 2, 4.44, 0);
        // A time stored with the 1899-12-30 day still gives 10:03 on the row's date. -1.25 at one
        // decimal shows "-1,3", rounded away from zero.
        f.plant.recRow(file, "2024-03-01", "1899-12-30 10:03:00", 2, -1.25, 2);
        f.plant.recRow(file, "2024-03-02", "10:00:00", 2, 9.0, 0);  // after the period
        addRow(f.st, probeRow("Return air", "A"), "dev7", "2");
        const TableBuild b = f.build();
        ASSERT_EQ(b.status, TableBuild::Status::Built) << mode.toStdString() << b.error.toStdString();
        EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 10:00:00|NoLnk", "2024-03-01 10:01:00|Err",
                                              "2024-03-01 10:02:00|4,4", "2024-03-01 10:03:00|-1,3"}))
            << mode.toStdString();
    }
}

TEST(TableSources, RefusedNamesFailTheBuild) {
    struct Case {
        const char* mode;
        const char* tag;
        const char* source;
        const char* column;
    } cases[] = {
        {"ZHQ", "A", "dev7", "12345"}, {"ZHQ", "A", "dev7", "1 or 1"}, {"ZHQ", "A", "dev7", ""},
        {"WNC", "A", "../dev7", "1"},  {"TS1000", "../probe1", "", ""}, {"TS1000", "probe1;x", "", ""},
        {"KRVT", "config", "", ""},
    };
    for (const Case& c : cases) {
        Fixture f(c.mode);
        addRow(f.st, probeRow("X", c.tag), c.source, c.column);
        const TableBuild b = f.build();
        EXPECT_EQ(b.status, TableBuild::Status::Failed) << c.mode << " " << c.tag << " " << c.column;
        EXPECT_TRUE(b.error.startsWith("Invalid")) << b.error.toStdString();
    }
    // A missing probe file of the recorder is an error, not an empty table.
    Fixture f;
    addRow(f.st, probeRow("X", "probe5"));
    EXPECT_EQ(f.build().status, TableBuild::Status::Failed);
}

TEST(TableEnergy, IncrementsPerPeriodAndThresholds) {
    Fixture f;
    { auto drawn = f.st.period.drawn(); drawn.start = at("2024-03-01 00:00:00"); f.st.period.setDrawn(drawn); }
    { auto drawn = f.st.period.drawn(); drawn.end = at("2024-03-04 00:00:00"); f.st.period.setDrawn(drawn); }
    // With a one-hour energy period, an hour counts as 3600×24/24.01 ≈ 3598.5 s. The base is 100
    // at 10:00. 10:59:59 is the first row far enough from it, giving 105.5 − 100 = "5,50";
    // 11:59:59 then gives 106 − 105.5 = "0,50".
    f.plant.recorderRow("probe4", "2024-03-01 10:00:00", 100.0);
    f.plant.recorderRow("probe4", "2024-03-01 10:15:00", 101.0);
    f.plant.recorderRow("probe4", "2024-03-01 10:59:58", 104.0);  // 59:58 < 59:58.5
    f.plant.recorderRow("probe4", "2024-03-01 10:59:59", 105.5);  // qualifies
    f.plant.recorderRow("probe4", "2024-03-01 11:59:59", 106.0);
    addRow(f.st, probeRow("Energy", "probe4", "kWh"));
    f.st.energyPeriod = 1;
    EXPECT_EQ(dump(f.build().table), (QStringList{"2024-03-01 10:59:59|5,50", "2024-03-01 11:59:59|0,50"}));

    f.st.energyPeriod = 0;
    // A period of 0 shows each reading as it is, still in the energy cell's two-decimal form.
    EXPECT_EQ(dump(f.build().table).first(), "2024-03-01 10:00:00|100,00");

    // A day is 24/24.01 of a day, 86,364.015 s: 86,364 s is not yet one.
    Fixture d;
    { auto drawn = d.st.period.drawn(); drawn.start = at("2024-03-01 00:00:00"); d.st.period.setDrawn(drawn); }
    { auto drawn = d.st.period.drawn(); drawn.end = at("2024-03-04 00:00:00"); d.st.period.setDrawn(drawn); }
    d.plant.recorderRow("probe4", "2024-03-01 00:00:00", 10.0);
    // With a 24-hour period the base is 10 at midnight. 23:59:25 is the first row past 86,364.015
    // s, giving 30 − 10 = "20,00". The unit "KWH" in capitals still marks an energy probe.
    d.plant.recorderRow("probe4", "2024-03-01 23:59:23", 20.0);
    d.plant.recorderRow("probe4", "2024-03-01 23:59:24", 25.0);  // 86,364 s
    d.plant.recorderRow("probe4", "2024-03-01 23:59:25", 30.0);  // 86,365 s
    addRow(d.st, probeRow("Energy", "probe4", "KWH"));
    d.st.energyPeriod = 24;
    EXPECT_EQ(dump(d.build().table), QStringList{"2024-03-01 23:59:25|20,00"});

    // Without the energy feature the counter is an ordinary probe.
    d.settings.energyEnabled = false;
    // All four rows come back as plain readings once energy is off.
    EXPECT_EQ(dump(d.build().table).size(), 4);
}

// A reading that is no measurement (a fault or link code, a Minaro link
// loss, a ZHQ/WNC bad state) neither ends nor starts a period: the
// increments step over it.
TEST(TableEnergy, CodesAreSkippedForTheIncrements) {
    // 999990 and 999995 are not among the display codes, yet they are still skipped here, along
    // with text and a null reading.
    const QVariant codes[] = {999990.0, 999995.0, 999999.0, 32767.0, 32536.0, -32768.0, -3276.8, "x", QVariant()};
    for (const QVariant& code : codes) {
        SCOPED_TRACE(code.toString().toStdString());
        Fixture f;
        f.plant.recorderRow("probe4", "2024-03-01 09:30:00", code);  // no base
        // 1443.82 becomes the base because the 09:30 code cannot be one. The code at 11:00 is
        // skipped, so 11:00:30 ends the period with 1445 − 1443.82 = 1.18. The two codes after
        // noon are skipped too, and 12:01 gives 1446.5 − 1445 = 1.50.
        f.plant.recorderRow("probe4", "2024-03-01 10:00:00", 1443.82);
        f.plant.recorderRow("probe4", "2024-03-01 11:00:00", code);  // would end the period
        f.plant.recorderRow("probe4", "2024-03-01 11:00:30", 1445.0);
        f.plant.recorderRow("probe4", "2024-03-01 12:00:00", code);
        f.plant.recorderRow("probe4", "2024-03-01 12:00:30", code);
        f.plant.recorderRow("probe4", "2024-03-01 12:01:00", 1446.5);
        addRow(f.st, probeRow("Energy", "probe4", "kWh"));
        f.st.energyPeriod = 1;
        const TableBuild b = f.build();
        ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
        EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 11:00:30|1,18", "2024-03-01 12:01:00|1,50"}));
    }
    // The Minaro and ZHQ codes as their sources give them.
    Fixture m("MINARO");
    for (const auto& [date, v] : {std::pair{"2024-03-01 10:00:00", 100.0}, std::pair{"2024-03-01 11:00:00", -2000.0},
                                  std::pair{"2024-03-01 11:00:30", 102.0}})
        m.plant.minaroRow("Meter", date, v);
    addRow(m.st, probeRow("Meter", "A", "kWh"), "Meter", "0");
    m.st.energyPeriod = 1;
    // The Minaro -2000 at 11:00 is skipped, so 11:00:30 ends the period at 102 − 100 = 2.
    EXPECT_EQ(dump(m.build().table), QStringList{"2024-03-01 11:00:30|2,00"});
    Fixture z("ZHQ");
    const QString file = z.plant.zhqFile(z.settings.source.clientPath, "dev7");
    z.plant.recRow(file, "2024-03-01", "10:00:00", 1, 100.0, 0);
    z.plant.recRow(file, "2024-03-01", "11:00:00", 1, 2.0, 3);
    z.plant.recRow(file, "2024-03-01", "11:00:30", 1, 103.0, 0);
    addRow(z.st, probeRow("Meter", "A", "kWh"), "dev7", "1");
    z.st.energyPeriod = 1;
    // The ZHQ row in state 3 is skipped even though its value 2.0 is a number, so the increment is
    // 103 − 100 = 3.
    EXPECT_EQ(dump(z.build().table), QStringList{"2024-03-01 11:00:30|3,00"});
}

TEST(TableMerge, DisjointTimesSharedNamesAndFirstStoredRow) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    f.plant.recorderRow("probe0", "2024-03-01 10:02:00", 2.0);
    f.plant.recorderRow("probe0", "2024-03-01 10:02:00", 99.0);  // same time: the first stays
    f.plant.recorderRow("probe1", "2024-03-01 10:01:00", 5.0);
    f.plant.recorderRow("probe2", "2024-03-01 10:01:00", 7.0);   // same name as probe1, later entry
    f.plant.recorderRow("probe2", "2024-03-01 10:03:00", 8.0);
    addRow(f.st, probeRow("b-Air", "probe0"));
    addRow(f.st, probeRow("a-Room", "probe1"));
    // probeRow's fourth argument is kWhite here. This row is expected to be ignored, since its
    // missing file does not fail the build.
    addRow(f.st, probeRow("Skipped", "probe6", "C", viewer::kWhite));  // not selected, file missing
    addRow(f.st, probeRow("a-Room", "probe2"));
    const TableBuild b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    // Columns come out in name order: a-Room comes before b-Air though b-Air was added first. The
    // two a-Room rows share one column.
    EXPECT_EQ(b.table.headers(), (QStringList{"Date", "a-Room", "b-Air"}));
    // At 10:01 both a-Room probes have a reading, and probe1's 5, from the row added first, is the
    // one kept. The rows are the union of all times, each with empty cells for the columns that
    // have no reading then.
    EXPECT_EQ(dump(b.table), (QStringList{"2024-03-01 10:00:00||1", "2024-03-01 10:01:00|5|",
                                          "2024-03-01 10:02:00||2", "2024-03-01 10:03:00|8|"}));
}

// A column stands for the rows written under its name: a selected probe
// without a row in the period (or an energy counter without a whole
// period) gets none, and a period without rows leaves only the date.
TEST(TableMerge, ASelectedProbeWithoutRowsInThePeriodGetsNoColumn) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    f.plant.recorderRow("probe1", "2024-03-05 10:00:00", 5.0);  // after the period
    f.plant.recorderRow("probe4", "2024-03-01 10:00:00", 100.0);  // a base, no period
    f.plant.recorderRow("probe4", "2024-03-01 10:30:00", 101.0);
    addRow(f.st, probeRow("b-Air", "probe0"));
    addRow(f.st, probeRow("a-Room", "probe1"));
    addRow(f.st, probeRow("c-Energy", "probe4", "kWh"));
    f.st.energyPeriod = 1;
    TableBuild b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    // a-Room's only row is after the period, and the energy counter has a base but no whole hour,
    // so neither has a column.
    EXPECT_EQ(b.table.headers(), (QStringList{"Date", "b-Air"}));
    EXPECT_EQ(b.table.names(), QStringList{"b-Air"});
    EXPECT_EQ(dump(b.table), QStringList{"2024-03-01 10:00:00|1"});

    { auto drawn = f.st.period.drawn(); drawn.start = at("2024-03-02 00:00:00"); f.st.period.setDrawn(drawn); }
    { auto drawn = f.st.period.drawn(); drawn.end = at("2024-03-03 00:00:00"); f.st.period.setDrawn(drawn); }
    b = f.build();
    ASSERT_EQ(b.status, TableBuild::Status::Built) << b.error.toStdString();
    // A period with no rows at all leaves only the date column and no rows.
    EXPECT_EQ(b.table.columnCount(), 1);
    EXPECT_EQ(b.table.rowCount(), 0);
}

TEST(TableMerge, OrderListSetsTheColumnOrderAndHeadersLoseThePrefix) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    f.plant.recorderRow("probe1", "2024-03-01 10:00:00", 2.0);
    addRow(f.st, probeRow("T07 Room", "probe0"));
    addRow(f.st, probeRow("S02 Freezer", "probe1"));
    f.st.plantData.orderList = "000|S01|001|S02|";
    const TableBuild b = f.build();
    // S02 is listed as 001 and T07 is not listed, so T07 gets 999 and sorts last. The headers drop
    // the prefixes.
    EXPECT_EQ(b.table.names(), (QStringList{"001-S02 Freezer", "999-T07 Room"}));
    EXPECT_EQ(b.table.headers(), (QStringList{"Date", "S02 Freezer", "T07 Room"}));
}

TEST(TableView, EmptySelectionSizeGuardModelAndWorkTable) {
    Fixture f;
    TableView view(f.st);
    QStringList messages;
    int resets = 0;
    view.settings = [&](const viewer::GraphState&) { return f.settings; };
    view.message = [&](const QString& m) { messages << m; };
    view.workDbPath = f.plant.app().path() + "/work.mdb";
    // The work database starts as a copy of the plant's data.mdb. Its owner permissions are set so
    // the view may write to the copy.
    ASSERT_TRUE(QFile::copy(f.plant.app().path() + "/data/default/data.mdb", view.workDbPath));
    QFile::setPermissions(view.workDbPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    view.resetWorkDb = [&] { ++resets; };

    // With no probes, PintaTabla still succeeds and clears the stale flag. The model shows one
    // column headed "No data", and the work database is not reset.
    ASSERT_TRUE(view.PintaTabla());
    EXPECT_FALSE(f.st.probes.tableStale());
    TableModel model(view);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.header(0), "No data");
    EXPECT_EQ(resets, 0);

    // 900,000,000 bytes is within the limit; one byte more resets the file.
    {
        QFile big(f.plant.app().path() + "/big.mdb");
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(kWorkDbLimit));
    }
    // A file exactly at kWorkDbLimit is not too large, so the reset is not called.
    EXPECT_FALSE(workDbStillTooLarge(f.plant.app().path() + "/big.mdb", [&] { ++resets; }));
    EXPECT_EQ(resets, 0);
    ASSERT_TRUE(QFile(f.plant.app().path() + "/big.mdb").resize(kWorkDbLimit + 1));
    // One byte over calls the reset. This reset leaves the file as it was, so the check still
    // reports too large.
    EXPECT_TRUE(workDbStillTooLarge(f.plant.app().path() + "/big.mdb", [&] { ++resets; }));
    EXPECT_EQ(resets, 1);
    // A reset that shrinks the file to 10 bytes makes the same check report false, so the size is
    // checked again after the reset.
    EXPECT_FALSE(workDbStillTooLarge(f.plant.app().path() + "/big.mdb",
                                     [&] { QFile(f.plant.app().path() + "/big.mdb").resize(10); }));
    view.workDbPath = f.plant.app().path() + "/big.mdb";
    ASSERT_TRUE(QFile(view.workDbPath).resize(kWorkDbLimit + 1));
    // The file stays too large, yet PintaTabla still returns true. The one message is the size
    // warning.
    EXPECT_TRUE(view.PintaTabla());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("TempData DB maximum size reached"));

    // A table with rows: the lazy model, its layout, and the work table.
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 4.5);
    f.plant.recorderRow("probe1", "2024-03-01 10:01:00", 999999.0);
    addRow(f.st, probeRow("Air", "probe0"));
    addRow(f.st, probeRow("Room", "probe1"));
    // The new rows count only after the stale flag is set. The model must be reloaded to see the
    // rebuilt table.
    f.st.probes.setTableStale(true);
    ASSERT_TRUE(view.ensureTable());
    model.reload();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.header(0), "Date");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "Room");
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), "4,5");
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), "NoLnk");
    // Air has no reading at 10:01, so that cell is empty, while Room's 999999 shows "NoLnk".
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "");
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::Alignment(Qt::AlignCenter));
    // The date column is 2100 twips wide and any other column 1400.
    EXPECT_EQ(TableModel::columnWidthTwips(0), 2100);
    EXPECT_EQ(TableModel::columnWidthTwips(3), 1400);

    db::Database work(f.plant.app().path() + "/work.mdb");
    ASSERT_TRUE(work.ok());
    QString error;
    ASSERT_TRUE(view.fillWorkTable(work, &error)) << error.toStdString();
    // Only cells with a value are written, one row each with date, column name and display text.
    // The two empty cells leave no rows.
    EXPECT_EQ(work.texts("SELECT date || '|' || resource || '|' || value FROM data ORDER BY date"),
              (QStringList{"2024-03-01 10:00:00|Air|4,5", "2024-03-01 10:01:00|Room|NoLnk"}));
}

// A rebuild in the window's slices shows the first screen at its first
// wait, the first build of all as every later one.
TEST(TableView, TheGridShowsTheFirstRowsAtTheFirstWaitOfEveryBuild) {
    Fixture f;
    // The 200 extra rows, one a minute from midnight, make sure the build has rows left to read
    // after the first screen.
    const long rows = kFirstScreenRows + 200;
    for (long i = 0; i < rows; ++i)
        f.plant.recorderRow("probe0", db::formatDate(at("2024-03-01 00:00:00").addSecs(60 * i)), double(i));
    addRow(f.st, probeRow("Air", "probe0"));
    TableView view(f.st);
    view.settings = [&](const viewer::GraphState&) { return f.settings; };
    view.workDbPath = f.plant.app().path() + "/none.mdb";
    TableModel model(view);
    // Reloading on each change lets the wait below see the grid as it stands at that moment.
    view.changed = [&] { model.reload(); };
    struct Shown {
        int rows = -1, columns = -1;
        QString header, firstCell;
    };
    std::vector<Shown> atFirstWait;
    bool first = true;
    // The slices end by rows; the clock stands still, so the quick read of
    // the first screen never waits, however busy the machine.
    const test::TestSliceClock still(test::TestSliceClock::still());
    view.pacing.sliceRows = 50;
    // The wait records the model only at its first call of a build and returns true each time.
    view.pacing.wait = [&] {
        if (first) atFirstWait.push_back({model.rowCount(), model.columnCount(), model.header(1),
                                          model.data(model.index(0, 1)).toString()});
        first = false;
        return true;
    };
    // Both passes must find the first screen, kFirstScreenRows rows, at the first wait. So a later
    // build does not differ from the first one.
    for (const char* build : {"the first build", "a later build"}) {
        SCOPED_TRACE(build);
        first = true;
        f.st.probes.setTableStale(true);
        ASSERT_TRUE(view.ensureTable());
        // `first` is still true only if the wait was never called, which would leave atFirstWait
        // without an entry for this build.
        ASSERT_FALSE(first) << "the build waited";
        EXPECT_EQ(atFirstWait.back().rows, kFirstScreenRows);
        EXPECT_EQ(atFirstWait.back().columns, 2);
        EXPECT_EQ(atFirstWait.back().header, "Air");
        EXPECT_EQ(atFirstWait.back().firstCell, "0");
        EXPECT_EQ(model.rowCount(), rows);
    }
}

// A build that cannot read its plant never leaves the last table in view
// (it may be another plant's, or another period's): the table is emptied,
// the grid shows its empty-table row, and the table stays due, so a print
// or export meets the failure again.
TEST(TableView, AMissingMinaroDatabaseOrAFailureEmptiesTheTableAndLeavesItDue) {
    Fixture f("MINARO");
    f.plant.minaroRow("Room", "2024-03-01 10:00:00", 4.5);
    addRow(f.st, probeRow("Room", "A"), "Room", "0");
    TableView view(f.st);
    QStringList messages;
    int changes = 0;
    view.settings = [&](const viewer::GraphState&) { return f.settings; };
    TableModel model(view);
    // What the grid shows while each message waits for its answer.
    QList<int> rowsUnderMessage, changesBeforeMessage;
    // The message handler reloads the model and records what the grid holds, and how many changes
    // came before, at the moment the message is shown.
    view.message = [&](const QString& m) {
        messages << m;
        model.reload();
        rowsUnderMessage << model.rowCount();
        changesBeforeMessage << changes;
    };
    view.changed = [&] { ++changes; };
    view.workDbPath = f.plant.app().path() + "/none.mdb";
    // The empty table's row: no data (a missing Minaro database), or the
    // rows could not be read (a failure).
    const auto expectEmptiedAndDue = [&](const char* header) {
        EXPECT_EQ(changes, 1);  // the grid shows the emptied table
        EXPECT_TRUE(f.st.probes.tableStale());
        EXPECT_EQ(view.table().rowCount(), 0);
        EXPECT_EQ(view.table().columnCount(), 1);
        model.reload();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.columnCount(), 1);
        EXPECT_EQ(model.header(0), header);
    };
    // The first build reads the one Room row.
    ASSERT_TRUE(view.PintaTabla());
    ASSERT_EQ(view.table().rowCount(), 1);

    // The plant's data.mdb is gone: no message, the table is emptied.
    ASSERT_TRUE(QFile::remove(f.plant.dataRoot() + "/database/12345/data.mdb"));
    f.st.probes.setTableStale(true);
    changes = 0;
    // With the plant's data.mdb gone, the build fails with no message. The table is emptied under
    // the "No data" header and the state stays stale.
    EXPECT_FALSE(view.ensureTable());
    EXPECT_TRUE(messages.isEmpty());
    expectEmptiedAndDue("No data");

    // A table the database does not hold: the message, the table is
    // emptied, and the next use tries again.
    f.plant.minaroRow("Other", "2024-03-01 10:00:00", 1.0);
    changes = 0;
    EXPECT_FALSE(view.ensureTable());
    ASSERT_EQ(messages.size(), 1);
    expectEmptiedAndDue("Not read");
    // The state is still stale, so the next call tries again and shows a second message.
    EXPECT_FALSE(view.ensureTable());
    EXPECT_EQ(messages.size(), 2);

    // Readable again: the next use builds it.
    f.plant.minaroRow("Room", "2024-03-01 10:05:00", 5.5);
    // Room's 10:00 row went with the removed file, so the rebuilt table holds only the new 10:05
    // row.
    EXPECT_TRUE(view.ensureTable());
    EXPECT_FALSE(f.st.probes.tableStale());
    EXPECT_EQ(view.table().rowCount(), 1);

    // A failure after a built table: the grid is emptied before the
    // message is shown, not after it is answered.
    ASSERT_TRUE(QFile::remove(f.plant.dataRoot() + "/database/12345/data.mdb"));
    f.plant.minaroRow("Other", "2024-03-01 10:00:00", 1.0);
    f.st.probes.setTableStale(true);
    changes = 0;
    rowsUnderMessage.clear();
    changesBeforeMessage.clear();
    EXPECT_FALSE(view.ensureTable());
    // At the moment the message is shown, the grid already has no rows and one change has been
    // signalled.
    EXPECT_EQ(rowsUnderMessage, QList<int>{0});
    EXPECT_EQ(changesBeforeMessage, QList<int>{1});
    expectEmptiedAndDue("Not read");
}

// Whether the table is current is the state's flag alone: a view over a
// state whose table is current builds nothing, a stale one builds once.
TEST(TableView, TheStateAloneSaysWhenToBuild) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 4.5);
    addRow(f.st, probeRow("Air", "probe0"));
    TableView view(f.st);
    int builds = 0;
    view.settings = [&](const viewer::GraphState&) {
        ++builds;
        return f.settings;
    };
    view.workDbPath = f.plant.app().path() + "/none.mdb";
    // With the flag cleared, ensureTable returns true but never calls settings. The view then has
    // no table and an empty one is in view.
    f.st.probes.setTableStale(false);
    EXPECT_TRUE(view.ensureTable());
    EXPECT_EQ(builds, 0);
    EXPECT_FALSE(view.hasTable());
    EXPECT_EQ(view.table().rowCount(), 0);
    f.st.probes.setTableStale(true);
    EXPECT_TRUE(view.ensureTable());
    // The first call builds and clears the flag. The second call finds the flag clear and builds
    // nothing, so settings is called once.
    EXPECT_TRUE(view.ensureTable());
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(f.st.probes.tableStale());
    EXPECT_TRUE(view.hasTable());
    EXPECT_EQ(view.table().rowCount(), 1);
}

// A failed rebuild tells the error number, a blank and the description.
TEST(TableView, AFailedRefreshShowsTheErrorNumberAndDescription) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    ASSERT_TRUE(f.writeNotADatabase("probe2"));
    struct Case {
        const char* tag;
        const char* start;  // of the message
    } cases[] = {
        {"probe5", "53 probe5.mdb: "},             // no such file
        {"../probe0", "5 Invalid probe tag "},     // a refused name
        {"probe2", "3051 "},                       // not a database
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The probe rows are cleared for each case, so each view sees only its own probe.
        test::resizeRows(f.st.probes, 0);
        addRow(f.st, probeRow("X", c.tag));
        TableView view(f.st);
        QStringList messages;
        view.settings = [&](const viewer::GraphState&) { return f.settings; };
        view.message = [&](const QString& m) { messages << m; };
        view.workDbPath = f.plant.app().path() + "/none.mdb";
        EXPECT_FALSE(view.PintaTabla());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QString::fromLatin1(c.start))) << messages[0].toStdString();
        EXPECT_GT(messages[0].size(), QString::fromLatin1(c.start).size());
    }
}

// Probe files that can't be read are told under a sentence in the user's
// language: with the error number when nothing could be read, without it
// when the other probes make the table.
TEST(TableView, UnreadableProbeFilesAreToldUnderASentenceInTheUsersLanguage) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    ASSERT_TRUE(f.writeNotADatabase("probe2"));
    // gLanguage is global context, so it is saved here and put back after the loop.
    const int saved = tarsel::ctx().gLanguage;
    const struct {
        int language;
        QString leadIn;
    } languages[] = {
        {44, "The data files of these probes could not be read:\nprobe2.mdb: "},
        {34, QString::fromUtf8("No se han podido leer los ficheros de datos de estas sondas:\nprobe2.mdb: ")},
    };
    for (const auto& l : languages) {
        tarsel::ctx().gLanguage = l.language;
        for (const bool withGoodProbe : {false, true}) {
            SCOPED_TRACE(std::to_string(l.language) + (withGoodProbe ? " with probe0" : " alone"));
            test::resizeRows(f.st.probes, 0);
            if (withGoodProbe) addRow(f.st, probeRow("Air", "probe0"));
            addRow(f.st, probeRow("X", "probe2"));
            TableView view(f.st);
            QStringList messages;
            view.settings = [&](const viewer::GraphState&) { return f.settings; };
            view.message = [&](const QString& m) { messages << m; };
            view.workDbPath = f.plant.app().path() + "/none.mdb";
            // Alone, the unreadable probe fails the build, and the message starts with "3051 "
            // before the lead-in. With probe0 the table is built and the message starts with the
            // lead-in.
            EXPECT_EQ(view.PintaTabla(), withGoodProbe);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith((withGoodProbe ? QString() : QString("3051 ")) + l.leadIn))
                << messages[0].toStdString();
        }
    }
    tarsel::ctx().gLanguage = saved;
}

// The probes that were read are on the grid while the box naming the ones
// left out waits for its answer, as the graph draws its curves under it.
TEST(TableView, TheLeftOutProbesAreToldOverTheTableOfTheOthers) {
    Fixture f;
    f.plant.recorderRow("probe0", "2024-03-01 10:00:00", 1.0);
    f.plant.recorderRow("probe0", "2024-03-01 10:05:00", 2.0);
    ASSERT_TRUE(f.writeNotADatabase("probe2"));
    addRow(f.st, probeRow("Air", "probe0"));
    addRow(f.st, probeRow("X", "probe2"));
    TableView view(f.st);
    view.settings = [&](const viewer::GraphState&) { return f.settings; };
    view.workDbPath = f.plant.app().path() + "/none.mdb";
    TableModel model(view);
    int changes = 0;
    view.changed = [&] { ++changes; };
    int rowsUnderMessage = -1, changesBeforeMessage = -1;
    QString headerUnderMessage;
    view.message = [&](const QString&) {
        model.reload();
        rowsUnderMessage = model.rowCount();
        headerUnderMessage = model.columnCount() > 1 ? model.header(1) : QString();
        changesBeforeMessage = changes;
    };
    EXPECT_TRUE(view.PintaTabla());
    // When the message is shown, the grid already holds probe0's two rows under "Air". The one
    // change signalled before it is also the only one.
    EXPECT_EQ(rowsUnderMessage, 2);
    EXPECT_EQ(headerUnderMessage, "Air");
    EXPECT_EQ(changesBeforeMessage, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(f.st.probes.tableStale());
}

TEST(TableSamples, DateTextsAreReadWithoutAZone) {
    const QByteArray t = "2024-03-31 02:30:00";
    // The text is read as a wall-clock time with no zone. Formatting it back gives the same text,
    // and sampleSeconds of the parsed QDateTime equals the parsed value.
    const auto s = viewer::parseSampleTime(t.constData(), int(t.size()));
    ASSERT_TRUE(s);
    EXPECT_EQ(db::formatDate(viewer::sampleDateTime(*s)), "2024-03-31 02:30:00");
    EXPECT_EQ(viewer::sampleSeconds(at("2024-03-31 02:30:00")), *s);
    // Each text is rejected: a day the month lacks, month 13, hour 24, a date with no time, and
    // seconds that are not digits.
    for (const char* bad : {"2024-02-30 10:00:00", "2024-13-01 10:00:00", "2024-03-01 24:00:00", "2024-03-01",
                            "2024-03-01 10:00:0x"}) {
        const QByteArray b(bad);
        EXPECT_FALSE(viewer::parseSampleTime(b.constData(), int(b.size()))) << bad;
    }
}

}  // namespace
