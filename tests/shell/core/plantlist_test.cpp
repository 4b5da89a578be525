/*
 * Tests PlantList, which keeps plants.lst in the data folder of a root. The file holds a [GENERAL]
 * section with numPlants and numbered slots naming plant keys, plus one section per plant. Each
 * test gets a fresh root and a PlantList on it, and reads the file's bytes or values back through
 * ini to check exactly what each call wrote. Tests cover creation, adding and removing plants,
 * case rules, refused keys, damaged counts and failed writes.
 */
#include "platform/ini.h"
#include "shell/plantlist.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

class PlantListTest : public ::testing::Test {
protected:
    // Reads the raw file so byte layout, CRLF endings and blank lines can be compared exactly.
    QByteArray bytes() const { return root_.readFile("data/plants.lst"); }
    void put(const QByteArray& content) { root_.writeFile("data/plants.lst", content); }
    QString value(const QString& section, const QString& key) const {
        return ini::read(list_.file(), section, key);
    }
    bool hasKey(const QString& section, const QString& key) const {
        return ini::hasKey(list_.file(), section, key);
    }

    // root_ is declared before list_ so that it is constructed first: list_ is built from
    // root_.path().
    test::TempAppDir root_{false};
    PlantList list_{root_.path()};
};

// An existing file is left byte for byte, and no other file appears in the data folder.
TEST_F(PlantListTest, CreatedWithExactBytesAndNeverTouchedAgain) {
    EXPECT_FALSE(list_.exists());
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    EXPECT_EQ(bytes(), QByteArray("[GENERAL]\r\nnumPlants=0\r\n\r\n"));
    EXPECT_EQ(list_.numPlants(), 0);
    EXPECT_TRUE(list_.loadPlants().isEmpty());

    put("[GENERAL]\r\nnumPlants=1\r\n1=X\r\n");
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    EXPECT_EQ(bytes(), QByteArray("[GENERAL]\r\nnumPlants=1\r\n1=X\r\n"));
    EXPECT_EQ(QDir(root_.path() + "/data").entryList(QDir::Files), QStringList{"plants.lst"});
}

// In this mode, success is reported while no data folder is created.
TEST_F(PlantListTest, MinaroModeCreatesNothing) {
    EXPECT_TRUE(list_.createIfMissing("MINARO"));
    EXPECT_FALSE(QFileInfo::exists(root_.path() + "/data"));
}

TEST_F(PlantListTest, ExistingDataFolderOfAnotherCaseIsReused) {
    QDir(root_.path()).mkdir("DATA");
    PlantList list(root_.path());
    ASSERT_TRUE(list.createIfMissing("TS1000"));
    EXPECT_TRUE(QFileInfo(root_.path() + "/DATA/plants.lst").isFile());
    EXPECT_FALSE(QFileInfo::exists(root_.path() + "/data"));
}

// A plant takes the next slot and gets a section with Serial and plantname. Adding the same key
// again is AlreadyRegistered and keeps the first name.
TEST_F(PlantListTest, AddWritesTheByteLayout) {
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    ASSERT_EQ(list_.addPlant("1A2B 3C4D", "Serial: 1A2B 3C4D"), PlantListResult::Done);
    EXPECT_EQ(bytes(), QByteArray("[GENERAL]\r\nnumPlants=1\r\n1=1A2B 3C4D\r\n\r\n"
                                  "[1A2B 3C4D]\r\nSerial=1A2B 3C4D\r\nplantname=Serial: 1A2B 3C4D\r\n"));
    EXPECT_EQ(list_.loadPlants(), QStringList{"1A2B 3C4D"});
    EXPECT_EQ(list_.plantName("1A2B 3C4D"), "Serial: 1A2B 3C4D");
    EXPECT_EQ(list_.addPlant("1A2B 3C4D", "Other name"), PlantListResult::AlreadyRegistered);
    EXPECT_EQ(list_.plantName("1A2B 3C4D"), "Serial: 1A2B 3C4D");
}

// Removing B blanks slot 2 but leaves numPlants at 3, so D goes to slot 4, not to the freed slot.
// A second removal of B is NotFound.
TEST_F(PlantListTest, DeletedSlotsStayAndNewPlantsGoToTheEnd) {
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    for (const char* k : {"A", "B", "C"}) ASSERT_EQ(list_.addPlant(k, k), PlantListResult::Done);
    ASSERT_EQ(list_.removePlant("B"), PlantListResult::Done);
    EXPECT_EQ(list_.numPlants(), 3);
    EXPECT_EQ(list_.slot(2), "");
    EXPECT_TRUE(hasKey("GENERAL", "2"));  // written empty, never removed
    EXPECT_EQ(list_.loadPlants(), (QStringList{"A", "C"}));
    ASSERT_EQ(list_.addPlant("D", "d"), PlantListResult::Done);
    EXPECT_EQ(list_.findSlot("D"), 4);
    EXPECT_EQ(list_.numPlants(), 4);
    EXPECT_EQ(list_.removePlant("B"), PlantListResult::NotFound);
}

// The plant's keys are kept but blanked, while the probes and NextRev survive. Re-adding the key
// takes slot 2, and the blank LastDownloadedBlock reads as 0.
TEST_F(PlantListTest, RemoveBlanksKeysAndKeepsProbesAndRevision) {
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    ASSERT_EQ(list_.addPlant("K1", "Plant"), PlantListResult::Done);
    ASSERT_TRUE(list_.savePlant("K1", "Plant", "line 1\r\nline 2", {"P1", "", "", "", "", "", "", "P8"}));
    ASSERT_TRUE(list_.setLastDownloadedBlock("K1", 77));
    ASSERT_TRUE(list_.setNextRev("K1", "2025-01-01"));
    ASSERT_EQ(list_.removePlant("k1"), PlantListResult::Done);  // slots compare without case
    for (const char* k : {"Serial", "plantname", "BL5", "LastDownloadedBlock", "cicles", "Other"}) {
        EXPECT_TRUE(hasKey("K1", k)) << k;
        EXPECT_EQ(value("K1", k), "") << k;
    }
    EXPECT_EQ(list_.probe("K1", 1), "P1");
    EXPECT_EQ(list_.nextRev("K1"), "2025-01-01");
    EXPECT_EQ(list_.numPlants(), 1);

    // Registered again: a new slot; old probes show again, the download restarts at 0.
    ASSERT_EQ(list_.addPlant("K1", "Again"), PlantListResult::Done);
    EXPECT_EQ(list_.findSlot("K1"), 2);
    EXPECT_EQ(list_.loadPlants(), QStringList{"K1"});
    EXPECT_EQ(list_.probe("K1", 8), "P8");
    EXPECT_EQ(list_.lastDownloadedBlock("K1"), 0);
}

// loadPlants lists a slot only when its section's Serial equals the key in the same case, yet
// addPlant still finds "abc" registered. findSlot("ABC") is 0 because the slot holds "abc".
TEST_F(PlantListTest, SerialOfAnotherCaseHidesTheSlotButStillCountsAsRegistered) {
    put("[GENERAL]\r\nnumPlants=2\r\n1=abc\r\n2=XYZ\r\n[abc]\r\nSERIAL=ABC\r\n[XYZ]\r\nserial=XYZ\r\n");
    EXPECT_EQ(list_.loadPlants(), QStringList{"XYZ"});
    EXPECT_EQ(list_.addPlant("abc", "n"), PlantListResult::AlreadyRegistered);
    EXPECT_EQ(list_.findSlot("ABC"), 0);  // lookup is case-sensitive
}

// Slots 1 ("K") and 3 ("k") both match without case and are blanked, while Q is left alone.
TEST_F(PlantListTest, RemoveBlanksEverySlotHoldingTheKey) {
    put("[GENERAL]\r\nnumPlants=3\r\n1=K\r\n2=Q\r\n3=k\r\n[K]\r\nSerial=K\r\n[Q]\r\nSerial=Q\r\n");
    ASSERT_EQ(list_.removePlant("K"), PlantListResult::Done);
    EXPECT_EQ(list_.slot(1), "");
    EXPECT_EQ(list_.slot(2), "Q");
    EXPECT_EQ(list_.slot(3), "");
    EXPECT_EQ(list_.loadPlants(), QStringList{"Q"});
}

// Line breaks are stored as "/CRLF/", and a lone "\n" reads back as "\r\n".
TEST_F(PlantListTest, NotesKeepTheirLineBreaks) {
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    ASSERT_EQ(list_.addPlant("N", "n"), PlantListResult::Done);
    ASSERT_TRUE(list_.setOther("N", "first line\r\nsecond line"));
    EXPECT_EQ(value("N", "Other"), "first line/CRLF/second line");
    EXPECT_EQ(list_.other("N"), "first line\r\nsecond line");
    ASSERT_TRUE(list_.setOther("N", "a\nb"));
    EXPECT_EQ(list_.other("N"), "a\r\nb");
}

// Leading digits are parsed ("12abc" gives 12), and no digits or an overflowing number give 0.
// 9007199254740993 is 2^53+1, so reading it back exactly shows the value does not pass through a
// double.
TEST_F(PlantListTest, LastDownloadedBlockIs64Bit) {
    put("[GENERAL]\r\nnumPlants=1\r\n1=P\r\n[P]\r\nSerial=P\r\nLastDownloadedBlock=\r\n");
    struct Case {
        const char* stored;
        qint64 expected;
    };
    const Case cases[] = {{"", 0}, {"12", 12}, {"12abc", 12}, {"abc", 0}, {"5000000000", 5000000000LL},
                          {"99999999999999999999999", 0}, {"-4", -4}};
    for (const auto& c : cases) {
        ASSERT_TRUE(ini::write(list_.file(), "P", "LastDownloadedBlock", c.stored));
        EXPECT_EQ(list_.lastDownloadedBlock("P"), c.expected) << c.stored;
    }
    ASSERT_TRUE(list_.setLastDownloadedBlock("P", 9007199254740993LL));
    EXPECT_EQ(value("P", "LastDownloadedBlock"), "9007199254740993");
    EXPECT_EQ(list_.lastDownloadedBlock("P"), 9007199254740993LL);
    EXPECT_EQ(list_.lastDownloadedBlock("Q"), 0);  // no section
}

// Refused are empty or dot keys, path separators, brackets, '=', a tab, multi-line names or
// probes, and probe numbers 0 and 9. None of them changes a byte of the list or creates anything
// beside it.
TEST_F(PlantListTest, RefusedKeysAndTextsChangeNothing) {
    ASSERT_TRUE(list_.createIfMissing("TS1000"));
    ASSERT_EQ(list_.addPlant("OK", "ok"), PlantListResult::Done);
    const QByteArray before = bytes();
    for (const char* key : {"", ".", "..", "../x", "a/b", "a\\b", "[x]", "a=b", "tab\tkey"}) {
        EXPECT_EQ(list_.addPlant(key, "n"), PlantListResult::Refused) << key;
        EXPECT_EQ(list_.removePlant(key), PlantListResult::Refused) << key;
        EXPECT_FALSE(list_.setOther(key, "x")) << key;
        EXPECT_FALSE(list_.setLastDownloadedBlock(key, 1)) << key;
        EXPECT_FALSE(list_.setPlantName(key, "x")) << key;
    }
    EXPECT_EQ(list_.addPlant("NEW", "two\r\nlines"), PlantListResult::Refused);
    EXPECT_FALSE(list_.setPlantName("OK", "two\nlines"));
    EXPECT_FALSE(list_.setProbe("OK", 9, "x"));
    EXPECT_FALSE(list_.setProbe("OK", 0, "x"));
    EXPECT_FALSE(list_.savePlant("OK", "n", "", {"a\nb"}));
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(QFileInfo::exists(root_.path() + "/x"));
}

// A slot with a refused key is skipped, and its key is handed back through the list.
TEST_F(PlantListTest, SlotsWithRefusedKeysAreSkippedAndReported) {
    put("[GENERAL]\r\nnumPlants=2\r\n1=../evil\r\n2=Good\r\n[Good]\r\nSerial=Good\r\n");
    QStringList refused;
    EXPECT_EQ(list_.loadPlants(&refused), QStringList{"Good"});
    EXPECT_EQ(refused, QStringList{"../evil"});
}

// Whatever numPlants says, slotCount is 2 because slots 1 and 2 exist. C therefore goes to slot 3,
// and numPlants becomes 3.
TEST_F(PlantListTest, ADamagedCountNeverLetsANewPlantOverwriteASlot) {
    for (const char* count : {"99999", "", "abc", "1"}) {
        put(QByteArray("[GENERAL]\r\nnumPlants=") + count +
            "\r\n1=A\r\n2=B\r\n[A]\r\nSerial=A\r\n[B]\r\nSerial=B\r\n");
        EXPECT_EQ(list_.slotCount(), 2) << count;
        EXPECT_EQ(list_.loadPlants(), (QStringList{"A", "B"})) << count;
        EXPECT_EQ(list_.addPlant("B", "b"), PlantListResult::AlreadyRegistered) << count;
        ASSERT_EQ(list_.addPlant("C", "c"), PlantListResult::Done) << count;
        EXPECT_EQ(list_.slot(1), "A");
        EXPECT_EQ(list_.slot(2), "B");
        EXPECT_EQ(list_.slot(3), "C");
        EXPECT_EQ(list_.numPlants(), 3);
    }
    // A full list says so, naming the list.
    put("[GENERAL]\r\nnumPlants=32767\r\n");
    EXPECT_EQ(list_.addPlant("Z", "z"), PlantListResult::Full);
    EXPECT_TRUE(list_.additionFault(PlantListResult::Full).startsWith(list_.file() + ": "));
}

// A folder named plants.lst makes every write fail, and loading finds no plants.
TEST_F(PlantListTest, AFailedWriteIsReportedAsFailure) {
    QDir().mkpath(root_.path() + "/data/plants.lst");  // a folder where the file should be
    EXPECT_EQ(list_.addPlant("A", "a"), PlantListResult::Failed);
    EXPECT_FALSE(list_.setOther("A", "x"));
    EXPECT_FALSE(list_.setLastDownloadedBlock("A", 3));
    EXPECT_TRUE(list_.loadPlants().isEmpty());
}

// Section and key names match in any case. Writing PLANTNAME keeps the key's existing upper-case
// spelling instead of adding a second key.
TEST_F(PlantListTest, SectionAndKeyNamesMatchWithoutCase) {
    put("[general]\r\nNUMPLANTS=1\r\n1=S1\r\n[s1]\r\nSERIAL=S1\r\nPLANTNAME=Name\r\nOTHER=x/CRLF/y\r\n"
        "probe3=Third\r\nNEXTREV=soon\r\n");
    EXPECT_EQ(list_.loadPlants(), QStringList{"S1"});
    EXPECT_EQ(list_.plantName("S1"), "Name");
    EXPECT_EQ(list_.other("S1"), "x\r\ny");
    EXPECT_EQ(list_.probe("S1", 3), "Third");
    EXPECT_EQ(list_.nextRev("S1"), "soon");
    ASSERT_TRUE(list_.setPlantName("S1", "New"));
    EXPECT_TRUE(bytes().contains("PLANTNAME=New\r\n"));  // the existing spelling is kept
}

}  // namespace
