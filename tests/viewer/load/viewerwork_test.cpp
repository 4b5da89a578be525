// The work file: reset at start from the template, an earlier run's file
// kept when the copy fails.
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
    GraphState state;
};

TEST_F(ViewerWorkTest, CopyDataMdbReplacesTheWorkDatabaseWithTheTemplate) {
    app->writeFile("data/tempdata.mdb", "old content");
    state.probes.setTableStale(false);
    CopyDataMdb(state);
    EXPECT_TRUE(state.probes.tableStale());
    {
        QFile t(workDatabaseTemplate()), w(workDatabasePath());
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        ASSERT_TRUE(w.open(QIODevice::ReadOnly));
        EXPECT_EQ(w.readAll(), t.readAll());
    }
    // Rows written into the file are gone after the next reset.
    {
        db::Database d(workDatabasePath(), db::Database::ReadWrite);
        ASSERT_TRUE(d.run("INSERT INTO data (date, resource, value) VALUES (?, ?, ?)",
                          {"2024-01-01 00:00:00", "probe0", "1.5"}));
    }
    CopyDataMdb(state);
    db::Database d(workDatabasePath());
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.texts("SELECT count(*) FROM data"), QStringList{"0"});
}

TEST_F(ViewerWorkTest, TemplateHoldsTheTablesTheViewsFill) {
    CopyDataMdb(state);
    db::Database d(workDatabasePath());
    ASSERT_TRUE(d.ok());
    EXPECT_EQ(d.columns("data"), (QStringList{"date", "resource", "value"}));
    EXPECT_EQ(d.columns("alarms"),
              (QStringList{"date", "device", "resource", "alarmcode", "alarmText", "strBeginEnd"}));
    EXPECT_EQ(d.columns("param"), (QStringList{"date", "type", "info", "oldvalue", "newvalue", "PF"}));
}

TEST_F(ViewerWorkTest, FailedCopyLeavesTheFileOfAnEarlierRun) {
    // The earlier run's work database is a valid database; the template is
    // missing, so the copy fails and the old file stays as it is.
    {
        QFile::copy(workDatabaseTemplate(), workDatabasePath());
        db::Database d(workDatabasePath());
        ASSERT_TRUE(d.ok());
        ASSERT_TRUE(d.exec("CREATE TABLE earlier(x)"));
    }
    QFile::remove(workDatabaseTemplate());
    CopyDataMdb(state);
    db::Database d(workDatabasePath());
    ASSERT_TRUE(d.ok());
    EXPECT_TRUE(d.hasTable("earlier"));
}

TEST_F(ViewerWorkTest, NothingToCopyIsPassedOverWithoutAFile) {
    QFile::remove(workDatabaseTemplate());
    QFile::remove(workDatabasePath());
    CopyDataMdb(state);
    EXPECT_FALSE(QFile::exists(workDatabasePath()));
    EXPECT_TRUE(state.probes.tableStale());
    EXPECT_FALSE(workDatabaseUnavailableText().isEmpty());
    EXPECT_FALSE(workDatabaseUnavailableText().startsWith("GRA:"));
}

TEST_F(ViewerWorkTest, WorkFolderWithoutItsDataFolderStillGetsTheCopy) {
    ctx().gWorkPath = app->path() + "/per-user";  // a fresh private work folder
    CopyDataMdb(state);
    EXPECT_TRUE(QFile::exists(app->path() + "/per-user/data/tempdata.mdb"));
}

}  // namespace
}  // namespace tarsel::viewer
