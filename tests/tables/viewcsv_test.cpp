// The viewers' CSV rules: separator after every field, no quoting,
// separators and line breaks inside texts replaced, formula-looking texts
// defused, numbers untouched, dates with the user's separators, CR LF,
// UTF-8 without BOM, the target replaced only when whole and never a
// database file.
#include "tables/viewcsv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel::viewcsv;

namespace {

Separators seps(const char* list, const char* dec, char date = '/', char time = ':') {
    Separators s;
    s.list = QString::fromLatin1(list);
    s.decimal = QString::fromLatin1(dec);
    s.date = QLatin1Char(date);
    s.time = QLatin1Char(time);
    return s;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(ViewCsv, TextFieldRules) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a;b", "a,b"},
        {"line one\r\nline two\nthree\rfour", "line one line two three four"},
        {"=SUM(A1)", "'=SUM(A1)"},
        {"+1", "+1"},
        {"+1x", "'+1x"},
        {"-1+1|cmd '/C calc'!A0", "'-1+1|cmd '/C calc'!A0"},
        {"-0.5*HYPERLINK(\"http://x\")", "'-0.5*HYPERLINK(\"http://x\")"},
        {"\"=1\"", "'\"=1\""},
        {"\rcmd", "' cmd"},
        {"-5.2", "-5.2"},
        {"1e-3", "1e-3"},
        {"@cmd", "'@cmd"},
        {"\tx", "'\tx"},
        {"-cmd", "'-cmd"},
        {"-5", "-5"},
        {"-.5", "-.5"},
        {"-,5", "-,5"},
        {"--", "--"},
        {"-", "-"},
        {"", ""},
        {"x=1", "x=1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fieldText(Field::textOf(QString::fromUtf8(c.in)), seps(";", ",")), QString::fromUtf8(c.out))
            << c.in;
}

// A number keeps its text but for a list separator, which becomes the
// decimal separator: a figure written with the system's decimal sign stays
// one field when that sign is the list separator. Numbers are not guarded.
TEST(ViewCsv, NumbersKeepTheirTextButTheListSeparator) {
    const struct {
        const char* number;
        const char* list;
        const char* dec;
        const char* out;
    } cases[] = {
        {"-5,5", ",", ".", "-5.5"},  {"-5,5", ";", ".", "-5,5"}, {"6.8", ".", ",", "6,8"},
        {"6.8", ";", ",", "6.8"},    {"1E+07", ",", ".", "1E+07"}, {"=1", ";", ",", "=1"},
        {"66% - 34%", " ", ",", "66%,-,34%"}, {"", ";", ",", ""},
    };
    for (const auto& c : cases) {
        const Separators s = seps(c.list, c.dec);
        EXPECT_EQ(fieldText(Field::number(c.number), s), c.out) << c.number << " list " << c.list;
        EXPECT_EQ(numberFieldText(c.number, s), c.out) << c.number << " list " << c.list;
    }
    EXPECT_EQ(fieldText(Field::number(QString()), seps(";", ",")), "");
    const QDateTime d(QDate(2024, 3, 1), QTime(8, 0, 5), Qt::UTC);
    EXPECT_EQ(fieldText(Field::dateOf(d), seps(";", ",")), "2024/03/01 08:00:05");
    EXPECT_EQ(fieldText(Field::dateOf(d), seps(";", ",", '.', '.')), "2024.03.01 08.00.05");
    EXPECT_EQ(fieldText(Field::dateOf(QDateTime()), seps(";", ",")), "");
    // Equal separators: nothing to replace.
    EXPECT_EQ(fieldText(Field::textOf("a,b"), seps(",", ",")), "a,b");
}

// The prepared date field writes what the date rule gives, for every date
// a file can hold: leap days, the ends of the years 1 and 9999, times
// before 1970, and separators that are no ASCII character.
TEST(ViewCsv, PreparedDateFieldsFollowTheDateRule) {
    Separators wide = seps(";", ",");
    wide.date = QChar(0x00B7);
    wide.time = QChar(0x2236);
    const QList<Separators> separators{seps(";", ","), seps(";", ",", '.', '.'), seps(";", ",", '-', 'h'), wide};
    QList<qint64> times{0, -1, 59, 86399, 86400, 951782400, 951868799, 4107542399, 253402300799,
                        -62135596800, -62135596801, 253402300800};
    quint64 x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        times << qint64(x >> 20) % 253402300800 - 62135596800 / 2;
    }
    for (const Separators& s : separators) {
        const DateFields fields(s);
        for (const qint64 t : times) {
            std::string out = "x";
            fields.append(out, t);
            const QString expected =
                "x" + fieldText(Field::dateOf(QDateTime::fromSecsSinceEpoch(t, Qt::UTC)), s);
            ASSERT_EQ(QString::fromStdString(out), expected) << t;
        }
    }
}

TEST(ViewCsv, LineEndsWithTheSeparatorAfterEveryField) {
    EXPECT_EQ(lineText({Field::textOf("a"), Field::textOf(QString()), Field::number("1")}, seps(";", ",")),
              "a;;1;");
    EXPECT_EQ(lineText({}, seps(";", ",")), "");
}

TEST(ViewCsv, WriterBytesCrLfUtf8WithoutBom) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    Writer w(path, seps(";", ","));
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(w.writePlainLine("12345:North store"));
    ASSERT_TRUE(w.writePlainLine(""));
    ASSERT_TRUE(w.writeLine({Field::textOf("Température"), Field::number("4,5")}));
    // Nothing is in place before the commit.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(readAll(path), QByteArray("12345:North store\r\n\r\nTemp\xc3\xa9rature;4,5;\r\n"));
}

TEST(ViewCsv, FailedOrRefusedWritesLeaveTheTargetAlone) {
    QTemporaryDir dir;
    const QString old = dir.filePath("old.csv");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before\r\n");
    }
    {
        // Dropped without commit: the old file stays.
        Writer w(old, seps(";", ","));
        ASSERT_TRUE(w.open());
        w.writeLine({Field::textOf("new")});
    }
    EXPECT_EQ(readAll(old), QByteArray("before\r\n"));

    const QString mdb = dir.filePath("alarms.MDB");
    {
        QFile f(mdb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite");
    }
    Writer w(mdb, seps(";", ","));
    EXPECT_FALSE(w.open());
    EXPECT_FALSE(w.writeLine({Field::textOf("x")}));
    EXPECT_FALSE(w.commit());
    EXPECT_FALSE(w.error().isEmpty());
    EXPECT_EQ(readAll(mdb), QByteArray("SQLite"));

    Writer missing(dir.filePath("no/such/folder/x.csv"), seps(";", ","));
    EXPECT_FALSE(missing.open() && missing.commit());

    // Separators no reader could tell apart, or equal ones: nothing is written.
    for (const Separators& bad : {seps("\"", ","), seps(";", "\""), seps("\n", ","), seps(";", ";"), seps(";;", ",")}) {
        Writer w(old, bad);
        EXPECT_FALSE(w.open());
        EXPECT_FALSE(w.writeLine({Field::textOf("new")}));
        EXPECT_FALSE(w.commit());
        EXPECT_TRUE(w.error().contains("separator")) << w.error().toStdString();
        EXPECT_EQ(readAll(old), QByteArray("before\r\n"));
    }
}

}  // namespace
