// Golden bytes of Alarms.csv and Legal.csv.
#include "records/alarmlist.h"
#include "records/audittrail.h"
#include "support/recordplant.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::records;

namespace {

// A file that cannot be opened yields a marker rather than empty bytes, so the comparison fails
// with a visible value.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Separators unlike the ones the expected text would otherwise share: dates get dots and fields
// end with ';', so each separator's effect shows in the bytes.
viewcsv::Separators dots() {
    viewcsv::Separators s;
    s.list = ";";
    s.decimal = ",";
    s.date = QLatin1Char('.');
    s.time = QLatin1Char(':');
    return s;
}

// The golden text shows the rules: every line, header included, ends with the list separator and
// CRLF; a ';' inside a value becomes a comma; a text starting with '=' gets a leading quote.
TEST(RecordExport, AlarmsCsvGoldenBytes) {
    test::RecordPlant plant;
    QList<AlarmRow> rows;
    AlarmRow a;
    a.date = "2024-03-01 08:00:00";
    a.device = "TARSEL1000";
    a.resource = "Air;Room";
    a.alarmCode = 2;
    a.alarmText = "=High";
    a.beginEnd = "Begin";
    rows << a;
    AlarmRow b;  // null fields give empty fields
    b.date = "2024-03-01 09:30:15";
    b.alarmText = "Code: 77";
    rows << b;
    const QString path = plant.app().path() + "/Alarms.csv";
    ASSERT_TRUE(writeAlarmsCsv(path, rows, {"Date", "Device", "Resource", "Alarm", "Begin/End"}, dots()));
    // Row b's unset device, resource and begin/end come out as empty fields between the
    // separators.
    EXPECT_EQ(readAll(path), QByteArray("Date;Device;Resource;Alarm;Begin/End;\r\n"
                                        "2024.03.01 08:00:00;TARSEL1000;Air,Room;'=High;Begin;\r\n"
                                        "2024.03.01 09:30:15;;;Code: 77;;\r\n"));
}

// The recorder pads its names with blanks to their fixed length: the file
// keeps none of them, as the table export's captions keep none.
TEST(RecordExport, AlarmsCsvDropsTheRecordersPadding) {
    test::RecordPlant plant;
    AlarmRow a;
    a.date = "2024-03-01 08:00:00";
    a.device = "TARSEL1000  ";
    a.resource = "FREEZER   ";
    a.alarmText = "High";
    a.beginEnd = "Begin";
    const QString path = plant.app().path() + "/Alarms.csv";
    // The trailing blanks of device and resource are gone in the expected row.
    ASSERT_TRUE(writeAlarmsCsv(path, {a}, {"Date", "Device", "Resource", "Alarm", "Begin/End"}, dots()));
    EXPECT_EQ(readAll(path), QByteArray("Date;Device;Resource;Alarm;Begin/End;\r\n"
                                        "2024.03.01 08:00:00;TARSEL1000;FREEZER;High;Begin;\r\n"));
}

TEST(RecordExport, LegalCsvGoldenBytes) {
    test::RecordPlant plant;
    // Key "1" gives the power text and any other key the clock text, enough for the two event
    // types written here.
    const TextLookup text = [](const QString&, const QString& k) {
        return k == "1" ? QStringLiteral("Power on") : QStringLiteral("Clock change");
    };
    QList<AuditRow> rows;
    rows << eventRow("2024-03-01 08:00:00", "001|Power", 1200345, text);
    rows << eventRow("2024-03-02 10:00:00", "002|2024/03/02 10:05:00", 1200400, text);
    // Built field by field as a rename row would be, with a line break inside its old value, which
    // the file shows as a single blank.
    AuditRow rename{"2024/03/03 07:00:00", "003", "Probe 1 name", "Air\r\nold", "", 1200500, false};
    rows << rename;
    const QString path = plant.app().path() + "/Legal.csv";
    ASSERT_TRUE(writeLegalCsv(path, rows, {"Date", "Type", "Description", "Old value", "New value"}, dots()));
    // Each row gets its PF as a sixth field although the header names five, and a 002 row's old
    // value is its own date.
    EXPECT_EQ(readAll(path),
              QByteArray("Date;Type;Description;Old value;New value;\r\n"
                         "2024.03.01 08:00:00;001;Power on;--;--;1200345;\r\n"
                         "2024.03.02 10:00:00;002;Clock change;2024/03/02 10:00:00;2024/03/02 10:05:00;1200400;\r\n"
                         "2024.03.03 07:00:00;003;Probe 1 name;Air old;;1200500;\r\n"));
}

}  // namespace
