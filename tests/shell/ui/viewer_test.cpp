/*
 * Checks how ImportedPlant takes the plant, device and data path from a command line into the
 * context, and how CopyDataMdb replaces the work database with its template and opens it. Each
 * test starts from an empty AppContext whose work and data paths point at a new temporary folder
 * with a data subfolder. Teardown closes the work database that CopyDataMdb leaves open.
 */
#include "viewer/viewerwork.h"

#include "platform/db.h"
#include "shell/context.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class ViewerWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_unique<test::TempAppDir>();
        ctx() = AppContext{};
        ctx().gWorkPath = app->path();
        ctx().gDataPath = app->path();
        QDir().mkpath(app->path() + "/data");
    }
    void TearDown() override { closeWorkDatabase(); }
    std::unique_ptr<test::TempAppDir> app;
};

TEST_F(ViewerWorkTest, ImportedPlantTakesPlantDeviceAndPath) {
    // The device keeps its inner space, and the backslash in the PATH value becomes a forward
    // slash.
    ImportedPlant("/GRAPHIC:4711 /DEV:Room 2 /PATH:" + app->path() + "/other\\root");
    EXPECT_EQ(ctx().gPlantId, "4711");
    EXPECT_EQ(ctx().gCmdDevice, "Room 2");
    EXPECT_EQ(ctx().gDataPath, app->path() + "/other/root");
}

TEST_F(ViewerWorkTest, ImportedPlantWithoutCommandLineChangesNothing) {
    ctx().gPlantId = "keep";
    ImportedPlant("");
    EXPECT_EQ(ctx().gPlantId, "keep");
    // An empty PATH value leaves the data path as it was, while the TABLE value still sets the
    // plant.
    ImportedPlant("/TABLE:9 /PATH:");
    EXPECT_EQ(ctx().gPlantId, "9");
    EXPECT_EQ(ctx().gDataPath, app->path());
}

TEST_F(ViewerWorkTest, CopyDataMdbReplacesTheWorkDatabaseWithTheTemplate) {
    app->writeFile("data/tempdata.mdb", "old content");
    CopyDataMdb();
    ASSERT_NE(workDatabase(), nullptr);
    QFile t(workDatabaseTemplate()), w(workDatabasePath());
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    EXPECT_EQ(w.readAll(), t.readAll());
    // Again, with the work database open: it is closed, replaced, reopened.
    CopyDataMdb();
    EXPECT_NE(workDatabase(), nullptr);
}

TEST_F(ViewerWorkTest, FailedCopyOpensTheFileLeftFromAnEarlierRun) {
    // The earlier run's work database is a valid database; the template is
    // missing, so the copy fails and the old file is opened as it is.
    {
        QFile::copy(workDatabaseTemplate(), workDatabasePath());
        // The inner block closes this handle before CopyDataMdb runs; the extra table marks the
        // earlier run's file.
        db::Database d(workDatabasePath());
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.exec("CREATE TABLE earlier(x)"));
    }
    // With no template the copy fails, leaving the earlier file in place.
    QFile::remove(workDatabaseTemplate());
    CopyDataMdb();
    ASSERT_NE(workDatabase(), nullptr);
    EXPECT_TRUE(workDatabase()->hasTable("earlier"));
}

TEST_F(ViewerWorkTest, NothingToOpenLeavesTheWorkDatabaseClosed) {
    // No template and no earlier file: nothing is opened and the work database stays null.
    QFile::remove(workDatabaseTemplate());
    CopyDataMdb();
    EXPECT_EQ(workDatabase(), nullptr);
}

}  // namespace
}  // namespace tarsel::viewer
