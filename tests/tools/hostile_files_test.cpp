// One bad probe file among good ones: every view command draws, prints,
// exports or counts the others, names the bad file with what is wrong with
// it, and exits non-zero because it left something out.
#include "platform/db.h"
#include "support/demoplant.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// Replaces the whole file with the given bytes; a failed open fails the calling test here.
void overwrite(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Gives an empty array when the file cannot be opened, so a missing file reads as no bytes.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One way to spoil probe1's file: `fault` is the text stderr must contain for it, and `make`
// spoils the file in place.
struct Hostile {
    const char* name;
    const char* fault;  // what the message says about the file
    std::function<void(const QString& file)> make;
};

const Hostile kHostile[] = {
    {"not a database", "not a database",
     [](const QString& f) { overwrite(f, QByteArray(8192, 'x')); }},
    {"truncated", "damaged",
     [](const QString& f) { overwrite(f, readAll(f).left(3 * 4096)); }},
    {"damaged page", "damaged",
     [](const QString& f) {
         QByteArray b = readAll(f);
         // From the third 4096-byte block on, overwrites 64 bytes just inside each block with
         // 0xFF, leaving the last block whole; a 20480-byte file has its blocks at 8192 and 12288
         // spoiled.
         for (qsizetype i = 2 * 4096; i < b.size() - 4096; i += 4096) b.replace(i + 8, 64, QByteArray(64, '\xff'));
         overwrite(f, b);
     }},
    {"wrong columns", "no column date",
     [](const QString& f) {
         // The recorder's file with its date column renamed.
         db::Database d(f, db::Database::ReadWrite);
         // The file still opens, but its data table no longer has the date column a view reads.
         ASSERT_TRUE(d.run("ALTER TABLE data RENAME COLUMN date TO stamp"));
     }},
};

TEST(HostileProbeFiles, EveryViewShowsTheOthersAndNamesTheBadFile) {
    for (const Hostile& h : kHostile) {
        SCOPED_TRACE(h.name);
        // A fresh demo plant for each fault, so one spoiled file never carries into the next case.
        test::DemoPlant plant;
        ASSERT_TRUE(plant.ok()) << plant.output().toStdString();
        h.make(plant.file("probe1"));
        QTemporaryDir out;
        const QStringList common{"--data", plant.dataRoot(), "--from", "2026/03/09 00:00", "--to", "2026/03/10 12:00",
                                 "--select", "probe0,probe1,probe2"};
        const QString csv = out.filePath("t.csv"), pdf = out.filePath("g.pdf"), bmp = out.filePath("g.bmp"),
                      png = out.filePath("g.png");
        // Each view writes its output next to the spoiled probe; stats writes no file, so its
        // `file` is empty.
        const struct {
            const char* view;
            QStringList args;
            QString file;  // what it writes, with the good probes
        } views[] = {
            {"graph", QStringList{"graph", plant.plant()} + common + QStringList{"--png", png}, png},
            {"table-csv", QStringList{"table-csv", plant.plant()} + common + QStringList{"--out", csv}, csv},
            {"stats", QStringList{"stats", plant.plant()} + common, QString()},
            {"print graph", QStringList{"print", "graph", plant.plant()} + common + QStringList{"--pdf", pdf}, pdf},
            {"export-bmp",
             QStringList{"export-bmp", plant.plant()} + common + QStringList{"--work-area", "28800x16200", "--out", bmp},
             bmp},
        };
        for (const auto& v : views) {
            SCOPED_TRACE(v.view);
            QString stdOut, stdErr;
            const int rc = test::runTarselctlCapturing(plant.app().path(), v.args, &stdOut, &stdErr);
            EXPECT_NE(rc, 0) << stdOut.toStdString() << stdErr.toStdString();
            EXPECT_TRUE(stdErr.contains("probe1.mdb: ") && stdErr.contains(h.fault)) << stdErr.toStdString();
            // The bad file is named exactly once across a whole run, not once per read.
            EXPECT_EQ(stdErr.count("probe1.mdb"), 1) << stdErr.toStdString() << "|";
            if (!v.file.isEmpty()) {
                // Output is still written from the good probes despite the non-zero exit.
                EXPECT_GT(QFileInfo(v.file).size(), 0);
            }
            if (QString(v.view) == "graph") {
                // probe2 comes after the bad probe1 in the selection, so rows for it show the
                // graph went on past the failure.
                EXPECT_TRUE(stdOut.contains(QRegularExpression("probe probe2 rows=[1-9]"))) << stdOut.toStdString();
            }
            if (QString(v.view) == "table-csv") {
                // The good probes have their values in the file.
                const QList<QByteArray> lines = readAll(csv).split('\n');
                ASSERT_GT(lines.size(), 10);
                EXPECT_GE(lines[5].count(';') + lines[5].count(','), 3) << lines[5].toStdString();
            }
            // Removed so the next view, or the next fault, starts with no stale output.
            QFile::remove(v.file);
        }
    }
}

}  // namespace
