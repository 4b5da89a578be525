// The supervision products' plant lists, read from small fixtures made
// here: SQLite files with the products' tables and INI index files.
#include "registry_fixture.h"

#include "shell/registry/plantregistry.h"
#include "shell/registry/supervision.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <optional>

using namespace tarsel;
using namespace tarsel::registry;

namespace {

// A database `file` with one table of one text column holding `values`
// (nullopt = NULL).
void makeTable(const QString& file, const char* table, const char* column,
               const std::vector<std::optional<std::string>>& values) {
    // SQLite does not create missing folders, so the file's folder is made first.
    QDir().mkpath(QFileInfo(file).path());
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec(std::string("CREATE TABLE ") + table + " (id INTEGER PRIMARY KEY, " + column + " TEXT, other TEXT)");
    SQLite::Statement ins(db, std::string("INSERT INTO ") + table + " (" + column + ") VALUES (?)");
    for (const auto& v : values) {
        // bind(1) with no value binds NULL; reset lets the one prepared statement run again for
        // the next value.
        if (v) ins.bind(1, *v);
        else ins.bind(1);
        ins.exec();
        ins.reset();
    }
}

class Supervision : public regtest::RegistryTest {
protected:
    // The first client root is zhq1 and the second is left empty, so only the tests that set it
    // see a second client.
    void SetUp() override {
        RegistryTest::SetUp();
        ctx().gPathZhq = path("zhq1");
        ctx().gPathZhq2 = QString();
    }
};

TEST_F(Supervision, WncListsTheProfilesOfItsDatabaseByName) {
    ctx().gMode = "WNC";
    makeTable(path("zhq1/OrvanaMinaroManager.mdb"), "plant", "profilename", {"Boiler", "Attic", "Cellar"});
    const PlantListing l = loadPlants();
    EXPECT_TRUE(l.error.isEmpty()) << l.error.toStdString();
    // The profiles come back sorted by name, each followed by a tab and the WNC marker.
    EXPECT_EQ(l.entries, (QStringList{"Attic\t(WNC)", "Boiler\t(WNC)", "Cellar\t(WNC)"}));
}

TEST_F(Supervision, WncWithoutItsDatabaseReportsAnError) {
    ctx().gMode = "WNC";
    const PlantListing l = loadPlants();
    EXPECT_TRUE(l.entries.isEmpty());
    EXPECT_FALSE(l.error.isEmpty());
    // Reporting the error leaves no empty database file behind.
    EXPECT_FALSE(QFile::exists(path("zhq1/OrvanaMinaroManager.mdb")));  // never created
}

TEST_F(Supervision, WncDatabaseWithoutTheTableReportsAnError) {
    ctx().gMode = "WNC";
    // The table is named plants, not plant, so reading it fails.
    makeTable(path("zhq1/OrvanaMinaroManager.mdb"), "plants", "profilename", {"x"});
    EXPECT_FALSE(loadPlants().error.isEmpty());
}

TEST_F(Supervision, ZhqFirstClientReadsAllSectionsWhateverTheCount) {
    ctx().gMode = "ZHQ";
    app->writeFile("zhq1/Client/CPIndex.ini",
                   "[Index]\r\nnumprofiles=1\r\n[0]\r\nprofilename=Kitchen\r\n[1]\r\nprofilename=Store\r\n"
                   "[3]\r\nprofilename=\r\n[7]\r\nprofilename=Lab\r\n");
    // The first client ignores numprofiles=1 and the gaps: sections 0, 1, 3 and 7 are all read,
    // and section 3's empty name is skipped.
    const PlantListing l = loadPlants();
    EXPECT_TRUE(l.error.isEmpty());
    EXPECT_EQ(l.entries, (QStringList{"Kitchen\t(PelmoClient1)", "Store\t(PelmoClient1)", "Lab\t(PelmoClient1)"}));
}

TEST_F(Supervision, ZhqSecondClientStopsAtItsCount) {
    ctx().gMode = "ZHQ";
    ctx().gPathZhq2 = path("zhq2");
    app->writeFile("zhq1/Client/CPIndex.ini", "[0]\r\nprofilename=One\r\n");
    app->writeFile("zhq2/Client/CPIndex.ini",
                   "[Index]\r\nnumprofiles=2\r\n[0]\r\nprofilename=Two\r\n[1]\r\nprofilename=Three\r\n"
                   "[2]\r\nprofilename=Beyond\r\n");
    // The second client reads only sections 0 and 1, as its numprofiles=2 says, leaving out
    // Beyond; the first client's file has no Index section at all.
    EXPECT_EQ(loadPlants().entries,
              (QStringList{"One\t(PelmoClient1)", "Two\t(PelmoClient2)", "Three\t(PelmoClient2)"}));
    ctx().gPathZhq2.clear();
    // With the second root cleared, its profiles disappear from the list.
    EXPECT_EQ(loadPlants().entries, QStringList{"One\t(PelmoClient1)"});
}

TEST_F(Supervision, ZhqMissingIndexFilesListNothingWithoutError) {
    ctx().gMode = "ZHQ";
    ctx().gPathZhq2 = path("nothing");
    const PlantListing l = loadPlants();
    EXPECT_TRUE(l.entries.isEmpty());
    // Unlike the WNC and MINARO databases, missing index files are not an error.
    EXPECT_TRUE(l.error.isEmpty());
}

TEST_F(Supervision, MinaroListsItsPlantsWithDisplayNamesAndFilters) {
    ctx().gMode = "MINARO";
    makeTable(path("database/plants.mdb"), "plants", "plantname",
              {"Abbey", std::nullopt, "", "Cellar", "Zed", "Dock"});
    ASSERT_TRUE(plants().setPlantName("Zed", "Lab room"));
    // NULL and empty names are skipped and the table's order is kept unsorted; a display name from
    // the plant list is appended after a tab.
    EXPECT_EQ(loadPlants().entries, (QStringList{"Abbey", "Cellar", "Zed\tLab room", "Dock"}));
    // Case-insensitive search on the name and on the display name.
    EXPECT_EQ(loadPlants("ab").entries, (QStringList{"Abbey", "Zed\tLab room"}));
    EXPECT_EQ(loadPlants("ELL").entries, QStringList{"Cellar"});
    EXPECT_TRUE(loadPlants("nowhere").entries.isEmpty());
}

TEST_F(Supervision, MinaroWithoutItsDatabaseReportsAnError) {
    ctx().gMode = "MINARO";
    EXPECT_FALSE(loadPlants().error.isEmpty());
}

TEST(SupervisionEntries, KeysAndClientMarkersComeFromTheirFields) {
    struct Case {
        const char* entry;
        const char* key;
        ZhqClient client;
    } cases[] = {
        {"Kitchen\t(PelmoClient2)", "Kitchen", ZhqClient::Second},
        {"Kitchen\t(PelmoClient1)", "Kitchen", ZhqClient::First},
        {"PelmoClient2 copy\t(PelmoClient1)", "PelmoClient2 copy", ZhqClient::First},
        {"Store (PelmoClient2)", "Store (PelmoClient2)", ZhqClient::None},
        {"Store\t(PelmoClient2) ", "Store", ZhqClient::None},
        {"Store\t(WNC)", "Store", ZhqClient::None},
        {"K1\t -> Name\textra", "K1", ZhqClient::None},
    };
    for (const Case& c : cases) {
        // The key is the text before the first tab. The client marker counts only as the whole
        // second field, so a marker inside the key, a trailing space or a missing tab gives None.
        EXPECT_EQ(plantKeyOfEntry(c.entry), c.key) << c.entry;
        EXPECT_EQ(zhqClientOf(c.entry), c.client) << c.entry;
    }
    // The second field runs from the first tab to the next one, and is empty when there is no tab.
    EXPECT_EQ(secondFieldOfEntry("K1\t -> Name\textra"), " -> Name");
    EXPECT_EQ(secondFieldOfEntry("K1"), "");
}

TEST_F(Supervision, ChoosingAZhqProfileSelectsItsClientRoot) {
    ctx().gMode = "ZHQ";
    ctx().gPathZhq2 = path("zhq2");
    bool stored = false;
    // A second-client entry points the client path at zhq2, makes the text before the tab the
    // plant, stores the root as GlobalPath in default.ini and sets `stored`.
    selectPlant("Kitchen\t(PelmoClient2)", &stored);
    EXPECT_TRUE(stored);
    EXPECT_EQ(ctx().gClientPath, path("zhq2"));
    EXPECT_EQ(ctx().gPlantId, "Kitchen");
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "GlobalPath"), path("zhq2"));
    // A first-client profile whose name holds the other marker stays with
    // the first client.
    selectPlant("PelmoClient2 copy\t(PelmoClient1)");
    EXPECT_EQ(ctx().gClientPath, path("zhq1"));
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "GlobalPath"), path("zhq1"));
    EXPECT_EQ(ini::read(path("default.ini"), "DEFAULT", "PLANT"), "PelmoClient2 copy");
}

}  // namespace
