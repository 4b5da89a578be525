// Reading a plant file for the viewer: bound values, rows in order, and no
// lock left once a read is done, so a writer in the same process gets in
// between two reads.
#include "viewer/viewerdb.h"

#include "viewerfixture.h"

#include <QFile>

namespace tarsel::viewer {
namespace {

class PlantReaderTest : public ViewerFolderTest {
protected:
    void SetUp() override {
        ViewerFolderTest::SetUp();
        file = app->path() + "/data/probe0.mdb";
        ASSERT_TRUE(QFile::copy(app->path() + "/data/default/defaultprobe.mdb", file));
        db::Database w(file);
        ASSERT_TRUE(w.ok());
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(w.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                              {QString("2024-01-0%1 00:00:00").arg(i + 1), 1.5f * i, i * 100}));
    }
    QString file;
};

TEST_F(PlantReaderTest, RowsInOrderWithBoundLimits) {
    PlantReader r(file);
    ASSERT_TRUE(r.ok());
    QList<qint64> pfs;
    ASSERT_TRUE(r.forEach("SELECT PF FROM data WHERE PF >= ? AND date < ? ORDER BY PF", {100, "2024-01-05"},
                          [&pfs](SQLite::Statement& st) {
                              pfs << st.getColumn(0).getInt64();
                              return true;
                          }));
    EXPECT_EQ(pfs, (QList<qint64>{100, 200, 300}));
    // A text that looks like SQL is only a value.
    EXPECT_TRUE(r.texts("SELECT date FROM data WHERE date = ?", {"x' OR '1'='1"}).isEmpty());
    // Stopping early.
    int seen = 0;
    r.forEach("SELECT PF FROM data", {}, [&seen](SQLite::Statement&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(r.forEach("SELECT nope FROM data", {}, [](SQLite::Statement&) { return true; }));
}

TEST_F(PlantReaderTest, AWriterGetsInBetweenTwoReads) {
    PlantReader r(file);
    ASSERT_TRUE(r.ok());
    // A read stopped after its first row keeps no lock.
    r.forEach("SELECT PF FROM data ORDER BY PF", {}, [](SQLite::Statement&) { return false; });
    db::Database w(file);
    ASSERT_TRUE(w.ok());
    {
        db::Transaction t(w);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(w.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)", {"2024-02-01 00:00:00", 9.f, 900}));
        ASSERT_TRUE(t.commit());
    }
    EXPECT_EQ(r.texts("SELECT max(PF) FROM data"), QStringList{"900"});
    // The reader cannot change the file.
    EXPECT_FALSE(r.forEach("DELETE FROM data", {}, [](SQLite::Statement&) { return true; }));
    EXPECT_EQ(r.texts("SELECT count(*) FROM data"), QStringList{"6"});
}

TEST_F(PlantReaderTest, MissingOrBrokenFilesDoNotOpen) {
    EXPECT_TRUE(PlantReader::canOpen(file));
    EXPECT_FALSE(PlantReader::canOpen(app->path() + "/data/none.mdb"));
    app->writeFile("data/broken.mdb", "not a database");
    EXPECT_FALSE(PlantReader::canOpen(app->path() + "/data/broken.mdb"));
    PlantReader r(app->path() + "/data/none.mdb");
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.texts("SELECT 1").isEmpty());
}

}  // namespace
}  // namespace tarsel::viewer
