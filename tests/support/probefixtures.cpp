/*
 * Builds the small databases and files of each data-source mode from literal rows. config.mdb is
 * copied from the shipped template and filled inside one transaction, the Minaro and WNC databases
 * start from an empty file and get their tables made here, the ZHQ setup text is written as given,
 * and the rec table is created through SQLiteCpp. Each maker first removes any earlier file and
 * creates its folder. At the first failing step it returns an empty path or false, leaving
 * whatever it had already written.
 */
#include "support/probefixtures.h"

#include "platform/db.h"
#include "support/testenv.h"

#include <QDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <QFile>
#include <QFileInfo>
#include <set>

namespace tarsel::test {
namespace {

// Removing the old file makes each maker start from nothing instead of adding to rows a previous
// test left; false only when the folder can't be made.
bool freshFolder(const QString& file) {
    QFile::remove(file);
    return QDir().mkpath(QFileInfo(file).absolutePath());
}

// A whole number as an integer, any other text as it stands.
db::Value stored(const QString& text) {
    // "12" is stored as the integer 12 and "A3" as text, a null string as SQL NULL, and an empty
    // but non-null string stays empty text.
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (ok) return db::Value(static_cast<long long>(v));
    return text.isNull() ? db::Value() : db::Value(text);
}

}  // namespace

QString makeConfigDb(const QString& root, const QString& plant, const std::vector<ConfigRow>& rows) {
    const QString path = root + "/data/" + plant + "/config.mdb";
    if (!freshFolder(path)) return QString();
    if (!QFile::copy(buildAppDir() + "/data/default/defaultConfig.mdb", path)) return QString();
    // The owner gets read and write on the copy whatever mode the template had, so the inserts
    // below can write to it.
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    db::Database d(path);
    if (!d.ok()) return QString();
    // The rows become permanent only through the commit at the end, which is reached only after
    // every insert succeeded.
    db::Transaction t(d);
    for (const ConfigRow& r : rows) {
        bool ok = true;
        switch (r.table) {
        case ConfigRow::Analog:
            ok = d.run("INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo) VALUES (?, ?, ?, ?, ?)",
                       {r.fecha, stored(r.number), r.name, r.type, r.active});
            break;
        case ConfigRow::Digital:
            ok = d.run("INSERT INTO config_net0_D (fecha, NumSonda, Nombre, tipo, Activo) VALUES (?, ?, ?, ?, ?)",
                       {r.fecha, stored(r.number), r.name, r.type, r.active});
            break;
        case ConfigRow::Device:
            ok = d.run("INSERT INTO config_net1_A (fecha, direccion, numSonda, Nombre, tipo, Activo) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {r.fecha, stored(r.address), stored(r.number), r.name, r.type, r.active});
            break;
        }
        if (!ok) return QString();
    }
    return t.commit() ? path : QString();
}

QString makeMinaroDb(const QString& root, const QString& plant, const std::vector<MinaroResource>& rows,
                     const QStringList& missingTables) {
    const QString path = root + "/database/" + plant + "/data.mdb";
    if (!freshFolder(path)) return QString();
    QFile(path).open(QIODevice::WriteOnly);  // an empty file is an empty database
    db::Database d(path);
    if (!d.ok()) return QString();
    if (!d.exec("CREATE TABLE NETWORK (Networkid TEXT, \"FROM\" TEXT, devicename TEXT, resourcename TEXT, "
                "resourcecoordinates TEXT, Type TEXT, measurementunit TEXT)"))
        return QString();
    std::set<QString> tables;
    for (const MinaroResource& r : rows) {
        if (!d.run("INSERT INTO NETWORK VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {r.networkId, r.from, r.device, r.resource, r.coordinates, r.type, r.unit}))
            return QString();
        // A resource with no coordinates, or with coordinates listed as missing, gets no sample
        // table; the set makes repeated coordinates one table.
        if (!r.coordinates.isEmpty() && !missingTables.contains(r.coordinates)) tables.insert(r.coordinates);
    }
    for (const QString& t : tables) {
        QString q = t;
        // Each double quote inside the name is doubled so the name stays one quoted identifier:
        // a"b is written as "a""b".
        q.replace("\"", "\"\"");
        if (!d.exec("CREATE TABLE IF NOT EXISTS \"" + q + "\" (dtedate TEXT, value REAL)")) return QString();
    }
    return path;
}

QString makeWncSetup(const QString& pathZhq, const QString& plant, const std::vector<WncDevice>& rows) {
    const QString path = pathZhq + "/" + plant + "/mdb/setup.mdb";
    if (!freshFolder(path)) return QString();
    QFile(path).open(QIODevice::WriteOnly);
    db::Database d(path);
    if (!d.ok()) return QString();
    if (!d.exec("CREATE TABLE Device (TicEvent INTEGER, name TEXT, Probes INTEGER, family, address, UM INTEGER)"))
        return QString();
    for (const WncDevice& r : rows)
        if (!d.run("INSERT INTO Device VALUES (?, ?, ?, ?, ?, ?)",
                   {static_cast<long long>(r.tic), r.name, r.probes, stored(r.family), stored(r.address), r.um}))
            return QString();
    return path;
}

QString makeZhqSetup(const QString& clientPath, const QString& plant, const QByteArray& text) {
    const QString path = clientPath + "/CLIENT/" + plant + "/setup.zqt";
    if (!freshFolder(path)) return QString();
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) return QString();
    return path;
}

bool makeOneProbePlant(const QString& root, const QString& plant) {
    // The row is table Analog, fecha 2024-01-01 00:00:00, name AIR, number 0, type C.
    if (makeConfigDb(root, plant, {{ConfigRow::Analog, "2024-01-01 00:00:00", "AIR", "0", "C"}}).isEmpty())
        return false;
    const QString file = root + "/data/" + plant + "/probe0.mdb";
    QFile::remove(file);
    if (!QFile::copy(buildAppDir() + "/data/default/defaultprobe.mdb", file)) return false;
    // The copied probe file gets owner read and write, as config.mdb does.
    return QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool makeRecDb(const QString& path) {
    if (!freshFolder(path)) return false;
    try {
        // OPEN_CREATE makes the file when it is absent; a SQLite error is thrown here or by exec
        // and becomes false.
        SQLite::Database d(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        d.exec("CREATE TABLE rec (date TEXT, hour TEXT, analog1 REAL, state1 INTEGER, analog2 REAL, state2 INTEGER, "
               "analog3 REAL, state3 INTEGER, analog4 REAL, state4 INTEGER)");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace tarsel::test
