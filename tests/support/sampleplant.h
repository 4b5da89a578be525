#pragma once
// A plant for the table, graph and statistics tests: a temporary
// application folder, a data root with plant "12345", probe databases
// copied from the templates, and the supervision products' files (Minaro
// data.mdb, ZHQ/WNC device databases) made with their tables. Rows are
// added with bound statements.
#include "support/testenv.h"
#include "viewer/graphstate.h"
#include "viewer/samples.h"

#include <QString>
#include <QVariant>
#include <memory>

namespace tarsel::test {

class SamplePlant {
public:
    explicit SamplePlant(const QString& plant = QStringLiteral("12345"));
    ~SamplePlant();
    QString dataRoot() const { return root_; }
    QString plant() const { return plant_; }
    QString folder() const;  // <data root>/data/<plant>
    TempAppDir& app() { return *app_; }

    // <tag>.mdb from its template (probe, digit or device), with rows
    // (date "yyyy-MM-dd HH:mm:ss", value, PF).
    void recorderRow(const QString& tag, const QString& date, const QVariant& value, qint64 pf = 0);
    // Minaro: <data root>/database/<plant>/data.mdb, table `table`.
    void minaroRow(const QString& table, const QString& date, const QVariant& value);
    // ZHQ (<root>/CLIENT/<plant>/MDB/<db>.mdb) or WNC (<root>/<plant>/MDB/<db>.mdb):
    // table rec with date, hour, analog1..4, state1..4.
    void recRow(const QString& path, const QString& date, const QString& hour, int n, const QVariant& analog,
                const QVariant& state);
    QString zhqFile(const QString& clientRoot, const QString& db) const;
    QString wncFile(const QString& zhqRoot, const QString& db) const;

    // Sample settings for this plant in `mode`.
    viewer::SampleSettings settings(const QString& mode = QStringLiteral("TS1000")) const;

    static void exec(const QString& file, const QString& sql, const QVariantList& values = {});

private:
    std::unique_ptr<TempAppDir> app_;
    QString root_, plant_;
};

// A selected probe row.
viewer::ProbeRow probeRow(const QString& caption, const QString& tag, const QString& unit = QStringLiteral("C"),
                          quint32 colour = 0xFF);
// Adds `row` to the state (selector order), with its supervision source.
void addRow(viewer::GraphState& st, viewer::ProbeRow row, const QString& source = {},
            const QString& column = {});

}  // namespace tarsel::test
