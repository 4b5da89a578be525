// The work database: reset at start, replaced by the template, and no
// handle at all when it cannot be opened.
#include "viewer/viewerwork.h"

#include "platform/db.h"
#include "shell/context.h"
#include "support/testenv.h"
#include "viewer/viewerload.h"
#include "viewerfixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

class ViewerWorkTest : public ViewerFolderTest {
protected:
    void TearDown() override {
        state.dbWork.reset();
        ViewerFolderTest::TearDown();
    }
    GraphState state;
};

TEST_F(ViewerWorkTest, CopyDataMdbReplacesTheWorkDatabaseWithTheTemplate) {
    app->writeFile("data/tempdata.mdb", "old content");
    CopyDataMdb(state);
    ASSERT_NE(state.dbWork, nullptr);
    QFile t(workDatabaseTemplate()), w(workDatabasePath());
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    ASSERT_TRUE(w.open(QIODevice::ReadOnly));
    EXPECT_EQ(w.readAll(), t.readAll());
    // Rows written by a view are gone after the next reset.
    ASSERT_TRUE(state.dbWork->run("INSERT INTO data (date, resource, value) VALUES (?, ?, ?)",
                                  {"2024-01-01 00:00:00", "probe0", "1.5"}));
    CopyDataMdb(state);
    ASSERT_NE(state.dbWork, nullptr);
    EXPECT_EQ(state.dbWork->texts("SELECT count(*) FROM data"), QStringList{"0"});
}

TEST_F(ViewerWorkTest, TemplateHoldsTheTablesTheViewsFill) {
    CopyDataMdb(state);
    ASSERT_NE(state.dbWork, nullptr);
    EXPECT_EQ(state.dbWork->columns("data"), (QStringList{"date", "resource", "value"}));
    EXPECT_EQ(state.dbWork->columns("alarms"),
              (QStringList{"date", "device", "resource", "alarmcode", "alarmText", "strBeginEnd"}));
    EXPECT_EQ(state.dbWork->columns("param"), (QStringList{"date", "type", "info", "oldvalue", "newvalue", "PF"}));
}

TEST_F(ViewerWorkTest, FailedCopyOpensTheFileLeftFromAnEarlierRun) {
    // The earlier run's work database is a valid database; the template is
    // missing, so the copy fails and the old file is opened as it is.
    {
        QFile::copy(workDatabaseTemplate(), workDatabasePath());
        db::Database d(workDatabasePath());
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.exec("CREATE TABLE earlier(x)"));
    }
    QFile::remove(workDatabaseTemplate());
    CopyDataMdb(state);
    ASSERT_NE(state.dbWork, nullptr);
    EXPECT_TRUE(state.dbWork->hasTable("earlier"));
}

TEST_F(ViewerWorkTest, NothingToOpenLeavesNoHandleAtAll) {
    CopyDataMdb(state);
    ASSERT_NE(state.dbWork, nullptr);
    // Neither template nor work file: the old handle is dropped too, not
    // kept as a closed database.
    QFile::remove(workDatabaseTemplate());
    state.dbWork.reset();
    QFile::remove(workDatabasePath());
    CopyDataMdb(state);
    EXPECT_EQ(state.dbWork, nullptr);
    // A work file that is no database fails to open the same way.
    app->writeFile("data/tempdata.mdb", "not a database");
    CopyDataMdb(state);
    EXPECT_EQ(state.dbWork, nullptr);
    EXPECT_FALSE(workDatabaseUnavailableText().isEmpty());
    EXPECT_FALSE(workDatabaseUnavailableText().startsWith("GRA:"));
}

TEST_F(ViewerWorkTest, WorkFolderWithoutItsDataFolderStillGetsTheCopy) {
    ctx().gWorkPath = app->path() + "/per-user";  // a fresh private work folder
    CopyDataMdb(state);
    EXPECT_NE(state.dbWork, nullptr);
}

}  // namespace
}  // namespace tarsel::viewer
