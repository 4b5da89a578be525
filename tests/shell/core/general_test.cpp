/*
 * Tests the shell's general helpers by running tables of inputs against expected outputs: field
 * splitting, 32- and 64-bit right shifts, word-to-hex text, DOS date unpacking, file and folder
 * checks, INI reads, folder creation, locale separators, numeric key filtering, card roots and
 * plant names. Some tests set fields of the shared context returned by ctx() and end by assigning
 * AppContext{}, so later tests see the defaults again. File tests work in a TempAppDir or
 * QTemporaryDir of their own. The date test runs every case under two time zones.
 */
#include "platform/db.h"
#include "platform/ini.h"
#include "shell/context.h"
#include "shell/general.h"
#include "support/testenv.h"
#include "support/zoneguard.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

// One GetField call: the text, the separator, the 1-based field number and the field expected
// back.
struct FieldCase {
    const char* text;
    const char* sep;
    int n;
    const char* expected;
};

// "/GX:p:1:2" splits at ":" into /GX, p, 1 and 2, so field 4 is "2", while fields 5, 0 and -1 fall
// outside and give "". Empty fields still count, so field 2 of "a,,b" is "". An empty separator
// gives "".
TEST(GetField, SplitsAtEveryOccurrence) {
    const FieldCase cases[] = {
        {"/GX:p:1:2", ":", 1, "/GX"},
        {"/GX:p:1:2", ":", 2, "p"},
        {"/GX:p:1:2", ":", 4, "2"},
        {"/GX:p:1:2", ":", 5, ""},
        {"/GX:p:1:2", ":", 0, ""},
        {"/GX:p:1:2", ":", -1, ""},
        {"a,,b", ",", 2, ""},
        {"a,,b", ",", 3, "b"},
        {",a", ",", 1, ""},
        {"a,", ",", 2, ""},
        {"a,", ",", 3, ""},
        {"A//B//C", "//", 2, "B"},
        {"A/B//C", "//", 1, "A/B"},
        {"aXbxc", "x", 2, "c"},  // case-sensitive separator
        {"", ",", 1, ""},
        {"abc", "", 1, ""},
        {"abc", ",", 1, "abc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetField(c.text, c.sep, c.n), QString(c.expected))
            << c.text << " sep " << c.sep << " n " << c.n;
    }
}

// truncated is ShiftRight on 32 bits and rounds toward zero, while floored is ShiftRightCy on 64
// bits and rounds down. For example, -5 >> 1 is -2.5, which gives -2 and -3. A shift of 32 gives 0
// for the truncating form but keeps -1 for a negative value in the floored form. A negative bit
// count leaves the value as it is.
TEST(Shift, ShiftRightTruncatesTowardZeroAndCyRoundsDown) {
    struct Case {
        qint64 value;
        int bits;
        qint32 truncated;
        qint64 floored;
    };
    const Case cases[] = {
        {-5, 1, -2, -3},
        {5, 1, 2, 2},
        {-1, 4, 0, -1},
        {-16, 4, -1, -1},
        {-17, 4, -1, -2},
        {0x7FFFFFFF, 31, 0, 0},
        {0x12345678, 0, 0x12345678, 0x12345678},
        {-2147483647 - 1, 31, -1, -1},
        {-2147483647 - 1, 32, 0, -1},
        {1000, -3, 1000, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShiftRight(qint32(c.value), c.bits), c.truncated) << c.value << " >> " << c.bits;
        EXPECT_EQ(ShiftRightCy(c.value, c.bits), c.floored) << c.value << " >> " << c.bits;
    }
    // 0x12345678ABCD >> 16 drops the low word ABCD. A 64-bit shift floors -1 to -1 and 1 to 0.
    EXPECT_EQ(ShiftRightCy(0x12345678ABCDLL, 16), 0x12345678LL);
    EXPECT_EQ(ShiftRightCy(-1, 64), -1);
    EXPECT_EQ(ShiftRightCy(1, 64), 0);
}

// 4660 is 0x1234, which gives "12,34". 0xAB0C gives "AB,C", because each byte is written without a
// leading zero. Values outside 0..65535 give "".
TEST(WordToHex, HighAndLowByteWithoutLeadingZeros) {
    const std::pair<qint32, const char*> cases[] = {
        {4660, "12,34"}, {5, "0,5"}, {256, "1,0"}, {0, "0,0"}, {255, "0,FF"}, {65535, "FF,FF"},
        {0xAB0C, "AB,C"}, {-1, ""}, {65536, ""},
    };
    for (const auto& [v, expected] : cases) EXPECT_EQ(WordToHex(v), QString(expected)) << v;
}

// Each word is passed as a high and a low byte. In the first case the date word 0x586C has year
// bits 44, giving 1980+44 = 2024, month 3 and day 12, and the time word 0x5A20 has hour 11 and
// minute 17.
TEST(DosDateTimeToDate, UnpacksDateAndTimeWords) {
    struct Case {
        int timeHi, timeLo, dateHi, dateLo;
        const char* expected;  // "" = invalid
    };
    const Case cases[] = {
        {0x5A, 0x20, 0x58, 0x6C, "2024-03-12 11:17"},
        {0x00, 0x00, 0x00, 0x21, "1980-01-01 00:00"},
        {0xBF, 0x7D, 0xFF, 0x9F, "2107-12-31 23:59"},  // 29 s field dropped
        {0x5A, 0x3D, 0x58, 0x6C, "2024-03-12 11:17"},  // seconds bits ignored
        {0x00, 0x00, 0x58, 0x5D, "2024-02-29 00:00"},  // leap day
        {0x13, 0xC0, 0x58, 0x7F, "2024-03-31 02:30"},  // an hour summer time skips in Europe
        {0x13, 0xC0, 0x59, 0x5B, "2024-10-27 02:30"},  // an hour it repeats
        {0x00, 0x00, 0x00, 0x00, ""},                  // month 0
        {0x00, 0x00, 0x58, 0x5E, ""},                  // 30 February
        {0xC0, 0x00, 0x58, 0x6C, ""},                  // hour 24
        {0x07, 0x80, 0x58, 0x6C, ""},                  // minute 60
    };
    // The machine's zone plays no part.
    for (const char* zone : {"UTC", test::kBerlin}) {
        test::ZoneGuard guard(zone);
        for (const auto& c : cases) {
            // The result is a QDateTime; an invalid one stands for a rejected date or time field.
            const QDateTime d = DosDateTimeToDate(c.timeHi, c.timeLo, c.dateHi, c.dateLo);
            // formatDate's text is cut to its first 16 characters, the date with hours and
            // minutes, to match the expected strings.
            const QString got = d.isValid() ? db::formatDate(d).left(16) : QString();
            EXPECT_EQ(got.toStdString(), std::string(c.expected))
                << zone << " " << std::hex << c.dateHi << c.dateLo << c.timeHi << c.timeLo;
            // The two-second field is never carried over, so every valid result has second 0.
            if (d.isValid()) {
                EXPECT_EQ(d.time().second(), 0);
            }
        }
    }
}

// Both files and folders count, matched without case and with either separator. A wildcard pattern
// is false even when a file matches it, and so is an empty path.
TEST(FileExists, FilesAndFoldersButNoWildcards) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("Sub");
    test::TempAppDir app(false);
    const QString file = app.writeFile("Some.BIN", "x");
    EXPECT_TRUE(FileExists(file));
    EXPECT_TRUE(FileExists(app.path() + "/some.bin"));  // case-insensitive
    EXPECT_TRUE(FileExists(dir.path() + "/Sub"));
    EXPECT_TRUE(FileExists(dir.path() + "\\sub"));
    EXPECT_TRUE(FileExists("/"));
    EXPECT_FALSE(FileExists(app.path() + "/*.bin"));
    EXPECT_FALSE(FileExists(app.path() + "/Some.BI?"));
    EXPECT_FALSE(FileExists(app.path() + "/missing"));
    EXPECT_FALSE(FileExists(""));
}

// Section and key names match without case ("[config]"/"CONFIG", "LONG"/"long"). A 5000-character
// value comes back whole. Reading a missing file gives "" and does not create the file.
TEST(ReadINI, WholeValueAndNothingCreated) {
    test::TempAppDir app(false);
    const QString missing = app.path() + "/none.ini";
    EXPECT_EQ(ReadINI(missing, "CONFIG", "x"), "");
    EXPECT_FALSE(QFileInfo::exists(missing));
    const QString longValue(5000, QLatin1Char('a'));
    const QString f = app.writeFile("t.ini", "[config]\r\nLONG=" + longValue.toUtf8() + "\r\nempty=\r\n");
    EXPECT_EQ(ReadINI(f, "CONFIG", "long"), longValue);
    EXPECT_EQ(ReadINI(f, "CONFIG", "empty"), "");
    EXPECT_EQ(ReadINI(f, "OTHER", "long"), "");
}

// Only the last level is created: with its parent missing, nothing is made and no error reaches
// the caller.
TEST(MakeDirSafe, IgnoresEveryError) {
    QTemporaryDir dir;
    const QString sub = dir.path() + "/data";
    MakeDirSafe(sub);
    EXPECT_TRUE(QFileInfo(sub).isDir());
    MakeDirSafe(sub);                        // exists
    MakeDirSafe(dir.path() + "/no/parent");  // parent missing
    MakeDirSafe("");
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/no"));
}

// The list separator is ";" where the decimal separator is ",", and "," otherwise.
TEST(LocaleSeparators, ListSeparatorFollowsDecimalSeparator) {
    const auto us = localeSeparators(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(us.decimal, ".");
    EXPECT_EQ(us.thousands, ",");
    EXPECT_EQ(us.list, ",");
    const auto de = localeSeparators(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(de.decimal, ",");
    EXPECT_EQ(de.thousands, ".");
    EXPECT_EQ(de.list, ";");
    // A blank-like thousands separator is kept as it stands, one character.
    const auto fr = localeSeparators(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(fr.thousands.size(), 1);
    EXPECT_TRUE(fr.thousands[0].isSpace());
    EXPECT_EQ(fr.list, ";");
}

// ValidNumericKey reads the decimal separator from gSepDec, so it is set first. A '-' is taken
// only in an empty box, a separator only after a digit and once, and 'e' right after a digit is
// refused. Backspace (8) is always accepted, and Enter (13) and 0 are not.
TEST(ValidNumericKey, AcceptsOnlyKeysThatKeepANumber) {
    ctx().gSepDec = ".";
    struct Case {
        const char* box;
        int key;
        bool ok;
    };
    const Case cases[] = {
        {"", '-', true},   {"1", '-', false}, {"", '5', true},   {"12", '3', true},
        {"12", 'a', false}, {"1", '.', true}, {"1.5", '.', false}, {"", '.', false},
        {"-", '3', true},  {"abc", 8, true},  {"1", 13, false},  {"1", ' ', true},
        {"1", 'e', false}, {"1e", '5', true}, {"--", '1', false}, {"", 0, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ValidNumericKey(c.box, c.key), c.ok) << "box '" << c.box << "' key " << c.key;
    // With "," as the separator, '.' after a digit is accepted as well, and a second ',' is still
    // refused.
    ctx().gSepDec = ",";
    EXPECT_TRUE(ValidNumericKey("1", ','));
    EXPECT_TRUE(ValidNumericKey("1", '.'));
    EXPECT_FALSE(ValidNumericKey("1,2", ','));
    ctx() = AppContext{};
}

// Configured roots are split at ";", with backslashes turned into slashes. Blank entries, trailing
// slashes and repeats are dropped, and the first order is kept.
TEST(CardRoots, ConfiguredRootsElseMountsUnderTheCardFolders) {
    test::TempAppDir app(false);
    app.writeFile("config.ini", "[CONFIG]\r\ncardroots=/mnt/sd\\card; ;/media/usb/;/mnt/sd/card\r\n");
    EXPECT_EQ(cardRoots(), (QStringList{"/mnt/sd/card", "/media/usb"}));

    // From mounts, only paths below /media/, /run/media/ or /mnt/ are kept, not /mnt itself. They
    // come back sorted with repeats removed.
    EXPECT_EQ(cardRootsFromMounts({"/", "/run/media/u/B", "/media/u/A", "/mnt/x", "/mnt", "/home",
                                   "/media2/y", "/media/u/A"}),
              (QStringList{"/media/u/A", "/mnt/x", "/run/media/u/B"}));

    // With no cardroots key, the machine's real mounts are used, so only their prefixes can be
    // checked.
    app.writeFile("config.ini", "[CONFIG]\r\n");
    for (const QString& r : cardRoots())
        EXPECT_TRUE(r.startsWith("/media/") || r.startsWith("/run/media/") || r.startsWith("/mnt/")) << r.toStdString();
}

// GetPlantName reads data/plants.lst below gDataPath. An unknown serial gives "", and so does one
// with a path part such as "../A1".
TEST(GetPlantName, ReadsThePlantListOfTheDataRoot) {
    test::TempAppDir app(false);
    app.writeFile("data/plants.lst", "[GENERAL]\r\nnumPlants=1\r\n1=A1\r\n[a1]\r\nSerial=A1\r\nPLANTNAME=Cold room\r\n");
    ctx().gDataPath = app.path();
    EXPECT_EQ(GetPlantName("A1"), "Cold room");
    EXPECT_EQ(GetPlantName("B2"), "");
    EXPECT_EQ(GetPlantName("../A1"), "");
    ctx() = AppContext{};
}

}  // namespace
