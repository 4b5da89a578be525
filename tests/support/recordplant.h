#pragma once
// A plant folder for the record viewer tests: a temporary application
// folder with its language files, a data root, and plant "P1" with
// alarms.mdb, system.mdb and config.mdb copied from the templates; rows are
// added with bound statements.
#include "support/testenv.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace tarsel::test {

class RecordPlant {
public:
    RecordPlant();
    ~RecordPlant();
    QString dataRoot() const;
    QString folder() const;  // <data root>/data/P1
    QString file(const QString& name) const { return folder() + "/" + name; }
    TempAppDir& app() { return *app_; }

    // alarms.mdb: date "yyyy-MM-dd HH:mm:ss".
    void alarm(const QString& date, const QString& resource, const QVariant& code, const QVariant& beginEnd,
               qint64 pf, const QString& device = "TARSEL1000");
    // system.mdb
    void event(const QString& date, const QVariant& value, qint64 pf);
    // config.mdb: one analog probe row / digital input / Network1 probe and device.
    void probe(const QString& fecha, int number, const QVariant& name, bool active = true, qint64 pf = 0,
               const QString& tipo = "1");
    void input(const QString& fecha, int number, const QString& name, bool active = true);
    void netProbe(const QString& fecha, int address, int number, const QString& name);
    void netDevice(const QString& fecha, int address, const QString& name, bool active);

    // Runs one bound statement on a database file of the plant.
    void exec(const QString& file, const char* sql, const QVariantList& values);

private:
    std::unique_ptr<TempAppDir> app_;
};

}  // namespace tarsel::test
