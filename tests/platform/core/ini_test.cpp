#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tarsel;

namespace {

class IniTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + "/config.ini"; }
    void put(const QByteArray& bytes) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        ini::clearCache();
    }
    QByteArray bytes() {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(IniTest, ReadsWithPrivateProfileRules) {
    put("; comment\r\n[CONFIG]\r\nMode = TS1000 \r\nquoted=\"  a b \"\r\nsingle='x'\r\nempty=\r\n"
        "mode=second\r\n[config]\r\nport=99\r\n[Other]\nport=5\n");
    struct Case { const char* section; const char* key; const char* expected; } cases[] = {
        {"config", "MODE", "TS1000"},       // case-insensitive section and key, trimmed
        {"CONFIG", "quoted", "  a b "},     // one pair of quotes removed, inside kept
        {"CONFIG", "single", "x"},
        {"CONFIG", "empty", ""},
        {"CONFIG", "port", ""},             // the repeated section is never read
        {"other", "PORT", "5"},             // LF-only lines read too
        {"missing", "x", ""},
        {"CONFIG", "missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ini::read(file(), c.section, c.key), QString(c.expected)) << c.section << "/" << c.key;
    EXPECT_TRUE(ini::hasKey(file(), "config", "EMPTY"));
    EXPECT_FALSE(ini::hasKey(file(), "config", "nothere"));
    EXPECT_EQ(ini::keys(file(), "Config"), (QStringList{"Mode", "quoted", "single", "empty"}));
}

TEST_F(IniTest, MissingFileReadsEmptyAndCreatesNothing) {
    EXPECT_EQ(ini::read(file(), "a", "b"), QString(""));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(IniTest, LongValueIsNeverCut) {
    QString longValue(5000, 'x');
    ASSERT_TRUE(ini::write(file(), "P", "note", longValue));
    EXPECT_EQ(ini::read(file(), "P", "note"), longValue);
}

TEST_F(IniTest, WriteChangesOneKeyInPlaceAndKeepsEverythingElse) {
    put("; keep me\n[CONFIG]\nmode=TS1000\n; inner comment\nlanguage=44\n\n[AUTO]\n5=1234\n");
    ASSERT_TRUE(ini::write(file(), "config", "LANGUAGE", "34"));
    EXPECT_EQ(bytes(), QByteArray("; keep me\r\n[CONFIG]\r\nmode=TS1000\r\n; inner comment\r\nlanguage=34\r\n\r\n"
                                  "[AUTO]\r\n5=1234\r\n"));
    ASSERT_TRUE(ini::write(file(), "CONFIG", "port", "3"));   // new key goes to the end of its section
    ASSERT_TRUE(ini::write(file(), "LASTAUTO", "5", "x"));    // new section at the end
    EXPECT_EQ(bytes(), QByteArray("; keep me\r\n[CONFIG]\r\nmode=TS1000\r\n; inner comment\r\nlanguage=34\r\n"
                                  "port=3\r\n\r\n[AUTO]\r\n5=1234\r\n\r\n[LASTAUTO]\r\n5=x\r\n"));
    EXPECT_EQ(ini::read(file(), "config", "port"), "3");  // the cache sees the write
}

TEST_F(IniTest, WriteCreatesFileAndRefusesBadNamesAndLineBreaks) {
    EXPECT_TRUE(ini::write(file(), "S", "k", "v"));
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nk=v\r\n"));
    for (const char* bad : {"a]b", "[a", "a=b", "a\nb", "a\rb", ""})
        EXPECT_FALSE(ini::write(file(), bad, "k", "v")) << bad;
    for (const char* bad : {"k]", "k=", "k\n"}) EXPECT_FALSE(ini::write(file(), "S", bad, "v")) << bad;
    EXPECT_FALSE(ini::write(file(), "S", "k", "two\r\nlines"));
    EXPECT_TRUE(ini::write(file(), "S", "k", ini::encodeLines("two\r\nlines\nthree")));
    EXPECT_EQ(ini::read(file(), "S", "k"), "two/CRLF/lines/CRLF/three");
    EXPECT_EQ(ini::decodeLines(ini::read(file(), "S", "k")), "two\r\nlines\r\nthree");
}

TEST_F(IniTest, WriteFailsWhenTheFolderIsMissing) {
    EXPECT_FALSE(ini::write(dir.path() + "/nofolder/x.ini", "S", "k", "v"));
}

TEST_F(IniTest, RemoveKeyAndSection) {
    put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(ini::removeKey(file(), "a", "X"));
    ASSERT_TRUE(ini::removeSection(file(), "b"));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\ny=2\r\n"));
    EXPECT_TRUE(ini::removeKey(file(), "none", "x"));
}

TEST_F(IniTest, EncodingUtf8BomAndWindows1252) {
    put("\xEF\xBB\xBF[S]\r\nunit=\xC2\xB0""C\r\n");
    EXPECT_EQ(ini::read(file(), "S", "unit"), QString::fromUtf8("\xC2\xB0""C"));
    put("[S]\r\nunit=\xB0""C \x80\r\n");  // not UTF-8: Windows-1252
    EXPECT_EQ(ini::read(file(), "S", "unit"), QString::fromUtf8("\xC2\xB0""C \xE2\x82\xAC"));
}

TEST_F(IniTest, CacheFollowsChangesMadeByOthers) {
    put("[S]\nk=1\n");
    EXPECT_EQ(ini::read(file(), "S", "k"), "1");
    QFile f(file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[S]\nk=22\n");  // different size: a new stamp
    f.close();
    EXPECT_EQ(ini::read(file(), "S", "k"), "22");
}

}  // namespace
