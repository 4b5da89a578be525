// The built database templates hold exactly the tables and columns the
// writers and the viewer use, with the decided column types and indexes.
#include "platform/db.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

using tarsel::db::Database;

namespace {

struct Col {
    const char* name;
    const char* type;
    const char* dflt;  // nullptr: no default
};

// One expected table: its columns in declaration order, and the set of column names that any of
// its indexes covers.
struct Table {
    const char* name;
    std::vector<Col> columns;
    std::set<std::string> indexed;  // one non-unique index per column
};

// A template file under data/default and every table it must hold; any extra or missing table name
// fails the test.
struct Template {
    const char* file;
    std::vector<Table> tables;
};

// Shared by the probe and device templates, which have the same data table: a REAL value plus the
// date and the PF flag that defaults to 0.
const std::vector<Col> kSampleReal = {
    {"date", "TEXT", nullptr}, {"value", "REAL", nullptr}, {"PF", "INTEGER", "0"}};

// config.mdb: the resume columns decimals (analog probes) and model /
// alarmbits (Network1 devices) follow the listed ones.
const std::vector<Template> kTemplates = {
    {"defaultprobe.mdb", {{"data", kSampleReal, {"PF", "date"}}}},
    {"defaultdevice.mdb", {{"data", kSampleReal, {"PF", "date"}}}},
    {"defaultDigit.mdb",
     {{"data",
       {{"date", "TEXT", nullptr}, {"value", "INTEGER", nullptr}, {"PF", "INTEGER", "0"}},
       {"PF", "date"}}}},
    {"defaultSystem.mdb",
     {{"data",
       {{"date", "TEXT", nullptr}, {"value", "TEXT", nullptr}, {"PF", "INTEGER", "0"}},
       {"PF", "date"}}}},
    {"defaultAlarms.mdb",
     {{"data",
       {{"date", "TEXT", nullptr},
        {"device", "TEXT", nullptr},
        {"resource", "TEXT", nullptr},
        {"resourcecode", "TEXT", nullptr},
        {"alarmcode", "INTEGER", nullptr},
        {"BeginEnd", "INTEGER", nullptr},
        {"PF", "INTEGER", "0"}},
       {"PF", "date"}}}},
    {"defaultConfig.mdb",
     {{"config_net0_A",
       {{"fecha", "TEXT", nullptr},
        {"NumSonda", "INTEGER", nullptr},
        {"Nombre", "TEXT", nullptr},
        {"tipo", "TEXT", nullptr},
        {"Activo", "INTEGER", nullptr},
        {"PF", "INTEGER", "0"},
        {"decimals", "INTEGER", "0"}},
       {"fecha"}},
      {"config_net0_D",
       {{"fecha", "TEXT", nullptr},
        {"NumSonda", "INTEGER", nullptr},
        {"Nombre", "TEXT", nullptr},
        {"tipo", "TEXT", nullptr},
        {"Activo", "INTEGER", nullptr},
        {"PF", "INTEGER", "0"}},
       {"fecha"}},
      {"config_net1",
       {{"fecha", "TEXT", nullptr},
        {"direccion", "INTEGER", nullptr},
        {"Nombre", "TEXT", nullptr},
        {"tipo", "TEXT", nullptr},
        {"Activo", "INTEGER", nullptr},
        {"PF", "INTEGER", "0"},
        {"model", "INTEGER", "0"},
        {"alarmbits", "INTEGER", "0"}},
       {"fecha"}},
      {"config_net1_A",
       {{"fecha", "TEXT", nullptr},
        {"direccion", "INTEGER", nullptr},
        {"numSonda", "INTEGER", nullptr},
        {"Nombre", "TEXT", nullptr},
        {"tipo", "TEXT", nullptr},
        {"Activo", "INTEGER", nullptr},
        {"PF", "INTEGER", "0"}},
       {"fecha"}}}},
};

// Templates are read from the built application directory; the tests open them read-only or work
// on a copy.
QString templatePath(const char* file) {
    return tarsel::test::buildAppDir() + "/data/default/" + file;
}

}  // namespace

// For each template this checks the table names, then each table's columns in order with their
// types and defaults, then which columns are indexed.
TEST(PlantTemplates, HoldExactlyTheListedTablesAndColumns) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.file);
        Database db(templatePath(t.file), Database::ReadOnly);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        QStringList expectedTables;
        for (const Table& tb : t.tables) expectedTables << tb.name;
        // db.tables() is compared as a whole list, so the expected names are sorted to match the
        // order it returns them in.
        expectedTables.sort();
        EXPECT_EQ(db.tables(), expectedTables);

        for (const Table& tb : t.tables) {
            SCOPED_TRACE(tb.name);
            // ORDER BY cid returns the columns in declaration order, so the i-th row must match
            // tb.columns[i].
            SQLite::Statement cols(db.sql(),
                                   "SELECT name, type, dflt_value FROM pragma_table_info(?) ORDER BY cid");
            cols.bind(1, tb.name);
            size_t i = 0;
            while (cols.executeStep()) {
                // Stops the table's checks before tb.columns is indexed past its end when the file
                // has more columns than the list.
                ASSERT_LT(i, tb.columns.size()) << "extra column " << cols.getColumn(0).getString();
                const Col& c = tb.columns[i++];
                EXPECT_EQ(cols.getColumn(0).getString(), c.name);
                EXPECT_EQ(cols.getColumn(1).getString(), c.type) << c.name;
                if (c.dflt) {
                    EXPECT_EQ(cols.getColumn(2).getString(), c.dflt) << c.name;
                } else {
                    EXPECT_TRUE(cols.getColumn(2).isNull()) << c.name;
                }
            }
            // Catches a file with fewer columns than listed, which the loop alone would let pass.
            EXPECT_EQ(i, tb.columns.size());

            // The join gives one row per column of each index, so a multi-column index adds
            // several names; indexes made for UNIQUE or PRIMARY KEY constraints also appear here
            // with unique 1 and fail the check.
            SQLite::Statement idx(db.sql(),
                                  "SELECT il.\"unique\", ii.name FROM pragma_index_list(?) il, "
                                  "pragma_index_info(il.name) ii");
            idx.bind(1, tb.name);
            std::set<std::string> indexed;
            while (idx.executeStep()) {
                EXPECT_EQ(idx.getColumn(0).getInt(), 0) << "unique index on " << idx.getColumn(1).getString();
                indexed.insert(idx.getColumn(1).getString());
            }
            // Compared as a set, so two indexes on the same column look like one.
            EXPECT_EQ(indexed, tb.indexed);
        }
    }
}

// Each template is copied into a temporary directory first, so the insert below never writes to
// the shipped file.
TEST(PlantTemplates, AreEmptyAndGiveRowsWithoutPfTheDefaultZero) {
    for (const Template& t : kTemplates) {
        SCOPED_TRACE(t.file);
        QTemporaryDir dir;
        const QString copy = dir.path() + "/" + t.file;
        ASSERT_TRUE(tarsel::db::copyReplace(templatePath(t.file), copy));
        Database db(copy);
        ASSERT_TRUE(db.ok()) << db.error().toStdString();
        for (const Table& tb : t.tables) {
            const std::string table = tb.name;  // from the fixed list above
            EXPECT_EQ(db.sql().execAndGet("SELECT count(*) FROM " + table).getInt(), 0);
            // With DEFAULT VALUES every column takes its default or NULL, so this only works while
            // no column is NOT NULL without a default.
            ASSERT_TRUE(db.exec(QString::fromStdString("INSERT INTO " + table + " DEFAULT VALUES")));
            // The count was 0 just before the insert, so this reads the single inserted row, whose
            // PF must have taken the default 0.
            EXPECT_EQ(db.sql().execAndGet("SELECT PF FROM " + table).getInt64(), 0);
        }
    }
}

// data.mdb is not in kTemplates; it is only checked for a work_info table whose version column
// reads 1.
TEST(PlantTemplates, WorkDatabaseTemplateIsAValidDatabase) {
    Database db(templatePath("data.mdb"), Database::ReadOnly);
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    EXPECT_TRUE(db.hasTable("work_info"));
    EXPECT_EQ(db.sql().execAndGet("SELECT version FROM work_info").getInt(), 1);
}
