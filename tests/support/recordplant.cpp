/*
 * Builds plant P1 inside a temporary application folder. The constructor copies three database
 * templates into the plant folder and points the shared application context at that folder. Each
 * row helper then runs one INSERT through exec(), which binds its values in order. The ini cache
 * is cleared on both construction and destruction, so cached settings do not carry over between
 * tests. A failed copy is recorded as a test failure; a failed open or prepare also ends exec()
 * before anything is bound.
 */
#include "support/recordplant.h"

#include "platform/db.h"
#include "platform/ini.h"
#include "shell/context.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tarsel::test {

RecordPlant::RecordPlant() : app_(std::make_unique<TempAppDir>()) {
    QDir().mkpath(folder());
    const QString templates = app_->path() + "/data/default/";
    // The templates come from the temporary folder's data/default; each failed copy names its
    // source file in the message.
    for (const auto& [from, to] : {std::pair{"defaultAlarms.mdb", "alarms.mdb"},
                                   std::pair{"defaultSystem.mdb", "system.mdb"},
                                   std::pair{"defaultConfig.mdb", "config.mdb"}})
        EXPECT_TRUE(QFile::copy(templates + from, file(to))) << from;
    ini::clearCache();
    AppContext& c = ctx();
    c.gDataPath = dataRoot();
    c.gPlantId = "P1";
    c.gLanguage = 44;
    c.gSepList = ";";
    c.gSepDec = ",";
}

RecordPlant::~RecordPlant() { ini::clearCache(); }

QString RecordPlant::dataRoot() const { return app_->path() + "/root"; }
QString RecordPlant::folder() const { return dataRoot() + "/data/P1"; }

void RecordPlant::exec(const QString& name, const char* sql, const QVariantList& values) {
    db::Database d(file(name), db::Database::ReadWrite);
    // ASSERT_* returns from exec() on failure, so a database that did not open is never prepared
    // or written.
    ASSERT_TRUE(d.ok()) << d.error().toStdString();
    SQLite::Statement* st = d.prepare(sql);
    ASSERT_NE(st, nullptr) << d.error().toStdString();
    // Parameters are numbered from 1 in the order of `values`: a null QVariant binds NULL, a
    // string binds text, and any other value goes through toLongLong() as an integer.
    int i = 1;
    for (const QVariant& v : values) {
        if (v.isNull()) db::Value().bind(*st, i);
        else if (v.typeId() == QMetaType::QString) db::Value(v.toString()).bind(*st, i);
        else db::Value(v.toLongLong()).bind(*st, i);
        ++i;
    }
    st->exec();
}

void RecordPlant::alarm(const QString& date, const QString& resource, const QVariant& code,
                        const QVariant& beginEnd, qint64 pf, const QString& device) {
    exec("alarms.mdb", "INSERT INTO data (date, device, resource, alarmcode, BeginEnd, PF) VALUES (?,?,?,?,?,?)",
         {date, device, resource, code, beginEnd, pf});
}

void RecordPlant::event(const QString& date, const QVariant& value, qint64 pf) {
    exec("system.mdb", "INSERT INTO data (date, value, PF) VALUES (?,?,?)", {date, value, pf});
}

void RecordPlant::probe(const QString& fecha, int number, const QVariant& name, bool active, qint64 pf,
                        const QString& tipo) {
    // `active` is stored as 1 or 0; `name` is a QVariant so a test can store NULL as the probe
    // name.
    exec("config.mdb", "INSERT INTO config_net0_A (fecha, NumSonda, Nombre, tipo, Activo, PF) VALUES (?,?,?,?,?,?)",
         {fecha, number, name, tipo, active ? 1 : 0, pf});
}

void RecordPlant::input(const QString& fecha, int number, const QString& name, bool active) {
    // Digital inputs always get tipo "D" and have no PF column.
    exec("config.mdb", "INSERT INTO config_net0_D (fecha, NumSonda, Nombre, tipo, Activo) VALUES (?,?,?,?,?)",
         {fecha, number, name, QString("D"), active ? 1 : 0});
}

void RecordPlant::netProbe(const QString& fecha, int address, int number, const QString& name) {
    // Network probes are always stored active, with tipo "1".
    exec("config.mdb",
         "INSERT INTO config_net1_A (fecha, direccion, numSonda, Nombre, tipo, Activo) VALUES (?,?,?,?,?,?)",
         {fecha, address, number, name, QString("1"), 1});
}

void RecordPlant::netDevice(const QString& fecha, int address, const QString& name, bool active) {
    exec("config.mdb", "INSERT INTO config_net1 (fecha, direccion, Nombre, tipo, Activo) VALUES (?,?,?,?,?)",
         {fecha, address, name, QString("X"), active ? 1 : 0});
}

}  // namespace tarsel::test
