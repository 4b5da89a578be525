/*
 * Checks the CSV export helpers by their output: how one cell is written with a given separator,
 * which list and decimal separator pairs are refused and why, and how Writer fills a file. Writer
 * is used in the order open, writeRow, then commit or cancel. Until commit the target path keeps
 * its old content. After a failed open, every later call fails too.
 */
#include "platform/csv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel::csv;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// content and does not stop the test.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One row of the field table. name becomes the generated test's suffix through the lambda at the
// end of INSTANTIATE_TEST_SUITE_P, so each name must be unique and a valid identifier.
struct FieldCase {
    const char* name;
    Cell cell;
    char sep;
    const char* expected;
};

class CsvField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(CsvField, IsWrittenSafely) {
    const FieldCase& c = GetParam();
    EXPECT_EQ(field(c.cell, QLatin1Char(c.sep)).toStdString(), std::string(c.expected));
}

// A field is quoted only when it holds the chosen separator, a double quote, CR or LF, and inner
// quotes are doubled. A text cell starting with =, +, - or @ gets a leading apostrophe before
// quoting, so =A1,B1 with ',' becomes "'=A1,B1". Cells made by Cell::number keep their sign, but
// -5,2 is still quoted when ',' is the separator.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvField,
    ::testing::Values(
        FieldCase{"plain", Cell("Plant one"), ';', "Plant one"},
        FieldCase{"empty", Cell(""), ';', ""},
        FieldCase{"separator", Cell("Plant; one"), ';', "\"Plant; one\""},
        FieldCase{"otherSeparatorNotQuoted", Cell("Plant; one"), ',', "Plant; one"},
        FieldCase{"quote", Cell("the \"big\" one"), ',', "\"the \"\"big\"\" one\""},
        FieldCase{"lineBreaks", Cell("line 1\r\nline 2"), ',', "\"line 1\r\nline 2\""},
        FieldCase{"lfOnly", Cell("a\nb"), ',', "\"a\nb\""},
        FieldCase{"formulaEquals", Cell("=1+2"), ',', "'=1+2"},
        FieldCase{"formulaPlus", Cell("+cmd"), ',', "'+cmd"},
        FieldCase{"formulaMinus", Cell("-2+3"), ',', "'-2+3"},
        FieldCase{"formulaAt", Cell("@SUM(A1)"), ',', "'@SUM(A1)"},
        FieldCase{"formulaAndSeparator", Cell("=A1,B1"), ',', "\"'=A1,B1\""},
        FieldCase{"formulaNotAtStart", Cell("a=b"), ',', "a=b"},
        FieldCase{"negativeNumberUntouched", Cell::number("-5.2"), ';', "-5.2"},
        FieldCase{"plusNumberUntouched", Cell::number("+3"), ';', "+3"},
        FieldCase{"decimalCommaNumberQuoted", Cell::number("-5,2"), ',', "\"-5,2\""}),
    [](const ::testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

// A one-character setting is used as is; an empty string, a double quote or a line feed falls back
// to a comma.
TEST(CsvSeparator, FallsBackWhereNoReaderCouldSplit) {
    EXPECT_EQ(usableSeparator(";"), QLatin1Char(';'));
    EXPECT_EQ(usableSeparator("\t"), QLatin1Char('\t'));
    EXPECT_EQ(usableSeparator(""), QLatin1Char(','));
    EXPECT_EQ(usableSeparator("\""), QLatin1Char(','));
    EXPECT_EQ(usableSeparator("\n"), QLatin1Char(','));
}

// The one check of a list and decimal separator pair, wherever one is set.
TEST(CsvSeparator, PairCheck) {
    // Only pairs of two different single characters pass. An empty or longer string, a double
    // quote, CR, LF or a null character on either side is refused.
    const struct {
        QString list, dec;
        bool ok;
    } cases[] = {
        {";", ",", true},      {",", ".", true},      {"\t", ",", true},
        {"|", ",", true},      {",", ",", false},     {"", ",", false},    {";", "", false},
        {";;", ",", false},    {";", ",.", false},    {"\"", ",", false},  {";", "\"", false},
        {"\r", ",", false},    {";", "\n", false},    {QString(QChar()), ",", false},
    };
    for (const auto& c : cases) {
        const QString problem = separatorProblem(c.list, c.dec);
        EXPECT_EQ(problem.isEmpty(), c.ok) << c.list.toStdString() << "|" << c.dec.toStdString();
        if (!c.ok) {
            // Every refusal message names the separator.
            EXPECT_TRUE(problem.contains("separator")) << problem.toStdString();
        }
        // The message shows a line end by name, on one line.
        EXPECT_FALSE(problem.contains('\n') || problem.contains('\r')) << problem.toStdString();
    }
}

// A list separator the exported numbers or dates hold would change the
// values written (the exports quote nothing): refused, whatever the locale.
TEST(CsvSeparator, RefusesCharactersOfNumbersAndDates) {
    // Stands in as the locale's date and time characters; '.' is refused as a list separator below
    // only because it is in this string.
    const QString dates = QStringLiteral(" /:.:");  // a locale writing 2024.03.01 08:00:00
    // Signs, digits and exponent letters give InNumbers, and characters of the dates string give
    // InDates. The same number checks on the decimal side give DecimalInNumbers, while an
    // apostrophe as decimal separator is accepted.
    const struct {
        QString list, dec;
        SeparatorFault fault;
    } cases[] = {
        {";", ",", SeparatorFault::None},      {"|", ".", SeparatorFault::None},
        {"\t", ",", SeparatorFault::None},     {"x", ".", SeparatorFault::None},
        {"-", ".", SeparatorFault::InNumbers}, {"+", ".", SeparatorFault::InNumbers},
        {"0", ".", SeparatorFault::InNumbers}, {"1", ".", SeparatorFault::InNumbers},
        {"9", ",", SeparatorFault::InNumbers}, {"E", ".", SeparatorFault::InNumbers},
        {"e", ".", SeparatorFault::InNumbers}, {QString(QChar(0x0663)), ".", SeparatorFault::InNumbers},
        {"/", ",", SeparatorFault::InDates},   {":", ",", SeparatorFault::InDates},
        {" ", ",", SeparatorFault::InDates},   {".", ",", SeparatorFault::InDates},
        {",", ",", SeparatorFault::Equal},     {";;", ",", SeparatorFault::NotOneChar},
        {";", "1", SeparatorFault::DecimalInNumbers}, {";", "-", SeparatorFault::DecimalInNumbers},
        {";", "E", SeparatorFault::DecimalInNumbers}, {";", "'", SeparatorFault::None},
    };
    for (const auto& c : cases) {
        // separatorProblem must be empty exactly when separatorFault reports None for the same
        // date characters.
        EXPECT_EQ(separatorFault(c.list, c.dec, dates), c.fault) << c.list.toStdString();
        EXPECT_EQ(separatorProblem(c.list, c.dec, dates).isEmpty(), c.fault == SeparatorFault::None)
            << c.list.toStdString();
    }
    // The fixed date characters hold with any locale's.
    for (const char* list : {"/", ":", " "}) EXPECT_EQ(separatorFault(list, ",", ""), SeparatorFault::InDates);
    // dateCharacters must include the separators the running system's locale uses.
    EXPECT_TRUE(dateCharacters().contains(systemDateSeparator()));
    EXPECT_TRUE(dateCharacters().contains(systemTimeSeparator()));
}

TEST(CsvWriter, WritesBomAndCrLfRows) {
    QTemporaryDir d;
    const QString path = d.filePath("out.csv");
    Writer w(path, ";");
    ASSERT_TRUE(w.open());
    EXPECT_TRUE(w.writeRow({"Date", "Probe; 1"}));
    EXPECT_TRUE(w.writeRow({"2024-03-12", Cell::number("-5,2")}));
    ASSERT_TRUE(w.commit());
    // The expected bytes are the UTF-8 byte order mark, then each row's cells joined by ';' with
    // CR LF after every row. "Probe; 1" is quoted for its ';', while -5,2 stays bare because ','
    // is not the separator here.
    EXPECT_EQ(readAll(path), QByteArray("\xEF\xBB\xBF" "Date;\"Probe; 1\"\r\n2024-03-12;-5,2\r\n"));
}

TEST(CsvWriter, OldFileStaysUntilCommitAndWhenCancelled) {
    QTemporaryDir d;
    const QString path = d.filePath("out.csv");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        Writer w(path, ",");
        ASSERT_TRUE(w.open());
        w.writeRow({"new"});
        // Rows written before commit do not show at the target path.
        EXPECT_EQ(readAll(path), QByteArray("old"));
        w.cancel();
    }
    EXPECT_EQ(readAll(path), QByteArray("old"));
    {
        Writer w(path, ",");
        ASSERT_TRUE(w.open());
        w.writeRow({"new"});
    }  // dropped without commit
    EXPECT_EQ(readAll(path), QByteArray("old"));
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files), QStringList{"out.csv"});  // no temporary left
}

// The parent folders do not exist, so open fails. writeRow and commit then fail as well, error is
// set and no file appears.
TEST(CsvWriter, ReportsFailureForAnUnwritablePlace) {
    QTemporaryDir d;
    Writer w(d.filePath("missing/folder/out.csv"), ",");
    EXPECT_FALSE(w.open());
    EXPECT_FALSE(w.writeRow({"x"}));
    EXPECT_FALSE(w.commit());
    EXPECT_FALSE(w.error().isEmpty());
    EXPECT_FALSE(QFile::exists(d.filePath("missing/folder/out.csv")));
}

}  // namespace
