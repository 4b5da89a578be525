// The SD card import: recognising a card, finding it among the card roots
// (terminal-client folders first), and importing both layouts: Tarsel 1000
// block files with their resume position, and NT text files.
#include "cardsfixture.h"

#include "acquisition/cards/sdcard.h"
#include "acquisition/cards/sddownload.h"
#include "acquisition/download/downloadcontroller.h"
#include "platform/ini.h"
#include "shell/acquisition_lock.h"

#include <unistd.h>
#include "shell/context.h"

#include <QDir>
#include <QFile>
#include <limits>

namespace tarsel::cards::test {
namespace {

// The default device folder: its first and last four characters give the plant key kKey, as "1234"
// + " " + "5678".
const QString kFolder = QStringLiteral("12345678");
const QString kKey = QStringLiteral("1234 5678");

// A partial image: the decoder refuses it.
QByteArray badBlock() { return QByteArray(100, '\xFF'); }

// Each test gets its own DownloadController. TearDown releases it before the base fixture's
// teardown, the reverse of the order SetUp used.
class SdCard : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        controller = std::make_shared<download::DownloadController>();
    }
    void TearDown() override {
        controller.reset();
        CardTest::TearDown();
    }
    // Writes one block file, e.g. folder "12345678" and n 7 give TSDATA/12345678/bin/7.bin on the
    // card.
    void block(const QString& folder, int n, const QByteArray& image) {
        cardFile(QStringLiteral("TSDATA/%1/bin/%2.bin").arg(folder).arg(n), image);
    }
    // Each number n gets a decodable image, sampleBlock(n % 60), so 7 uses sample 7 and 60 would
    // reuse sample 0.
    void blocks(std::initializer_list<int> numbers, const QString& folder = kFolder) {
        for (int n : numbers) block(folder, n, sampleBlock(n % 60));
    }
    // Points gSDPath at the card root with a trailing slash, so the button handler imports
    // straight away without running detection first.
    SdImportResult importCard() {
        ctx().gSDPath = card() + "/";
        return btnSDCardDownload_Click(*controller);
    }
    // Finds the result for one plant key. When the key is missing it records a non-fatal failure
    // and returns an empty import, so later checks fail on empty lists instead of stopping the
    // test.
    SdPlantImport plant(const SdImportResult& r, const QString& key = kKey) {
        for (const SdPlantImport& p : r.plants)
            if (p.plantKey == key) return p;
        ADD_FAILURE() << "no plant " << key.toStdString();
        return {};
    }
    qint64 position(const QString& key = kKey) const { return plants().lastDownloadedBlock(key); }
    // Tells an absent LastDownloadedBlock key apart from a stored value. A stored 0 is a real
    // position, not the absence of one.
    bool hasPosition(const QString& key = kKey) const {
        return ini::hasKey(plants().file(), key, "LastDownloadedBlock");
    }
    std::shared_ptr<download::DownloadController> controller;
};

// ---- recognition ---------------------------------------------------------

TEST_F(SdCard, RecognisesBothLayoutsAndTheLogOnlyCard) {
    // Twenty dashes: the first line of an NT text file must start with them.
    const QByteArray dashes(20, '-');
    const struct {
        const char* file;
        QByteArray content;
        bool card;
        bool logMessage;
    } cases[] = {
        {"TSDATA/x", "", true, false},
        {"tsdata/x", "", true, false},
        {"0042_A.txt", dashes + "\r\nrest", true, false},
        {"0042_A.TXT", dashes + "---", true, false},
        {"abc_A.txt", dashes, false, false},       // first field not a number
        {"0042_A.txt", "T1: x\r\n" + dashes, false, false},  // first line not dashes
        {"0042_AB.txt", dashes, false, false},     // not "*_?.txt"
        {"0042_A.log", dashes, false, true},
        {"readme.txt", "", false, false},
    };
    // The card is wiped before each case so files from earlier cases cannot make a card.
    for (const auto& c : cases) {
        QDir(card()).removeRecursively();
        cardFile(c.file, c.content);
        // Clears the boxes so only the message of the current case is counted.
        presenter->boxes.clear();
        EXPECT_EQ(isHalvexSD(card()), c.card) << c.file;
        EXPECT_EQ(shown().size(), c.logMessage ? 1 : 0) << c.file;
        if (c.logMessage) {
            EXPECT_EQ(shown()[0], "Log File Detected on " + card() +
                                      "\n No Data file present.\nPlease download with Menu 3 on TarselNT");
        }
    }
    // A missing folder and an empty path are both "no card", not errors.
    EXPECT_FALSE(isHalvexSD(card() + "/missing"));
    EXPECT_FALSE(isHalvexSD(QString()));
}

// Roots a and b both hold TSDATA and c is a plain folder. The last card in the list, b, wins, and
// its path with a slash replaces the "stale" path in every place it is kept.
TEST_F(SdCard, DetectionTakesTheLastCardAmongTheRoots) {
    const QString a = sandbox() + "/a", b = sandbox() + "/b", c = sandbox() + "/c";
    for (const QString& r : {a, b}) {
        QDir().mkpath(r + "/TSDATA");
    }
    QDir().mkpath(c);
    setConfig("cardroots", a + ";" + b + ";" + c);
    ctx().gSDPath = "stale";
    const SdDetection d = DetectSDCARD(nullptr);
    EXPECT_TRUE(d.found);
    EXPECT_FALSE(d.terminalClient);
    EXPECT_EQ(ctx().gSDPath, b + "/");
    EXPECT_EQ(ctx().gLastDrive, b + "/");
    EXPECT_EQ(d.portCaption, b + "/");
    EXPECT_EQ(configValue("CONFIG", "Drive"), b + "/");
    ASSERT_EQ(presenter->boxes.size(), 1);
    EXPECT_EQ(presenter->boxes[0].text, text("DOWNLOAD", "110") + " " + b + "/");
    EXPECT_EQ(presenter->boxes[0].title, "KRVT");
    EXPECT_EQ(presenter->boxes[0].style, 65);
}

// A root without a card and an empty root list (";") both clear the card path. Only the empty list
// first shows "No Drives were found!".
TEST_F(SdCard, NoCardOrNoRootsClearTheCardPath) {
    const struct {
        QString roots;
        QStringList boxes;
    } cases[] = {
        {card(), {text("DOWNLOAD", "111")}},
        {";", {"No Drives were found!", text("DOWNLOAD", "111")}},
    };
    for (const auto& c : cases) {
        presenter->boxes.clear();
        setConfig("cardroots", c.roots);
        ctx().gSDPath = "old/";
        EXPECT_FALSE(DetectSDCARD(nullptr).found);
        EXPECT_EQ(ctx().gSDPath, "");
        EXPECT_EQ(shown(), c.boxes);
        EXPECT_EQ(presenter->boxes.last().title, "Tarsel1000");
    }
    // After the loop only the ";" case's boxes remain, so this is the style of its "No Drives were
    // found!" box.
    EXPECT_EQ(presenter->boxes.first().style, 16);
}

// C is configured empty and so skipped. D and F both hold a card, but the scan stops at D, the
// first card in letter order.
TEST_F(SdCard, TerminalClientFoldersComeFirstInLetterOrder) {
    const QString d = sandbox() + "/clientD", f = sandbox() + "/clientF";
    QDir().mkpath(d + "/TSDATA");
    QDir().mkpath(f + "/TSDATA");
    QDir().mkpath(card() + "/TSDATA");
    setConfig("tsclientC", "");
    setConfig("tsclientD", d);
    setConfig("tsclientF", f);
    struct Seen : SdView {
        QStringList candidates;
        void showCandidate(const QString& t) override { candidates << t; }
    } view;
    // In terminal-client mode only the mapped client folders are candidates.
    ctx().gTerminalClient = true;
    const SdDetection r = DetectSDCARD(&view);
    EXPECT_TRUE(r.terminalClient);
    EXPECT_EQ(r.letter, QChar('D'));
    EXPECT_EQ(r.portCaption, "<D>");
    EXPECT_EQ(ctx().gSDPath, d + "/");
    EXPECT_EQ(view.candidates, QStringList{"\\D"});  // C is not mapped; the local roots are not scanned

    // With the mode off, the same call falls back to the configured local card root.
    ctx().gTerminalClient = false;
    EXPECT_EQ(DetectSDCARD(nullptr).path, card() + "/");
}

// ---- selecting the SD connection ------------------------------------------

TEST_F(SdCard, SelectingRefusesWhileAutomaticDownloadOrALinkDownloadRuns) {
    // A card is present, so any refusal below comes from the running download, not from a missing
    // card.
    QDir().mkpath(card() + "/TSDATA");
    ctx().gAutoDownloadActive = true;
    EXPECT_FALSE(SelectSDDownload(nullptr));
    EXPECT_EQ(shown(), QStringList{"Stop the autoadquisitions to download from SD."});
    ctx().gAutoDownloadActive = false;

    // This process takes the acquisition lock for a plant. The refusal message then names that
    // plant and this test's own process id.
    ASSERT_TRUE(acquisition::tryAcquire("9999 0000", "download"));
    struct Detected : SdView {
        int detections = 0;
        void cardDetected(const SdDetection&) override { ++detections; }
    } view;
    EXPECT_FALSE(SelectSDDownload(&view));
    EXPECT_EQ(shown().last(), text("DOWNLOAD", "311") + " (download of plant 9999 0000 (process " +
                                  QString::number(::getpid()) + "))");
    // The refusal happens before detection, so the view never hears of a card.
    EXPECT_EQ(view.detections, 0);
    // A detection while a link download runs leaves the window's busy flag.
    EXPECT_FALSE(DetectSDCARD(nullptr).clearBusy);
    acquisition::release();
    EXPECT_TRUE(DetectSDCARD(nullptr).clearBusy);
    // Neither refused selection stored the download type.
    EXPECT_EQ(configValue("CONFIG", "downloadtype"), "");
}

// Each successful selection calls the view in the order type, detection, button. Only outside auto
// mode is "SD" written to config.
TEST_F(SdCard, SelectingRemembersTheTypeOutsideAutomaticInstallations) {
    QDir().mkpath(card() + "/TSDATA");
    struct Steps : SdView {
        QStringList steps;
        void selectSdType() override { steps << "type"; }
        void cardDetected(const SdDetection& d) override { steps << (d.found ? "found" : "none"); }
        void showSdButton() override { steps << "button"; }
    } view;
    ctx().gAutoMode = true;
    EXPECT_TRUE(SelectSDDownload(&view));
    EXPECT_EQ(configValue("CONFIG", "downloadtype"), "");
    ctx().gAutoMode = false;
    EXPECT_TRUE(SelectSDDownload(&view));
    EXPECT_EQ(configValue("CONFIG", "downloadtype"), "SD");
    EXPECT_EQ(view.steps, (QStringList{"type", "found", "button", "type", "found", "button"}));
}

// ---- Tarsel 1000 cards -----------------------------------------------------

TEST_F(SdCard, ANewPlantStartsAtFileSevenAndAGapEndsTheFolder) {
    // Files 0 to 6 are undecodable. An empty failed list therefore proves that a new plant's
    // reading starts at file 7.
    for (int n = 0; n < 7; ++n) block(kFolder, n, badBlock());  // would fail if read
    // 9.bin is missing, so reading stops after 8 and 10.bin is never read.
    blocks({7, 8, 10});
    presenter->inputs = {"Freezer"};
    const SdImportResult r = importCard();
    EXPECT_EQ(r.kind, SdImportResult::Tarsel1000);
    const SdPlantImport p = plant(r);
    EXPECT_EQ(p.decoded, (QList<qint64>{7, 8}));
    EXPECT_TRUE(p.failed.isEmpty());
    // The position is the last decoded file number minus 7: 8 - 7 = 1. Each decoded file adds one
    // probe0 row.
    EXPECT_EQ(position(), 1);
    EXPECT_EQ(count(kKey, "probe0.mdb"), 2);
    // Registered with the name asked for, the viewer's next plant.
    EXPECT_EQ(plants().plantName(kKey), "Freezer");
    EXPECT_EQ(presenter->boxes[0].text, text("DOWNLOAD", "103") + " (S/N:1234 5678)");
    EXPECT_EQ(defaultPlant(), kKey);
    EXPECT_EQ(shown().last(), text("DOWNLOAD", "101"));
    EXPECT_EQ(presenter->boxes.last().title, "Tarsel 1000");
}

// A plant the plant list refuses (plants.lst write-protected) is skipped
// and becomes no current plant: neither the plant being imported nor the
// viewers' next plant (default.ini PLANT).
TEST_F(SdCard, APlantThePlantListRefusesBecomesNoCurrentPlant) {
    blocks({7, 8});
    // Both records of the current plant are set to "OLD" first. The refused import must leave them
    // unchanged.
    ASSERT_TRUE(ini::write(defaultIniPath(), "DEFAULT", "PLANT", "OLD"));
    ctx().gDownloadPlantId = QStringLiteral("OLD");
    const QString list = plants().file();
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    presenter->inputs = {"Freezer"};
    importCard();
    // Write access comes back right after the import, before the list is read for the checks.
    ASSERT_TRUE(QFile(list).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // Slot 0 means the key is not in the list. Compare slot 1 for a listed plant.
    EXPECT_EQ(plants().findSlot(kKey), 0);
    EXPECT_EQ(ctx().gDownloadPlantId, "OLD");
    EXPECT_EQ(defaultPlant(), "OLD");
}

TEST_F(SdCard, GapsBeforeTheFirstDecodedFileAreSkipped) {
    // Files 7 to 19 are absent before the first decoded file and are passed over. The gap at 26
    // after decoded files ends the folder, so 27 is not read.
    blocks({20, 21, 22, 23, 24, 25, 27});
    SdPlantImport p = plant(importCard());
    EXPECT_EQ(p.decoded, (QList<qint64>{20, 21, 22, 23, 24, 25}));
    // 25 - 7 = 18.
    EXPECT_EQ(position(), 18);
    // The next import starts at the last decoded file again; its rows are
    // not stored twice.
    const qint64 rows = count(kKey, "probe0.mdb");
    // The stored 18 gives start file 18 + 7 = 25, so only 25.bin is decoded again.
    p = plant(importCard());
    EXPECT_EQ(p.decoded, QList<qint64>{25});
    EXPECT_EQ(count(kKey, "probe0.mdb"), rows);
    // The plant is found in its existing slot, not added a second time.
    EXPECT_EQ(plants().findSlot(kKey), 1);
    EXPECT_EQ(plants().numPlants(), 1);
}

TEST_F(SdCard, AFailedFileHoldsThePositionAndIsReadAgain) {
    // Reading goes on past the failed 8.bin and decodes 9.bin.
    blocks({7, 9});
    block(kFolder, 8, badBlock());
    SdPlantImport p = plant(importCard());
    EXPECT_EQ(p.decoded, (QList<qint64>{7, 9}));
    EXPECT_EQ(p.failed, QList<qint64>{8});
    // The position stops at 7 - 7 = 0, the file before the failure, so the next import reads 8.bin
    // again.
    EXPECT_EQ(position(), 0);  // not past 8.bin
    EXPECT_TRUE(shown().contains(text("DOWNLOAD", "313").arg(kKey, "8.bin")));

    // With 8.bin now decodable, the import restarts at 7.bin. It decodes 7, 8 and 9, reaches
    // position 9 - 7 = 2, and stores one row per file, with no duplicates of 7 or 9.
    block(kFolder, 8, sampleBlock(8));
    p = plant(importCard());
    EXPECT_EQ(p.decoded, (QList<qint64>{7, 8, 9}));
    EXPECT_EQ(position(), 2);
    EXPECT_EQ(count(kKey, "probe0.mdb"), 3);
}

TEST_F(SdCard, AFailedFirstFileKeepsANewPlantWithoutPosition) {
    // 7.bin fails and 8.bin is absent. Because nothing has been decoded yet, the gap does not end
    // the folder.
    block(kFolder, 7, badBlock());
    blocks({9});
    const SdPlantImport p = plant(importCard());
    EXPECT_EQ(p.failed, QList<qint64>{7});
    EXPECT_EQ(p.decoded, QList<qint64>{9});  // read, as the gap at 8 comes before any decoded file
    EXPECT_FALSE(hasPosition());
}

// The known plant's stored 40 means start file 47. Files 7 and 8 lie before it, so nothing is
// read.
TEST_F(SdCard, NoFileFromTheStartOnChangesNoPosition) {
    ASSERT_EQ(plants().addPlant(kKey, "Known"), PlantListResult::Done);
    ASSERT_TRUE(plants().setLastDownloadedBlock(kKey, 40));
    blocks({7, 8});
    // Snapshot of plants.lst, or empty bytes if it does not exist, to prove the import leaves it
    // byte for byte unchanged.
    const QByteArray before = QFile(plants().file()).exists() ? [&] {
        QFile f(plants().file());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }() : QByteArray();
    const SdImportResult r = importCard();
    EXPECT_TRUE(plant(r).decoded.isEmpty());
    QFile f(plants().file());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(shown(), QStringList{text("DOWNLOAD", "101")});  // a known plant is not asked for
}

// A position past every card file, up to the largest plants.lst can hold,
// reads nothing (the start file number must not wrap around).
TEST_F(SdCard, APositionPastTheLastFileReadsNothing) {
    ASSERT_EQ(plants().addPlant(kKey, "Known"), PlantListResult::Done);
    blocks({7, 8});
    // 2994 gives start file 3001, past both files. The qint64 maximum cannot have 7 added to it,
    // and it must still read nothing.
    for (qint64 stored : {qint64(2994), std::numeric_limits<qint64>::max()}) {
        ASSERT_TRUE(plants().setLastDownloadedBlock(kKey, stored));
        const SdImportResult r = importCard();
        EXPECT_TRUE(plant(r).decoded.isEmpty()) << stored;
        // A stored position that reads nothing stays exactly as stored.
        EXPECT_EQ(position(), stored);
    }
}

// "abcdXYefgh" gives key "abcd efgh": its first four characters, a space, its last four. The
// plant's name keeps the whole folder name.
TEST_F(SdCard, FolderNamesGiveTheKeyOfTheirEnds) {
    blocks({7}, "abcdXYefgh");
    blocks({7}, "abcdefg");  // 7 characters: no device folder
    // A plain file directly under TSDATA is not a device folder and is ignored.
    cardFile("TSDATA/notafolder.bin", "x");
    const SdImportResult r = importCard();
    ASSERT_EQ(r.plants.size(), 1);
    EXPECT_EQ(r.plants[0].plantKey, "abcd efgh");
    EXPECT_EQ(r.plants[0].name, "abcdXYefgh");
    EXPECT_EQ(plants().loadPlants(), QStringList{"abcd efgh"});
}

// Names with path separators or brackets are reported in refusedNames, each with a message, and
// create no plant and no folder.
TEST_F(SdCard, FolderNamesThatCannotBePlantKeysCreateNothing) {
    blocks({7}, "..\\..\\..\\evil");
    blocks({7}, "[bad]name");
    blocks({7});
    const SdImportResult r = importCard();
    EXPECT_EQ(r.refusedNames, (QStringList{"..\\..\\..\\evil", "[bad]name"}));
    EXPECT_EQ(plants().loadPlants(), QStringList{kKey});
    // Only the good plant's folder appeared under the data root.
    QStringList made;
    // Collects every sandbox entry outside the card, cut to its first three path levels, so that
    // only top-level folders and files are compared.
    for (const QString& e : sandboxTree())
        if (!e.startsWith("card")) made << e.section('/', 0, 2);
    made.removeDuplicates();
    EXPECT_EQ(made, (QStringList{"root", "root/data", "root/data/1234 5678", "root/data/plants.lst"}));
    EXPECT_TRUE(shown().contains(text("DOWNLOAD", "312") + " ..\\..\\..\\evil"));
}

TEST_F(SdCard, ATarsel1000CardWithTextFilesImportsOnlyItsBlocks) {
    // The card has both TSDATA and a valid NT text file. TSDATA decides the layout, so plant "42"
    // is not created.
    blocks({7});
    cardFile("0042_A.txt", ntFile({"T1: A"}, {"01/03/2024", "1 10:00:00 5"}));
    const SdImportResult r = importCard();
    EXPECT_EQ(r.kind, SdImportResult::Tarsel1000);
    EXPECT_EQ(plants().loadPlants(), QStringList{kKey});
}

TEST_F(SdCard, ImportRefusedWhileAnotherRunHoldsTheLock) {
    blocks({7});
    // The lock holder here has an empty plant, so the message below names only the process.
    ASSERT_TRUE(acquisition::tryAcquire("", "download"));
    const SdImportResult r = importCard();
    EXPECT_EQ(r.kind, SdImportResult::Refused);
    EXPECT_EQ(shown(), QStringList{text("DOWNLOAD", "311") + " (download (process " + QString::number(::getpid()) + "))"});
    EXPECT_EQ(plants().loadPlants(), QStringList{});
    EXPECT_TRUE(acquisition::isRunning());  // the download keeps its lock
    acquisition::release();
    // Once the lock is free the same card imports, and the import gives up its own lock when it
    // ends.
    EXPECT_EQ(importCard().kind, SdImportResult::Tarsel1000);
    EXPECT_FALSE(acquisition::isRunning());
}

TEST_F(SdCard, ACardThatIsGoneEndsWithAMessage) {
    // The path is set but does not exist, so the import stops as unreadable and names the path.
    ctx().gSDPath = sandbox() + "/gone/";
    const SdImportResult r = btnSDCardDownload_Click(*controller);
    EXPECT_EQ(r.kind, SdImportResult::Unreadable);
    EXPECT_EQ(shown(), QStringList{text("DOWNLOAD", "314") + " " + sandbox() + "/gone/"});
}

// With no card path, detection runs first. This card holds only a log file, so the log message
// comes first, then the no-card message.
TEST_F(SdCard, WithoutACardPathTheCardIsDetectedFirst) {
    cardFile("0042_A.log", QByteArray(20, '-'));
    ctx().gSDPath.clear();
    const SdImportResult r = btnSDCardDownload_Click(*controller);
    EXPECT_EQ(r.kind, SdImportResult::NoCard);
    ASSERT_EQ(shown().size(), 2);
    EXPECT_TRUE(shown()[0].startsWith("Log File Detected on "));
    EXPECT_EQ(shown()[1], text("DOWNLOAD", "111"));
}

// ---- the download window ------------------------------------------------------

TEST_F(SdCard, TheDownloadWindowSelectsAndImportsThroughItsController) {
    blocks({7, 8});
    // Selecting SD through the menu clears a download flag that was set before.
    controller->isDownloading = true;
    controller->MiBtn_Click(4);  // the SD menu button
    EXPECT_EQ(controller->downloadType, "SD");
    EXPECT_FALSE(controller->isDownloading);
    const auto& d = controller->display();
    EXPECT_EQ(d.image, download::DevicePicture::Card);
    EXPECT_EQ(d.lblCOM, ">>");
    EXPECT_EQ(d.lblPuerto, card() + "/");
    EXPECT_FALSE(d.lineNoConect);
    EXPECT_TRUE(d.btnSDCardDownloadVisible);
    EXPECT_EQ(configValue("CONFIG", "downloadtype"), "SD");

    presenter->inputs = {"Freezer"};
    ASSERT_TRUE(controller->hooks.beginSDDownload);
    // The hook runs the same import as the SD button. Its status names the last decoded file, and
    // its plant label joins key and name with "-".
    controller->hooks.beginSDDownload();  // btnSDCardDownload
    EXPECT_EQ(d.lblStatus, text("DOWNLOAD", "18") + " > 8.bin");
    EXPECT_EQ(d.lblPlanta, kKey + "-Freezer");
    EXPECT_EQ(position(), 1);
    EXPECT_FALSE(controller->hooks.stopSDDownload);  // the import is one pass
}

// ---- Tarsel NT cards ---------------------------------------------------------

TEST_F(SdCard, NtFilesGiveTheirNumberAsPlantKey) {
    // The plant key is the number before the underscore without leading zeros: "0042" gives 42 and
    // "007" gives 7.
    cardFile("0042_A.txt", ntFile({"T1: A"}, {"01/03/2024", "1 10:00:00 5"}));
    cardFile("007_B.txt", ntFile({"T1: B"}, {"01/03/2024", "1 10:00:00 6", "2 10:00:10 7"}));
    cardFile("abc_A.txt", ntFile({"T1: C"}, {"01/03/2024", "1 10:00:00 8"}));
    // This file lacks the dashed header, so it is skipped like abc_A.txt. skippedFiles lists both
    // in sorted order.
    cardFile("0005_C.txt", "no header\r\n1 10:00:00 9\r\n");
    // The names are asked for in file order, once for each new plant.
    presenter->inputs = {"Forty-two", "Seven"};
    SdImportResult r = importCard();
    EXPECT_EQ(r.kind, SdImportResult::TarselNT);
    EXPECT_EQ(plants().loadPlants(), (QStringList{"42", "7"}));
    EXPECT_EQ(r.skippedFiles, (QStringList{"0005_C.txt", "abc_A.txt"}));
    EXPECT_EQ(count("42", "probe0.mdb"), 1);
    EXPECT_EQ(count("7", "probe0.mdb"), 2);
    // Skipped files make no plant folder, neither from "abc" (not a number) nor from 0005.
    EXPECT_FALSE(QDir(dataRoot() + "/data/0").exists());
    EXPECT_FALSE(QDir(dataRoot() + "/data/5").exists());
    EXPECT_EQ(plants().plantName("42"), "Forty-two");
    EXPECT_EQ(defaultPlant(), "7");  // sorted by name: 0042_A.txt, then 007_B.txt
    EXPECT_FALSE(hasPosition("42"));  // an NT card moves no position
    EXPECT_EQ(shown().last(), text("DOWNLOAD", "101"));

    // A second import adds no row and asks for no name.
    const int boxes = presenter->inputCount();
    importCard();
    EXPECT_EQ(count("42", "probe0.mdb"), 1);
    EXPECT_EQ(count("7", "probe0.mdb"), 2);
    EXPECT_EQ(presenter->inputCount(), boxes);
}

}  // namespace
}  // namespace tarsel::cards::test
