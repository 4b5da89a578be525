/*
 * These tests check how each plant's data files are named and made under root/data/<key>. A
 * FileRef picks one file; fileName gives its name, or an empty name when the number is out of
 * range. ensureFile and ensureFiles copy a missing file from its template in the application
 * folder, keep any file that already exists, and reuse a file or folder spelled in another case.
 * filePath only works out the path. Each call returns a Result that is true with a path, or false
 * with an error and an empty path.
 */
#include "acquisition/plant_databases.h"
#include "platform/db.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarsel::plantdb;
using tarsel::db::Database;

namespace {

// An application folder with the built templates and an empty data root.
class PlantDbTest : public ::testing::Test {
protected:
    tarsel::test::TempAppDir app;
    QString root = app.path() + "/root";
    // SetUp makes only the root; the data folder beneath it is left for the code under test to
    // create.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(root)); }
    QString plant(const QString& key) const { return root + "/data/" + key; }
    QStringList filesOf(const QString& key) const {
        // Hidden files are listed too, and names are sorted so that list comparisons do not depend
        // on directory order.
        return QDir(plant(key)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Returns -1 when the database cannot be opened, so a failed open is told apart from an empty
// table.
long long rows(const QString& path) {
    Database db(path, Database::ReadOnly);
    return db.ok() ? db.sql().execAndGet("SELECT count(*) FROM data").getInt64() : -1;
}

}  // namespace

// The address is padded to three digits and the probe number is not; an address outside 0 to 255,
// a device probe outside 0 to 63, or a negative or too-large file number gives an empty name.
TEST(PlantDbNames, FileNames) {
    struct Case {
        FileRef ref;
        const char* name;
    };
    const Case cases[] = {
        {FileRef::config(), "config.mdb"},
        {FileRef::system(), "system.mdb"},
        {FileRef::alarms(), "alarms.mdb"},
        {FileRef::probeFile(0), "probe0.mdb"},
        {FileRef::probeFile(7), "probe7.mdb"},
        {FileRef::digit(10), "digit10.mdb"},
        {FileRef::device(12, 3), "device012-3.mdb"},
        {FileRef::device(0, 0), "device000-0.mdb"},
        {FileRef::device(255, 9), "device255-9.mdb"},
        // Address 1, probe 23 and address 12, probe 3 get files of their own.
        {FileRef::device(1, 23), "device001-23.mdb"},
        {FileRef::probeFile(-1), ""},
        {FileRef::probeFile(51), ""},
        {FileRef::digit(-1), ""},
        {FileRef::device(256, 0), ""},
        {FileRef::device(-1, 0), ""},
        {FileRef::device(1, -1), ""},
        {FileRef::device(1, 64), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fileName(c.ref), QString::fromLatin1(c.name)) << c.name;
}

// The probe and device templates are spelled in lower case, unlike the others.
TEST(PlantDbNames, Templates) {
    EXPECT_EQ(templateName(Kind::Config), "defaultConfig.mdb");
    EXPECT_EQ(templateName(Kind::System), "defaultSystem.mdb");
    EXPECT_EQ(templateName(Kind::Alarms), "defaultAlarms.mdb");
    EXPECT_EQ(templateName(Kind::Probe), "defaultprobe.mdb");
    EXPECT_EQ(templateName(Kind::Digit), "defaultDigit.mdb");
    EXPECT_EQ(templateName(Kind::Device), "defaultdevice.mdb");
}

// The block-start order matters: alarms is made before system, as the missing-template test relies
// on. Sample files are 8 probe files plus 11 digit files (digit0 to digit10), making 19.
TEST(PlantDbNames, FileSets) {
    QStringList names;
    for (const FileRef& f : blockStartFiles()) names << fileName(f);
    EXPECT_EQ(names, (QStringList{"alarms.mdb", "system.mdb", "config.mdb"}));
    names.clear();
    for (const FileRef& f : sampleFiles()) names << fileName(f);
    EXPECT_EQ(names.size(), 19);
    EXPECT_EQ(names.first(), "probe0.mdb");
    EXPECT_EQ(names[7], "probe7.mdb");
    EXPECT_EQ(names.last(), "digit10.mdb");
    names.clear();
    for (const FileRef& f : registrationFiles()) names << fileName(f);
    EXPECT_EQ(names.size(), 10);
    EXPECT_FALSE(names.contains("alarms.mdb"));
}

// A key containing a space is accepted and used as the folder name unchanged; the config file made
// from its template contains the network table.
TEST_F(PlantDbTest, BlockStartMakesFolderAndFiles) {
    const Result r = ensureFiles(root, "0012 3456", blockStartFiles());
    ASSERT_TRUE(r) << r.error.toStdString();
    EXPECT_EQ(r.path, plant("0012 3456"));
    EXPECT_EQ(filesOf("0012 3456"), (QStringList{"alarms.mdb", "config.mdb", "system.mdb"}));
    Database config(plant("0012 3456") + "/config.mdb");
    EXPECT_TRUE(config.hasTable("config_net1_A"));
}

TEST_F(PlantDbTest, SampleFilesAllExistAfterOneCall) {
    ASSERT_TRUE(ensureFiles(root, "P", sampleFiles()));
    const QStringList files = filesOf("P");
    EXPECT_EQ(files.size(), 19);
    for (int n = 0; n < 8; ++n) EXPECT_TRUE(files.contains(QString("probe%1.mdb").arg(n)));
    for (int n = 0; n < 11; ++n) EXPECT_TRUE(files.contains(QString("digit%1.mdb").arg(n)));
}

// A row written into an existing probe file survives a second call over the whole sample set, so
// existing files are not copied over.
TEST_F(PlantDbTest, ExistingDatabasesAreNeverReplaced) {
    const Result probe = ensureFile(root, "P", FileRef::probeFile(2));
    ASSERT_TRUE(probe);
    {
        Database db(probe.path);
        ASSERT_TRUE(db.run("INSERT INTO data (date, value, PF) VALUES (?, ?, ?)",
                           {"2024-01-01 00:00:00", 1.5, 7}));
    }
    ASSERT_TRUE(ensureFiles(root, "P", sampleFiles()));
    EXPECT_EQ(rows(probe.path), 1);
}

// A template copied in as "Alarms.mdb" is found for the alarms file instead of a new "alarms.mdb"
// being added, and the key "p" resolves to the existing folder "P".
TEST_F(PlantDbTest, AFileInAnotherCaseIsReused) {
    ASSERT_TRUE(QDir().mkpath(plant("P")));
    ASSERT_TRUE(QFile::copy(app.path() + "/data/default/defaultAlarms.mdb", plant("P") + "/Alarms.mdb"));
    const Result r = ensureFile(root, "P", FileRef::alarms());
    ASSERT_TRUE(r);
    EXPECT_EQ(r.path, plant("P") + "/Alarms.mdb");
    EXPECT_EQ(filesOf("P"), QStringList{"Alarms.mdb"});
    // The plant folder, too, keeps the spelling it has.
    const Result again = ensureFile(root, "p", FileRef::system());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.path, plant("P") + "/system.mdb");
}

// After the folder is removed, the same call makes it again from the templates, and the new alarms
// table is empty.
TEST_F(PlantDbTest, AFolderDeletedByHandIsRebuilt) {
    ASSERT_TRUE(ensureFiles(root, "P", blockStartFiles()));
    ASSERT_TRUE(QDir(plant("P")).removeRecursively());
    ASSERT_TRUE(ensureFiles(root, "P", blockStartFiles()));
    EXPECT_EQ(filesOf("P").size(), 3);
    EXPECT_EQ(rows(plant("P") + "/alarms.mdb"), 0);
}

TEST_F(PlantDbTest, NetworkDeviceFiles) {
    const Result a = ensureFile(root, "P", FileRef::device(12, 3));
    const Result b = ensureFile(root, "P", FileRef::device(1, 23));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.path, b.path);
    EXPECT_EQ(filesOf("P"), (QStringList{"device001-23.mdb", "device012-3.mdb"}));
    // Address 300 is outside the range, so no file is made and both existing files are left as
    // they were.
    const Result bad = ensureFile(root, "P", FileRef::device(300, 0));
    EXPECT_FALSE(bad);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_EQ(filesOf("P").size(), 2);
}

TEST_F(PlantDbTest, RefusedKeysCreateNothing) {
    // The refused keys are empty, dot or dot-dot, contain a path separator, brackets, '=' or a
    // control character; every entry point refuses them and nothing at all, not even the data
    // folder, appears under the root.
    const char* keys[] = {"", ".", "..", "a/b", "a\\b", "../x", "[x]", "a=b", "x\ny", "tab\tkey"};
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        for (const Result& r : {ensurePlantFolder(root, k), ensureFiles(root, k, blockStartFiles()),
                                ensureFile(root, k, FileRef::config()), filePath(root, k, FileRef::config())}) {
            EXPECT_FALSE(r);
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_TRUE(r.path.isEmpty());
        }
    }
    EXPECT_TRUE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(PlantDbTest, AMissingDataRootCreatesNothing) {
    // A root that does not exist is not created; the call fails instead.
    const Result r = ensureFiles(app.path() + "/unmounted", "P", blockStartFiles());
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(app.path() + "/unmounted"));
}

// With the system template gone, the call stops at system.mdb with the template's name in the
// error and leaves the alarms.mdb it already made.
TEST_F(PlantDbTest, AMissingTemplateIsReported) {
    ASSERT_TRUE(QFile::remove(app.path() + "/data/default/defaultSystem.mdb"));
    const Result r = ensureFiles(root, "P", blockStartFiles());
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error.contains("defaultSystem.mdb")) << r.error.toStdString();
    // alarms.mdb came first and stays; nothing is written in place of system.mdb.
    EXPECT_EQ(filesOf("P"), QStringList{"alarms.mdb"});
}

// A plain file at the plant folder's path makes the call fail rather than overwrite or reuse it.
TEST_F(PlantDbTest, AFileInPlaceOfTheFolderIsAnError) {
    ASSERT_TRUE(QDir().mkpath(root + "/data"));
    QFile f(plant("P"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const Result r = ensureFile(root, "P", FileRef::config());
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.isEmpty());
}

// The path is worked out without the plant folder being created; an out-of-range probe number
// still fails.
TEST_F(PlantDbTest, FilePathCreatesNothing) {
    const Result r = filePath(root, "P", FileRef::probeFile(3));
    ASSERT_TRUE(r);
    EXPECT_EQ(r.path, plant("P") + "/probe3.mdb");
    EXPECT_FALSE(QFileInfo::exists(plant("P")));
    EXPECT_FALSE(filePath(root, "P", FileRef::probeFile(99)));
}
