#pragma once
// Small plants for the probe-list tests, one per data-source mode, built
// from literals: a recorder's config.mdb (from the shipped template), a
// Minaro site's data.mdb, a WNC site's setup.mdb and a ZHQ client's
// setup.zqt, each at the path its product keeps it.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tarsel::test {

// One row of a configuration table. `number` and `address` are stored as
// written: a text that reads as a whole number is stored as an integer.
struct ConfigRow {
    enum Table { Analog, Digital, Device } table = Analog;
    ConfigRow() = default;
    // A row written as {table, fecha, name, number, type}, the activity and
    // a device's address when given.
    ConfigRow(Table table, QString fecha, QString name = {}, QString number = {}, QString type = {},
              bool active = true, QString address = {})
        : table(table), fecha(std::move(fecha)), name(std::move(name)), number(std::move(number)),
          type(std::move(type)), active(active), address(std::move(address)) {}
    QString fecha;  // "yyyy-MM-dd HH:mm:ss"
    QString name;
    QString number;
    QString type;
    bool active = true;
    QString address;  // device rows
};
// <root>/data/<plant>/config.mdb made from the template with `rows`.
// Returns its path ("" on failure).
QString makeConfigDb(const QString& root, const QString& plant, const std::vector<ConfigRow>& rows);

// One row of a Minaro site's NETWORK table.
struct MinaroResource {
    QString from;  // "yyyy-MM-dd HH:mm:ss"
    QString networkId;
    QString device, resource, coordinates, type, unit;
};
// <root>/database/<plant>/data.mdb with table NETWORK holding `rows` and
// one sample table (dtedate, value) per distinct coordinates text, unless
// it is listed in `missingTables`.
QString makeMinaroDb(const QString& root, const QString& plant, const std::vector<MinaroResource>& rows,
                     const QStringList& missingTables = {});

// One record of a WNC site's Device table.
struct WncDevice {
    qint64 tic = 1;
    QString name;
    int probes = 1;
    QString family, address;
    int um = 0;
};
// <pathZhq>/<plant>/mdb/setup.mdb with table Device holding `rows`.
QString makeWncSetup(const QString& pathZhq, const QString& plant, const std::vector<WncDevice>& rows);

// <clientPath>/CLIENT/<plant>/setup.zqt with `text` as its content.
QString makeZhqSetup(const QString& clientPath, const QString& plant, const QByteArray& text);

// A recorder plant as a first download leaves it: config.mdb listing one
// analog probe "AIR" (probe0, unit C) since 2024-01-01, and probe0.mdb from
// the template without rows. The load selects such a single probe at once,
// so a window test that opens the plant needs its data file. Returns false
// on failure.
bool makeOneProbePlant(const QString& root, const QString& plant);

// An empty sample database of a ZHQ/WNC device: table rec (date, hour,
// analog1..4, state1..4) at `path`.
bool makeRecDb(const QString& path);

}  // namespace tarsel::test
