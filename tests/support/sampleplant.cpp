/*
 * Builds plant databases at the paths each data source reads: recorder databases copied from
 * templates, Minaro's data.mdb, and ZHQ/WNC rec tables. Every row helper goes through the static
 * exec(), which creates a missing file and its folder and binds each value by its type. settings()
 * points a SampleSettings at the same root and plant. probeRow() and addRow() fill the graph
 * state's probe list, so a test can build both the stored data and its selection here.
 */
#include "support/sampleplant.h"

#include "platform/db.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SQLiteCpp/SQLiteCpp.h>
#include <stdexcept>

namespace tarsel::test {

SamplePlant::SamplePlant(const QString& plant) : app_(std::make_unique<TempAppDir>()), plant_(plant) {
    // root_ is set in the body, before folder() reads it for the mkpath.
    root_ = app_->path() + "/dataroot";
    QDir().mkpath(folder());
}

SamplePlant::~SamplePlant() = default;

QString SamplePlant::folder() const { return root_ + "/data/" + plant_; }

void SamplePlant::exec(const QString& file, const QString& sql, const QVariantList& values) {
    // OPEN_CREATE makes a missing database file but not its folder, hence the mkpath first.
    QDir().mkpath(QFileInfo(file).path());
    SQLite::Database d(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Statement st(d, sql.toStdString());
    int i = 1;
    for (const QVariant& v : values) {
        // Invalid or null binds NULL, a string binds text, double or float binds a real, and
        // anything else, bool included, binds a 64-bit integer (true binds 1).
        if (!v.isValid() || v.isNull()) st.bind(i);
        else if (v.typeId() == QMetaType::QString) st.bind(i, v.toString().toStdString());
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) st.bind(i, v.toDouble());
        else st.bind(i, static_cast<int64_t>(v.toLongLong()));
        ++i;
    }
    st.exec();
}

void SamplePlant::recorderRow(const QString& tag, const QString& date, const QVariant& value, qint64 pf) {
    const QString file = folder() + "/" + tag + ".mdb";
    if (!QFileInfo::exists(file)) {
        // The template follows the tag's prefix: "digit" gives defaultDigit, "device" gives
        // defaultdevice, anything else defaultprobe; e.g. "digit3" copies defaultDigit.mdb to
        // digit3.mdb. The copy is made only when the file is absent, so later rows append to it.
        const QString kind = tag.startsWith("digit") ? "defaultDigit" : tag.startsWith("device") ? "defaultdevice"
                                                                                                  : "defaultprobe";
        if (!QFile::copy(app_->path() + "/data/default/" + kind + ".mdb", file))
            throw std::runtime_error("no template for " + tag.toStdString());
        // Owner read and write are set so exec() can open the copy for writing, whatever mode the
        // template has.
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    exec(file, "INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {date, value, pf});
}

void SamplePlant::minaroRow(const QString& table, const QString& date, const QVariant& value) {
    const QString file = root_ + "/database/" + plant_ + "/data.mdb";
    QString quoted = table;
    // Doubling embedded quotes keeps the name a single quoted identifier: a"b becomes "a""b".
    quoted.replace("\"", "\"\"");
    // The table is created on first use, so the first row works on a new file and later rows on
    // the existing one.
    exec(file, QString("CREATE TABLE IF NOT EXISTS \"%1\" (dteDate TEXT, VALUE REAL)").arg(quoted));
    exec(file, QString("INSERT INTO \"%1\" (dteDate, VALUE) VALUES (?, ?)").arg(quoted), {date, value});
}

void SamplePlant::recRow(const QString& path, const QString& date, const QString& hour, int n,
                         const QVariant& analog, const QVariant& state) {
    exec(path,
         "CREATE TABLE IF NOT EXISTS rec (date TEXT, hour TEXT, analog1 REAL, state1 INTEGER, analog2 REAL, "
         "state2 INTEGER, analog3 REAL, state3 INTEGER, analog4 REAL, state4 INTEGER)");
    // n picks the column pair analogN/stateN; only 1 to 4 exist, so any other n names a missing
    // column and the statement cannot be prepared.
    exec(path, QString("INSERT INTO rec (date, hour, analog%1, state%1) VALUES (?, ?, ?, ?)").arg(n),
         {date, hour, analog, state});
}

QString SamplePlant::zhqFile(const QString& clientRoot, const QString& db) const {
    return clientRoot + "/CLIENT/" + plant_ + "/MDB/" + db + ".mdb";
}

QString SamplePlant::wncFile(const QString& zhqRoot, const QString& db) const {
    return zhqRoot + "/" + plant_ + "/MDB/" + db + ".mdb";
}

viewer::SampleSettings SamplePlant::settings(const QString& mode) const {
    viewer::SampleSettings s;
    s.source = viewer::dataSourceOf(mode);
    s.dataPath = root_;
    s.plantId = plant_;
    // The client path is the "zhq" folder and pathZhq the "wnc" folder, both under the application
    // folder.
    s.clientPath = app_->path() + "/zhq";
    s.pathZhq = app_->path() + "/wnc";
    return s;
}

viewer::ProbeRow probeRow(const QString& caption, const QString& tag, const QString& unit, quint32 colour) {
    viewer::ProbeRow r;
    r.caption = caption;
    r.tag = tag;
    r.unit = unit;
    r.colour = colour;
    return r;
}

void addRow(viewer::GraphState& st, viewer::ProbeRow row, const QString& source, const QString& column) {
    row.source = source;
    row.column = column;
    // Setting the count to the new size after each append keeps the two equal; e.g. a third row
    // gives count 3.
    st.probes.append(row);
    st.probes.setCount(int(st.probes.size()));
}

}  // namespace tarsel::test
