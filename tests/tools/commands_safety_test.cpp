// tarselctl on bad requests: a plant that does not exist, a zoom the
// picture can't take, an output that is a database.
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/demoplant.h"
#include "support/tarselctl.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace tarsel;

namespace {

// Reads a whole file, or gives an empty array when it can't be opened, so a missing file and an
// empty one compare equal; NoCommandWritesOverADatabase compares these bytes before and after each
// command.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fixture whose tests all share one demo plant through the static plant_, which is built once and
// freed in TearDownTestSuite.
class CommandSafety : public ::testing::Test {
protected:
    // Made by the first test that needs it, not in the suite's set-up: a
    // failure there (a sanitizer report of the program that makes it)
    // would only skip the tests.
    void SetUp() override {
        // Only the first test builds the plant; every later test reuses it, so any file a test
        // changes stays changed for the tests after it.
        if (!plant_) plant_ = std::make_unique<test::DemoPlant>();
    }
    static void TearDownTestSuite() { plant_.reset(); }
    // Runs tarselctl from the plant's application folder and returns its exit code; the captured
    // output is handed back only when a pointer is given.
    int run(const QStringList& args, QString* output = nullptr) {
        QString out;
        const int rc = test::runTarselctl(plant_->app().path(), args, &out);
        if (output) *output = out;
        return rc;
    }
    static std::unique_ptr<test::DemoPlant> plant_;
};
std::unique_ptr<test::DemoPlant> CommandSafety::plant_;

TEST_F(CommandSafety, DeletingDataOfAPlantThatDoesNotExistFails) {
    ASSERT_TRUE(plant_->ok());
    QString out;
    // The plant name is not registered, so the run must exit non-zero even with a valid data root,
    // span and --yes given.
    EXPECT_NE(run({"delete-data", "no such plant", "--data", plant_->dataRoot(), "--from", "2026/03/09 10:00", "--to",
                   "2026/03/09 10:30", "--yes"},
                  &out),
              0);
}

TEST_F(CommandSafety, RemovingAPlantThatDoesNotExistFails) {
    ASSERT_TRUE(plant_->ok());
    // Covers a key that is only a space and one that is not registered; neither may exit 0 or
    // print "removed".
    for (const char* key : {" ", "nothere"}) {
        QString out;
        EXPECT_NE(run({"registry-delete", key}, &out), 0) << key;
        EXPECT_FALSE(out.contains("removed")) << out.toStdString();
    }
}

TEST_F(CommandSafety, ZoomExportOutsideWhatThePictureTakesIsRefused) {
    ASSERT_TRUE(plant_->ok());
    QTemporaryDir dir;
    const struct {
        const char* zoom;
        bool accepted;
    } cases[] = {{"2", true}, {"0", true}, {"-1", true}, {"1000", false}, {"1e-308", false}, {"0.5", false}};
    for (const auto& c : cases) {
        // Each zoom gets its own file name, e.g. "z1e-308.bmp", so one case can't leave a file
        // that another case's check finds.
        const QString bmp = dir.filePath(QStringLiteral("z%1.bmp").arg(c.zoom));
        const int rc = run({"export-bmp", plant_->plant(), "--data", plant_->dataRoot(), "--select", "probe0",
                            "--work-area", "28800x16200", "--zoomexport", c.zoom, "--out", bmp});
        // A refused zoom must both exit non-zero and leave no file, and an accepted one must do
        // both the other way.
        EXPECT_EQ(rc == 0, c.accepted) << c.zoom << " exit " << rc;
        EXPECT_EQ(QFile::exists(bmp), c.accepted) << c.zoom;
    }
}

TEST_F(CommandSafety, NoCommandWritesOverADatabase) {
    ASSERT_TRUE(plant_->ok());
    const QString db = plant_->file("probe1");
    const QByteArray before = readAll(db);
    const QString link = plant_->folder() + "/link.csv";
    // A symbolic link to the same database; each command must refuse the link just as it refuses
    // the database path itself.
    ASSERT_TRUE(QFile::link(db, link));
    const QStringList common{"--data", plant_->dataRoot(), "--from", "2026/03/09 00:00", "--to", "2026/03/10 00:00",
                             "--select", "probe0"};
    // Each of the seven commands is run against both targets, and after every run the database's
    // bytes must still equal those read before.
    for (const QString& target : {db, link}) {
        const QList<QStringList> commands{
            QStringList{"print", "graph", plant_->plant()} + common + QStringList{"--pdf", target},
            QStringList{"print", "table", plant_->plant()} + common + QStringList{"--pdf", target},
            QStringList{"graph", plant_->plant()} + common + QStringList{"--png", target},
            QStringList{"table-csv", plant_->plant()} + common + QStringList{"--out", target},
            QStringList{"stats", plant_->plant()} + common + QStringList{"--csv", target},
            QStringList{"export-bmp", plant_->plant(), "--data", plant_->dataRoot(), "--work-area", "28800x16200",
                        "--out", target},
            QStringList{"registry-export", target},
        };
        for (const QStringList& args : commands) {
            EXPECT_NE(run(args), 0) << args.join(' ').toStdString();
            EXPECT_EQ(readAll(db), before) << args.join(' ').toStdString();
        }
    }
    QFile::remove(link);
}

// The block decoder and the NT text import write plant databases: while
// another process holds the data root's acquisition lock they refuse.
TEST_F(CommandSafety, DecodeAndNtImportTakeTheAcquisitionLock) {
    ASSERT_TRUE(plant_->ok());
    QTemporaryDir empty;
    // ntimport works on the data root of the application folder's config.ini.
    ASSERT_TRUE(ini::write(plant_->app().path() + "/config.ini", "CONFIG", "dataPath", plant_->dataRoot()));
    // This process's context data path is saved and pointed at the plant's data root while the
    // Guard below is held, then put back at the end.
    const QString root = ctx().gDataPath;
    ctx().gDataPath = plant_->dataRoot();
    {
        // Held by this test process for the length of the block; each tarselctl run is a separate
        // process, so it finds the lock taken.
        acquisition::Guard held(QString(), QStringLiteral("test"));
        ASSERT_TRUE(held.held());
        const QList<QStringList> commands{
            {"decode", empty.filePath("block.bin"), plant_->dataRoot(), plant_->plant(), "1", "--quiet"},
            {"ntimport", empty.path()},
        };
        for (const QStringList& args : commands) {
            QString out, errors;
            // Both checks are needed: a run that failed for another reason, such as block.bin not
            // existing in the empty folder, would exit non-zero but lack the "acquisition is
            // running" text.
            EXPECT_NE(test::runTarselctlCapturing(plant_->app().path(), args, &out, &errors), 0) << args[0].toStdString();
            EXPECT_TRUE(errors.contains("acquisition is running")) << args[0].toStdString() << ": " << errors.toStdString();
        }
    }
    ctx().gDataPath = root;
}

}  // namespace
