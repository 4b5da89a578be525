/*
 * Writes the stretch plant into a data root. config.mdb comes first from makeConfigDb, then the
 * system, probe and digit files are copied from the application folder's templates and filled with
 * one transaction each. The event, air and door rows are the ones the header lays out, and
 * stretchDoorRows slices the same door times for each range button. The first failing step returns
 * false, and later files are not made.
 */
#include "support/stretchplant.h"

#include "support/probefixtures.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <SQLiteCpp/SQLiteCpp.h>

namespace tarsel::test {
namespace {

bool fromTemplate(const QString& appPath, const QString& name, const QString& file) {
    // An existing file is kept as it stands and not copied over, so its rows stay and new rows are
    // added to it.
    if (QFile::exists(file)) return true;
    // The copy is given owner read and write, so the insert that follows can write rows into it.
    return QFile::copy(appPath + "/data/default/" + name, file) &&
           QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Rows (date, value, PF) into table data of `file`; a PF of -1 leaves the
// column's default, as the decoder does for a digital input.
struct Row {
    // Stored as given, in "yyyy-MM-dd HH:mm:ss" form.
    QString date;
    // Kept as a variant so that insert can bind text, an integer or a real.
    QVariant value;
    // A negative value leaves the PF column out of the insert.
    qint64 pf;
};
// All rows go into one transaction. A failing statement throws, the uncommitted transaction rolls
// back when it is destroyed, and false is returned.
bool insert(const QString& file, const std::vector<Row>& rows) {
    try {
        SQLite::Database d(file.toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Transaction t(d);
        for (const Row& r : rows) {
            // With a negative pf the PF column is left out, so the table's default fills it, as it
            // does for the door rows.
            SQLite::Statement st(d, r.pf < 0 ? "INSERT INTO data (date, value) VALUES (?, ?)"
                                             : "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)");
            st.bind(1, r.date.toStdString());
            // The bind follows the variant's type: text for events such as "001|Power", an integer
            // for door states, and a real for the rest, which covers the air samples.
            if (r.value.typeId() == QMetaType::QString) st.bind(2, r.value.toString().toStdString());
            else if (r.value.typeId() == QMetaType::Int) st.bind(2, r.value.toInt());
            else st.bind(2, r.value.toDouble());
            if (r.pf >= 0) st.bind(3, static_cast<int64_t>(r.pf));
            st.exec();
        }
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Samples every 30 minutes from `from` to `to` on 2024-03-04, keys from `pf`.
void samples(std::vector<Row>& out, const QString& from, const QString& to, qint64 pf, double value) {
    // t steps by 1800 s and the end time is included: 08:00 to 12:00 from pf 102 and value 2 gives
    // 9 rows, PF 102..110 and values 2..10.
    for (QTime t = QTime::fromString(from, "HH:mm"); t <= QTime::fromString(to, "HH:mm"); t = t.addSecs(1800))
        out.push_back({"2024-03-04 " + t.toString("HH:mm:ss"), value++, pf++});
}

// The door's times; their indices match the state array below and the slices in stretchDoorRows.
const QStringList kDoor{"07:30", "09:30", "11:30", "12:30", "13:30", "14:30", "15:30"};

}  // namespace

bool makeStretchPlant(const QString& appPath, const QString& root, const QString& plant) {
    using R = ConfigRow;
    // An empty path from makeConfigDb means config.mdb was not made.
    if (makeConfigDb(root, plant,
                     {{R::Analog, "2024-01-01 00:00:00", "AIR", "0", "C"},
                      {R::Digital, "2024-01-01 00:00:00", "DOOR", "0", "D"}})
            .isEmpty())
        return false;
    const QString folder = root + "/data/" + plant;
    const QString system = folder + "/system.mdb", probe = folder + "/probe0.mdb", door = folder + "/digit0.mdb";
    if (!fromTemplate(appPath, "defaultSystem.mdb", system) || !fromTemplate(appPath, "defaultprobe.mdb", probe) ||
        !fromTemplate(appPath, "defaultDigit.mdb", door))
        return false;
    // Events are listed in PF order, while their times run back at PF 50, 200 and 300: these are
    // the clock breaks the plant shows.
    const std::vector<Row> events{
        {"2024-03-03 10:00:00", "001|Power", 10},  {"2024-03-03 12:00:00", "002|Setup", 20},
        {"2024-03-03 11:00:00", "003|Clock", 50},  {"2024-03-03 13:00:00", "001|Power", 60},
        {"2024-03-04 08:00:00", "001|Power", 101}, {"2024-03-04 11:00:00", "002|Setup", 150},
        {"2024-03-04 10:00:00", "003|Clock", 200}, {"2024-03-04 13:45:00", "002|Setup", 250},
        {"2024-03-04 13:00:00", "003|Clock", 300}, {"2024-03-04 14:30:00", "002|Setup", 350}};
    std::vector<Row> air;
    samples(air, "08:00", "12:00", 102, 2);
    samples(air, "10:00", "14:00", 201, 4);
    samples(air, "13:00", "15:00", 301, 6);
    std::vector<Row> doorRows;
    // One state per kDoor time, in the same order; PF -1 keeps the column default.
    const int state[] = {1, 0, 1, 0, 1, 1, 0};
    for (int i = 0; i < kDoor.size(); ++i) doorRows.push_back({"2024-03-04 " + kDoor[i] + ":00", state[i], -1});
    return insert(system, events) && insert(probe, air) && insert(door, doorRows);
}

// Slices by index: button 1 gives 07:30, 09:30 and 11:30; button 2 gives 11:30 to 13:30; button 3
// gives 13:30 and 14:30; any other value gives all seven.
QStringList stretchDoorRows(int button) {
    switch (button) {
    case 1: return kDoor.mid(0, 3);
    case 2: return kDoor.mid(2, 3);
    case 3: return kDoor.mid(4, 2);
    default: return kDoor;
    }
}

}  // namespace tarsel::test
