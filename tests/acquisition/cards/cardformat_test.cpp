// The text formats of card files: numbers with "." whatever the locale,
// day-first dates, the blank-to-tab rule of NT sample lines, and the line
// and code-page rules of card text files.
#include "acquisition/cards/cardfiles.h"
#include "acquisition/cards/cardformat.h"
#include "acquisition/cards/ntimport.h"
#include "platform/db.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;
using namespace tarsel::cards;

// leadingNumber also reports how many characters it consumed. Some traces: "-3.2 " uses 4, since
// the trailing blank is not counted. "21,5" stops at the comma, giving 21 with 2 used. "1e3x"
// takes the exponent, giving 1000 with 3 used. "1e" keeps only the "1", because the exponent has
// no digits. "  7" counts its leading blanks, so 3 are used. An empty string, "abc" and "-" all
// give 0 with 0 used.
TEST(CardNumbers, LeadingNumberStopsAtTheFirstCharacterThatCannotContinueIt) {
    const struct {
        const char* text;
        double value;
        int used;
    } cases[] = {
        {"21.5", 21.5, 4}, {"-3.2 ", -3.2, 4}, {"21,5", 21, 2},  {"12.3bar", 12.3, 4}, {"", 0, 0},
        {"abc", 0, 0},     {".5", 0.5, 2},     {"1e3x", 1000, 3}, {"1e", 1, 1},        {"-", 0, 0},
        {"  7", 7, 3},     {"+4.", 4, 3},      {"4.5.6", 4.5, 3},
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a call which never writes `used` fails, even in the cases that
        // expect 0.
        int used = -1;
        EXPECT_DOUBLE_EQ(leadingNumber(QString::fromUtf8(c.text), &used), c.value) << c.text;
        EXPECT_EQ(used, c.used) << c.text;
    }
}

// Under a German default, where the decimal mark is a comma, wholeNumber still reads "4.5" and
// refuses "3,5". The whole text must be a number apart from surrounding blanks, so "4x" fails, and
// "1e999" is refused because it overflows a double.
TEST(CardNumbers, WholeNumberIgnoresTheUserLocale) {
    // The checks below are EXPECTs, which don't abort the test, so the restore at the end always
    // runs and the German default can't leak into later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        const char* text;
        bool numeric;
        double value;
    } cases[] = {
        {"4", true, 4},    {" -36 ", true, -36}, {"4.5", true, 4.5}, {"1e3", true, 1000}, {"ERR", false, 0},
        {"", false, 0},    {"3,5", false, 0},    {"4x", false, 0},   {"1e999", false, 0}, {"-", false, 0},
    };
    for (const auto& c : cases) {
        const auto v = wholeNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.numeric) << c.text;
        // The value is compared only when parsing succeeds; the 0 in the non-numeric rows is just
        // filler.
        if (v) {
            EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
        }
    }
    QLocale::setDefault(before);
}

// Only a plain signed integer passes, with its leading zeros dropped. A decimal, letters and empty
// input all give an empty string.
TEST(CardNumbers, IntegerTextDropsLeadingZeros) {
    EXPECT_EQ(integerText("0042"), "42");
    EXPECT_EQ(integerText("007"), "7");
    EXPECT_EQ(integerText("-3"), "-3");
    EXPECT_EQ(integerText("1.5"), "");
    EXPECT_EQ(integerText("abc"), "");
    EXPECT_EQ(integerText(""), "");
}

// Dates are read day-first, so "01/03/2024" is 1 March. A two-digit year "24" becomes 2024 and
// "99" becomes 1999. A four-digit first field reads year-first. Both separators must match, so
// "15/07-2024" is refused. Impossible days or hours are refused, and a missing time means
// midnight. A tab-separated NT sample line is not a date.
TEST(CardDates, DayFirstWithOptionalTime) {
    const struct {
        const char* text;
        const char* expected;  // "" = not a date
    } cases[] = {
        {"15/07/2024 14:05:00", "2024-07-15 14:05:00"},
        {"01/03/2024", "2024-03-01 00:00:00"},
        {"1.3.24", "2024-03-01 00:00:00"},
        {"1-3-99 7:05", "1999-03-01 07:05:00"},
        {" 2024/07/15  14:05:09 ", "2024-07-15 14:05:09"},
        {"31/02/2024", ""},
        {"15/07/2024 25:00:00", ""},
        {"15/07/2024x", ""},
        {"15/07-2024", ""},
        {"12", ""},
        {"10:30:00", ""},
        {"12\t10:30:00\t4", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto d = parseCardDateTime(QString::fromUtf8(c.text));
        // A failed parse maps to an empty QString, which matches the "" of the non-date rows.
        EXPECT_EQ(d ? db::formatDate(*d) : QString(), QString::fromUtf8(c.expected)) << c.text;
    }
    // Surrounding blanks are trimmed and the seconds are optional. A minute of 60 is out of range,
    // and an hour alone is not a time.
    EXPECT_EQ(parseCardTime(" 10:30 ")->toString("HH:mm:ss"), "10:30:00");
    EXPECT_FALSE(parseCardTime("10:60"));
    EXPECT_FALSE(parseCardTime("10"));
}

// CleanSpaces returns the tab-separated form and rewrites its argument into the cleaned form. For
// 39 blanks, repeated collapsing leaves 2, so the cleaned form is "a  b" and the tabbed form
// "a\t\tb". Six blanks become 1 via 5→1 and then 2→1. Leading and trailing blanks are dropped.
TEST(CleanSpacesRule, RunsOfBlanksBecomeTabs) {
    const struct {
        QString in, cleaned, tabbed;
    } cases[] = {
        {"12  10:30:00   4", "12 10:30:00 4", "12\t10:30:00\t4"},
        {"a" + QString(39, ' ') + "b", "a  b", "a\t\tb"},   // 39 blanks end as 2
        {"a \tb", "a \tb", "a\t\tb"},                       // a blank next to a tab: an empty field
        {"   x  ", "x", "x"},
        {"a\tb", "a\tb", "a\tb"},
        {"a" + QString(5, ' ') + "b", "a b", "a\tb"},
        {"a" + QString(6, ' ') + "b", "a b", "a\tb"},       // 5 -> 1, then 2 blanks -> 1
    };
    for (const auto& c : cases) {
        // A copy is taken because CleanSpaces changes its argument through the reference.
        QString arg = c.in;
        EXPECT_EQ(CleanSpaces(arg), c.tabbed) << c.in.toStdString();
        EXPECT_EQ(arg, c.cleaned) << c.in.toStdString();
    }
}

TEST(CardTextFiles, LinesEndAtAnyBreakAndBytesAreWindows1252) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/x.REC";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The literal is split after "\xB0" because "\xB0C" would read the C as a further hex digit.
    // In Windows-1252 the byte 0xB0 is the degree sign. CRLF, LF and CR each end a line;
    // "\r\n\r\n" yields one empty line; the final "e" counts even without a break.
    f.write("a;21.5\xB0" "C\r\nb\nc\rd\r\n\r\ne");
    f.close();
    const auto lines = readCardLines(path);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{QString::fromUtf8("a;21.5°C"), "b", "c", "d", "", "e"}));
    EXPECT_EQ(*readFirstCardLine(path), QString::fromUtf8("a;21.5°C"));
    // A missing file gives an empty optional from both readers, which is not the same as an empty
    // list.
    EXPECT_FALSE(readCardLines(dir.path() + "/missing.REC"));
    EXPECT_FALSE(readFirstCardLine(dir.path() + "/missing.REC"));
}

TEST(CardTextFiles, ListingsAreSortedAndMatchedWithoutRegardToCase) {
    QTemporaryDir dir;
    // Name patterns match without regard to case, and results come back sorted.
    for (const char* name : {"b.REC", "A.rec", "c.txt", "0042_A.TXT"}) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A directory whose name fits "*.rec": cardFiles leaves it out, but cardEntries lists it.
    QDir(dir.path()).mkdir("d.rec");
    EXPECT_EQ(cardFiles(dir.path(), "*.REC"), (QStringList{"A.rec", "b.REC"}));
    // "?" matches exactly one character, here the "A" after the underscore.
    EXPECT_EQ(cardFiles(dir.path(), "*_?.txt"), (QStringList{"0042_A.TXT"}));
    EXPECT_EQ(cardEntries(dir.path()), (QStringList{"0042_A.TXT", "A.rec", "b.REC", "c.txt", "d.rec"}));
    // findEntry returns the name as it is stored on disk, and "" when nothing matches.
    EXPECT_EQ(findEntry(dir.path(), "a.REC"), "A.rec");
    EXPECT_EQ(findEntry(dir.path(), "none"), "");
    EXPECT_TRUE(cardFiles(dir.path() + "/missing", "*").isEmpty());
}
