// The KRVT data card: recognising the card, the window's connect and plant
// registration, the link settings, and the record import of *.REC files.
#include "cardsfixture.h"

#include "acquisition/cards/krvtcard.h"
#include "acquisition/cards/krvtimport.h"
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"
#include "support/spoiledfile.h"

#include <unistd.h>
#include "shell/context.h"

#include <QDir>
#include <QFile>
#include <cmath>

namespace tarsel::cards::test {
namespace {

// The key is "KRVT-" plus the recorder number that starts a record file's name, as 0042A.REC and
// 0043A.REC show further down.
const QString kPlant = QStringLiteral("KRVT-0042");
// Only the first line names columns. The second line is skipped whatever it holds, and an empty
// line right after it ends the rows.
const QByteArray kHeader = "Date;Time;Flags;PROBE1;PROBE2\r\nline two is ignored\r\n";

class Krvt : public CardTest {
protected:
    // Card files of the KRVT beside the records.
    void cardCompanions(const QString& root) {
        // Empty files are enough here: isHalvex needs .his, .sts and .sys files beside the
        // records.
        for (const char* f : {"a.his", "a.sts", "a.sys"}) cardFileAt(root, f, "");
    }
    void cardFileAt(const QString& root, const QString& name, const QByteArray& bytes) {
        QDir().mkpath(root);
        QFile f(root + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    KrvtImportResult importCard() { return KrvtImport().ExtractData(card(), "*.REC"); }
    // Probe n is stored in probe<n>.mdb; rows come back ordered by date, as "date|value|PF".
    QStringList probe(const QString& key, int n) const {
        return rows(key, QStringLiteral("probe%1.mdb").arg(n), "SELECT date, value, PF FROM data ORDER BY date");
    }
};

// GetValue reads a leading number and then a unit. "°C", "%", "°F" and "C" are kept as units, but
// "bar" gives none. "FAULT" in capitals stands for 32767 and counts as a number, while "fault"
// does not. A lone "C" yields the unit with no number.
TEST(KrvtCells, NumberAndUnit) {
    const struct {
        QString cell;
        float value;
        QString unit;
        bool number;
    } cases[] = {
        {QString::fromUtf8("21.5°C"), 21.5f, QString::fromUtf8("°C"), true},
        {"45%", 45, "%", true},
        {QString::fromUtf8("-3.2 °F"), -3.2f, QString::fromUtf8("°F"), true},
        {"21,5C", 21, "C", true},  // the comma ends the number
        {"12.3bar", 12.3f, "", true},
        {"FAULT", 32767, "", true},
        {"fault", 0, "", false},
        {"", 0, "", false},
        {"C", 0, "C", false},
    };
    for (const auto& c : cases) {
        // Each output starts at a value that differs from every expected one, so the call must
        // write all three.
        float v = -1;
        QString unit = "x";
        bool number = !c.number;
        GetValue(c.cell, v, unit, &number);
        EXPECT_FLOAT_EQ(v, c.value) << c.cell.toStdString();
        EXPECT_EQ(unit, c.unit) << c.cell.toStdString();
        EXPECT_EQ(number, c.number) << c.cell.toStdString();
    }
}

TEST_F(Krvt, RowStoresTheValueAndFaultAndTheLastLine) {
    // Two probe columns fill probe0 and probe1; the value is read as far as the number goes and
    // FAULT is stored as 32767. The row is imported even though it has no final line break.
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;21.5\xB0" "C;FAULT");  // no final line break
    presenter->inputs = {"Cold store"};
    const KrvtImportResult r = importCard();
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_EQ(r.files[0].plantKey, kPlant);
    EXPECT_EQ(probe(kPlant, 0), QStringList{"2024-07-15 14:05:00|21.5|0"});
    EXPECT_EQ(probe(kPlant, 1), QStringList{"2024-07-15 14:05:00|32767|0"});
    // All five probe files exist after one import, even though this file fills only two of them;
    // there is no sixth.
    for (int n = 2; n < 5; ++n) EXPECT_TRUE(probe(kPlant, n).isEmpty());
    EXPECT_FALSE(QFile::exists(plantPath(kPlant, "probe5.mdb")));
    // The plant: registered with its name, its databases and the fixed configuration.
    EXPECT_EQ(plants().plantName(kPlant), "Cold store");
    EXPECT_EQ(presenter->boxes[0].text, text("DOWNLOAD", "103"));
    EXPECT_EQ(presenter->boxes[0].title, "Tarsel 1000");
    for (const char* f : {"alarms.mdb", "system.mdb", "config.mdb"}) EXPECT_TRUE(QFile::exists(plantPath(kPlant, f)));
    const QString probeName = text("KRVT", "1");
    // The fixed configuration is stamped 2008-01-01: probes 0 to 3 in C and probe 4 in %, each
    // named after text KRVT/1 plus its number from 1.
    EXPECT_EQ(rows(kPlant, "config.mdb",
                   "SELECT fecha, NumSonda, Nombre, tipo, Activo, PF FROM config_net0_A ORDER BY NumSonda"),
              (QStringList{"2008-01-01 00:00:00|0|" + probeName + " 1|C|1|0",
                           "2008-01-01 00:00:00|1|" + probeName + " 2|C|1|0",
                           "2008-01-01 00:00:00|2|" + probeName + " 3|C|1|0",
                           "2008-01-01 00:00:00|3|" + probeName + " 4|C|1|0",
                           "2008-01-01 00:00:00|4|" + probeName + " 5|%|1|0"}));
    EXPECT_EQ(shown().last(), "Descarga completada!");
    EXPECT_EQ(presenter->boxes.last().title, "KRVT 1800");
}

// The second run gives the same two dates new values (99C). Nothing is added, the 4 cells (2 rows
// × 2 probes) count as present, and the values stored first stay.
TEST_F(Krvt, ReimportingAddsNoRowAndKeepsStoredValues) {
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;21.5C;20.0C\r\n15/07/2024;14:10:00;0;22C;FAULT\r\n");
    importCard();
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;99C;99C\r\n15/07/2024;14:10:00;0;22C;FAULT\r\n");
    const KrvtImportResult r = importCard();
    EXPECT_EQ(r.files[0].added, 0);
    EXPECT_EQ(r.files[0].present, 4);
    EXPECT_EQ(probe(kPlant, 0), (QStringList{"2024-07-15 14:05:00|21.5|0", "2024-07-15 14:10:00|22|0"}));
    EXPECT_EQ(count(kPlant, "config.mdb", "config_net0_A"), 5);
    EXPECT_EQ(presenter->inputCount(), 1);  // the plant is asked for once
}

TEST_F(Krvt, AnExistingConfigurationRowIsKept) {
    cardFile("0042_LOG.REC", kHeader);
    importCard();
    {
        // Opened in its own scope, so this connection is closed before the next import runs.
        db::Database config(plantPath(kPlant, "config.mdb"));
        ASSERT_TRUE(config.run("UPDATE config_net0_A SET Nombre = 'Mine' WHERE NumSonda = 2"));
    }
    importCard();
    EXPECT_EQ(rows(kPlant, "config.mdb", "SELECT Nombre FROM config_net0_A WHERE NumSonda = 2"),
              QStringList{"Mine"});
    EXPECT_EQ(count(kPlant, "config.mdb", "config_net0_A"), 5);
}

// With no .REC file nothing is imported, and the completion box is the only one shown.
TEST_F(Krvt, ACardWithoutRecordsOnlyCompletes) {
    cardCompanions(card());
    const KrvtImportResult r = importCard();
    EXPECT_TRUE(r.files.isEmpty());
    EXPECT_EQ(shown(), QStringList{"Descarga completada!"});
}

// An empty third line ends the rows at once, so the row after it is never stored.
TEST_F(Krvt, AnEmptyThirdLineEndsTheRows) {
    cardFile("0042_LOG.REC", kHeader + "\r\n15/07/2024;14:05:00;0;21.5C;20C\r\n");
    importCard();
    EXPECT_TRUE(probe(kPlant, 0).isEmpty());
}

// The lower-case .rec is still picked up. Both 0042 files land in one plant, so probe0 there has 2
// rows, and only two names are asked for.
TEST_F(Krvt, FilesOfOneRecorderShareAPlant) {
    cardFile("0042A.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
    cardFile("0042B.rec", kHeader + "16/07/2024;14:05:00;0;3C;4C\r\n");
    cardFile("0043A.REC", kHeader + "16/07/2024;14:05:00;0;5C;6C\r\n");
    presenter->inputs = {"First", "Second"};
    const KrvtImportResult r = importCard();
    ASSERT_EQ(r.files.size(), 3);
    EXPECT_EQ(plants().loadPlants(), (QStringList{"KRVT-0042", "KRVT-0043"}));
    EXPECT_EQ(probe("KRVT-0042", 0).size(), 2);
    EXPECT_EQ(probe("KRVT-0043", 1), QStringList{"2024-07-16 14:05:00|6|0"});
    EXPECT_EQ(presenter->inputCount(), 2);
}

TEST_F(Krvt, ColumnsOtherThanProbeOneToFiveAreReportedOnceAndSkipped) {
    // TEMP is skipped, and so is PROBE7, which lies beyond the five probes. "PROBE 3" with its
    // blank still maps to probe2, and PROBE5 to probe4. The empty second line is skipped as usual;
    // only an empty third line would end the rows.
    cardFile("0042_LOG.REC",
             "Date;Time;Flags;PROBE1;TEMP;PROBE7;PROBE 3;PROBE5\r\n\r\n"
             "15/07/2024;14:05:00;0;1C;2C;3C;4C;5%\r\n15/07/2024;14:10:00;0;1C;2C;3C;4C;6%\r\n");
    const KrvtImportResult r = importCard();
    EXPECT_EQ(r.files[0].skippedColumns, (QStringList{"TEMP", "PROBE7"}));
    EXPECT_EQ(probe(kPlant, 0).size(), 2);
    EXPECT_EQ(probe(kPlant, 2).size(), 2);
    EXPECT_EQ(probe(kPlant, 4).last(), "2024-07-15 14:10:00|6|0");
    const QString report = text("DOWNLOAD", "315") + " TEMP, PROBE7 (0042_LOG.REC)";
    // The report names both skipped columns once, even though two rows were read.
    EXPECT_EQ(shown().count(report), 1);
}

// Counting 4: the impossible date rejects its whole row once; the empty cell and "n/a" count one
// each; the missing second cell counts one. probe0 keeps rows 1, 4 and 5, and probe1 keeps rows 1
// and 5.
TEST_F(Krvt, MalformedRowsAndCellsAreSkippedCountedAndReportedOnce) {
    cardFile("0042_LOG.REC", kHeader +
                                 "15/07/2024;14:05:00;0;1C;2C\r\n"
                                 "31/02/2024;14:10:00;0;1C;2C\r\n"    // no such date
                                 "15/07/2024;14:15:00;0;;n/a\r\n"     // two cells without a number
                                 "15/07/2024;14:20:00;0;3C\r\n"        // the second cell missing
                                 "15/07/2024;14:25:00;0;4C;5C\r\n");
    const KrvtImportResult r = importCard();
    EXPECT_EQ(r.files[0].malformed, 4);
    EXPECT_EQ(probe(kPlant, 0).size(), 3);
    EXPECT_EQ(probe(kPlant, 1).size(), 2);
    EXPECT_EQ(shown().count(text("DOWNLOAD", "310").arg(4).arg("0042_LOG.REC")), 1);
}

TEST_F(Krvt, FileNamesThatCannotBePlantKeysCreateNothing) {
    // A backslash with dots, and an opening bracket, make names that become no plant; the
    // unchanged sandbox listing shows no folder or file was made anywhere.
    cardFile("..\\x.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
    cardFile("[ab.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
    const QStringList before = sandboxTree();
    const KrvtImportResult r = importCard();
    EXPECT_EQ(r.refusedNames, (QStringList{"..\\x.REC", "[ab.REC"}));
    EXPECT_EQ(sandboxTree(), before);
    EXPECT_TRUE(shown().contains(text("DOWNLOAD", "312") + " ..\\x.REC"));
}

// Sees, at every box, which probe files another program could not write
// because this import holds a write transaction on them.
class LockWatcher : public RecordingPresenter {
public:
    // At each box, every watched file is tried from a second connection; a lock held by the import
    // at that moment shows up as a failed BEGIN IMMEDIATE.
    int message(const QString& text, int style, const QString& title) override {
        for (const QString& f : files)
            if (writeLocked(f)) lockedDuringBox << text + " [" + f + "]";
        return RecordingPresenter::message(text, style, title);
    }
    static bool writeLocked(const QString& path) {
        try {
            SQLite::Database other(path.toStdString(), SQLite::OPEN_READWRITE);
            // BEGIN IMMEDIATE takes the write lock at once and ROLLBACK gives it back. Any
            // exception, including a failure to open the file, counts as locked.
            other.exec("BEGIN IMMEDIATE");
            other.exec("ROLLBACK");
            return false;
        } catch (const std::exception&) {
            return true;
        }
    }
    QStringList files, lockedDuringBox;
};

TEST_F(Krvt, AStoreErrorIsShownAfterTheRowsReadBeforeItAreCommitted) {
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
    importCard();  // the plant and its probe files
    {
        db::Database p1(plantPath(kPlant, "probe1.mdb"));
        // The trigger refuses only the value 13 in probe1. Trace: the 14:10 row stores 5 and 6,
        // the 14:15 row stores 7 in probe0, then 13 is refused. With the first import's row,
        // probe0 ends with 3 rows and probe1 with 2.
        ASSERT_TRUE(p1.exec("CREATE TRIGGER refuse BEFORE INSERT ON data WHEN NEW.value = 13 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    auto watcher = std::make_shared<LockWatcher>();
    watcher->files = {plantPath(kPlant, "probe0.mdb"), plantPath(kPlant, "probe1.mdb")};
    // Both the fixture's pointer and the global presenter are swapped, so shown() reads the
    // watcher's boxes.
    presenter = watcher;
    setMessagePresenter(watcher);
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:10:00;0;5C;6C\r\n15/07/2024;14:15:00;0;7C;13C\r\n");
    const KrvtImportResult r = importCard();
    ASSERT_EQ(r.files.size(), 1);
    EXPECT_TRUE(r.files[0].failed);
    // No write lock may still be held while the error box is up.
    EXPECT_TRUE(watcher->lockedDuringBox.isEmpty()) << watcher->lockedDuringBox.join("\n").toStdString();
    EXPECT_EQ(shown().filter(text("DOWNLOAD", "317")).size(), 1);
    // Every value read before the refused one is stored.
    EXPECT_EQ(probe(kPlant, 0).size(), 3);
    EXPECT_EQ(probe(kPlant, 1).size(), 2);
}

// A probe file that opens but can't take the rows (probe1.mdb) stops the
// import before its first row: no probe file gets one, and the box names
// the file and what is wrong. (The import writes no PF: its check asks
// for the value column.)
TEST_F(Krvt, AProbeFileThatCantTakeTheRowsStoresNoneInAny) {
    // Each spoiled kind starts from a fresh sandbox via TearDown and SetUp. probe0 keeps its
    // single first row, so neither new row reached it.
    for (const tarsel::test::SpoiledFile& spoiled : tarsel::test::spoiledFiles("probe1.mdb", "value")) {
        SCOPED_TRACE(spoiled.kind);
        TearDown();
        SetUp();
        cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
        importCard();  // the plant and its probe files, a row in probes 0 and 1
        ASSERT_EQ(probe(kPlant, 1).size(), 1);
        spoiled.spoil(plantPath(kPlant, "probe1.mdb"));
        presenter->boxes.clear();
        cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:10:00;0;5C;6C\r\n15/07/2024;14:15:00;0;7C;8C\r\n");
        const KrvtImportResult r = importCard();
        EXPECT_EQ(r.filesNotMade, QStringList{"0042_LOG.REC"});
        EXPECT_EQ(shown().filter(spoiled.told).size(), 1) << shown().join("\n").toStdString();
        EXPECT_EQ(probe(kPlant, 0).size(), 1);
    }
}

TEST_F(Krvt, ImportRefusedWhileAnotherRunHoldsTheLock) {
    cardFile("0042_LOG.REC", kHeader + "15/07/2024;14:05:00;0;1C;2C\r\n");
    // The lock is taken under the name "download" by this same process, so the refusal's holder
    // text includes this pid.
    ASSERT_TRUE(acquisition::tryAcquire("", "download"));
    EXPECT_TRUE(importCard().refused);
    // The refusal names the run that holds the lock.
    EXPECT_EQ(shown(), QStringList{text("DOWNLOAD", "311") + " (" + acquisition::heldBy() + ")"});
    EXPECT_TRUE(shown().value(0).contains(QStringLiteral("download (process %1)").arg(::getpid())))
        << shown().value(0).toStdString();
    // A refused run creates no plant folder.
    EXPECT_FALSE(QDir(dataRoot() + "/data/" + kPlant).exists());
}

// ---- the window's procedures ---------------------------------------------

TEST_F(Krvt, ACardNeedsAllFourKindsOfFiles) {
    const QString root = sandbox() + "/usb";
    cardFileAt(root, "DATA.REC", "");
    // Records alone are not a card: the three companion kinds are also needed. DriveOk looks only
    // for a file matching the one pattern given; a missing folder or an empty path gives false.
    EXPECT_FALSE(isHalvex(root));  // records only
    cardCompanions(root);
    EXPECT_TRUE(isHalvex(root));
    EXPECT_TRUE(DriveOk(root, "*.HIS"));
    EXPECT_FALSE(DriveOk(root, "*.xyz"));
    EXPECT_FALSE(DriveOk(sandbox() + "/missing", "*.rec"));
    EXPECT_FALSE(isHalvex(QString()));
}

TEST_F(Krvt, DetectionUsesTheLastCardAndWritesTheDrive) {
    const QString e = sandbox() + "/e", f = sandbox() + "/f";
    for (const QString& r : {e, f}) {
        cardFileAt(r, "x.rec", "");
        cardCompanions(r);
    }
    // e and f are both cards, while card() holds none. The last card in the list, f, wins, and
    // every place it is written ends in "/".
    setConfig("cardroots", e + ";" + f + ";" + card());
    // Only setDrive is overridden, so this view records the drive alone; Status below derives from
    // it to capture the status as well.
    struct Drive : KrvtView {
        QString drive;
        void setDrive(const QString& d) override { drive = d; }
    } view;
    EXPECT_TRUE(detectKrvtCard(&view));
    EXPECT_EQ(ctx().gSDPath, f + "/");
    EXPECT_EQ(ctx().gLastDrive, f + "/");
    EXPECT_EQ(view.drive, f + "/");
    EXPECT_EQ(configValue("CONFIG", "Drive"), f + "/");
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_EQ(presenter->boxes[0].text, "Datos encontrados en " + f + "/");
    EXPECT_EQ(presenter->boxes[0].title, "TS1000 DM");

    presenter->boxes.clear();
    setConfig("cardroots", card());
    struct Status : Drive {
        QString status;
        void setStatus(const QString& s) override { status = s; }
    } none;
    // With no card, gSDPath is cleared, the drive shows "-", and the status takes text DOWNLOAD/3.
    EXPECT_FALSE(detectKrvtCard(&none));
    EXPECT_EQ(ctx().gSDPath, "");
    EXPECT_EQ(none.drive, "-");
    EXPECT_EQ(none.status, text("DOWNLOAD", "3"));
    EXPECT_EQ(shown(), QStringList{"USB Halvex data card not detected"});
    EXPECT_EQ(presenter->boxes[0].title, "Tarsel1000");
}

TEST_F(Krvt, ConnectRegistersTheCardPlantOnce) {
    ctx().gSDPath = card() + "/";
    cardFile("b.REC", "");
    cardFile("a.his", "");
    presenter->inputs = {"Truck"};
    struct Seen : CardView {
        QStringList status, plant;
        void setStatus(const QString& s) override { status << s; }
        void setPlant(const QString& p) override { plant << p; }
    } view;
    // Connecting registers plant "KRVT" under the prompted name and makes it both the download
    // plant and the default plant.
    EXPECT_EQ(connectKrvtCard(&view), "KRVT");
    EXPECT_EQ(ctx().gDownloadPlantId, "KRVT");
    EXPECT_EQ(defaultPlant(), "KRVT");
    EXPECT_EQ(plants().plantName("KRVT"), "Truck");
    EXPECT_EQ(view.status, (QStringList{text("DOWNLOAD", "1"), text("DOWNLOAD", "2")}));
    // A plant without a name yet is headed by its key alone, as in every window.
    EXPECT_EQ(view.plant, (QStringList{"KRVT", "KRVT-Truck"}));
    // Connecting makes alarms.mdb but no probe file; the probe files come from an import.
    EXPECT_TRUE(QFile::exists(plantPath("KRVT", "alarms.mdb")));
    EXPECT_FALSE(QFile::exists(plantPath("KRVT", "probe0.mdb")));
    // Listing is sorted, one name per line, each followed by "\n"; an empty path yields just the
    // heading.
    EXPECT_EQ(krvtDirectoryContent(ctx().gSDPath), "Directory content:\na.his\nb.REC\n");
    EXPECT_EQ(krvtDirectoryContent(QString()), "Directory content:\n");

    // Known now: no question, and its folder is left as it is.
    QFile::remove(plantPath("KRVT", "alarms.mdb"));
    // A known plant asks nothing more and leaves its folder as is: the alarms.mdb removed above is
    // not made again. Only connectKrvtCard fills gDownloadPlantName.
    EXPECT_EQ(krvtAddPlant("KRVT", nullptr), Registration::Known);
    EXPECT_EQ(presenter->inputCount(), 1);
    EXPECT_FALSE(QFile::exists(plantPath("KRVT", "alarms.mdb")));
    EXPECT_EQ(ctx().gDownloadPlantName, "");
    connectKrvtCard(nullptr);
    EXPECT_EQ(ctx().gDownloadPlantName, "Truck");
}

// The card's plant refused by the plant list (plants.lst write-protected)
// connects nothing and becomes no current plant: neither the plant being
// imported nor the viewers' next plant (default.ini PLANT).
TEST_F(Krvt, ACardPlantThePlantListRefusesBecomesNoCurrentPlant) {
    ctx().gSDPath = card() + "/";
    ASSERT_TRUE(ini::write(defaultIniPath(), "DEFAULT", "PLANT", "OLD"));
    ctx().gDownloadPlantId = QStringLiteral("OLD");
    const QString list = plants().file();
    // plants.lst is made read-only so that registering the card's plant fails.
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    presenter->inputs = {"Truck"};
    EXPECT_EQ(connectKrvtCard(nullptr), "");
    // Write access is given back before the checks, so the plant list can be read and changed
    // again later.
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // findSlot gives 0 for KRVT, and the earlier current plant "OLD" stays both in the context and
    // in default.ini.
    EXPECT_EQ(plants().findSlot("KRVT"), 0);
    EXPECT_EQ(ctx().gDownloadPlantId, "OLD");
    EXPECT_EQ(defaultPlant(), "OLD");
}

// Traces: an empty config gives port 1, baud 19200, sleep 20, wait 20 and retry 3, replacing the
// earlier sleep of 7. Baud 9600 with no sleep key keeps the sleep of 55 already set. Zeros fall
// back to the defaults. "12abc" keeps its leading digits, "12".
TEST_F(Krvt, LinkSettingsAtLoad) {
    const struct {
        QMap<QString, QString> ini;
        int sleepBefore;
        QString port;
        int baud, sleep, wait, retry;
    } cases[] = {
        {{}, 7, "1", 19200, 20, 20, 3},
        {{{"port", "3"}, {"baud", "9600"}}, 55, "3", 9600, 55, 20, 3},  // slow link, no sleep: kept
        {{{"port", "0"}, {"baud", "0"}, {"sleep", "0"}}, 55, "1", 19200, 20, 20, 3},
        {{{"port", "12abc"}, {"sleep", "35"}, {"AnswerWait", "5"}, {"ModBusRetry", "7"}}, 1, "12", 19200, 35, 5, 7},
    };
    for (const auto& c : cases) {
        // Each case removes config.ini and clears the ini cache, so no key from the previous case
        // is still read.
        QFile::remove(app->path() + "/config.ini");
        ini::clearCache();
        for (auto it = c.ini.begin(); it != c.ini.end(); ++it) setConfig(it.key(), it.value());
        ctx().gSleep = c.sleepBefore;
        loadKrvtLinkSettings();
        EXPECT_EQ(ctx().gPort, c.port);
        EXPECT_EQ(ctx().gBaud, c.baud);
        EXPECT_EQ(ctx().gSleep, c.sleep);
        EXPECT_EQ(ctx().gAnswerWait, c.wait);
        EXPECT_EQ(ctx().gModBusRetry, c.retry);
    }
}

}  // namespace
}  // namespace tarsel::cards::test
