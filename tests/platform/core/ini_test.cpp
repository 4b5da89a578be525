#include "platform/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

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

// One Windows-1252 line (added by another program) in a UTF-8 file: the
// other lines still read as UTF-8, and a save of another key keeps every
// UTF-8 line byte for byte (the odd line is written back in UTF-8), with
// whichever line ends the file has.
TEST_F(IniTest, OneWindows1252LineLeavesTheUtf8LinesAsTheyAre) {
    for (const QByteArray& eol : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(eol.toHex().toStdString());
        const QByteArrayList utf8 = {"[1001]", "plantname=C\xC3\xA1mara \xE2\x82\xAC", "note=\xC3\x91\"\"and\xC3\xBA"};
        put(utf8.join(eol) + eol + "[OTHER]" + eol + "caption=Fr\xEDo" + eol + "port=3" + eol);
        EXPECT_EQ(ini::read(file(), "1001", "plantname"), QString::fromUtf8("C\xC3\xA1mara \xE2\x82\xAC"));
        EXPECT_EQ(ini::read(file(), "OTHER", "caption"), QString::fromUtf8("Fr\xC3\xADo"));
        ASSERT_TRUE(ini::write(file(), "OTHER", "port", "4")) << ini::lastError().toStdString();
        EXPECT_EQ(bytes(), utf8.join("\r\n") + "\r\n[OTHER]\r\ncaption=Fr\xC3\xADo\r\nport=4\r\n");
        EXPECT_EQ(ini::read(file(), "1001", "plantname"), QString::fromUtf8("C\xC3\xA1mara \xE2\x82\xAC"));
    }
}

// A save that finds nothing to change succeeds without writing, also on a
// write-protected file; one that would change it fails naming the file.
TEST_F(IniTest, ASaveWithNothingToChangeNeedsNoWriteAccess) {
    put("[DEFAULT]\r\nPLANT=111111\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0444), 0);
    const auto clearIf = [](const QString& plant) {
        return [plant](const ini::View& now, ini::Batch& changes) {
            if (now.read("DEFAULT", "PLANT") == plant) changes.set("DEFAULT", "PLANT", "");
        };
    };
    EXPECT_TRUE(ini::update(file(), clearIf("222222"))) << ini::lastError().toStdString();
    EXPECT_TRUE(ini::write(file(), "default", "plant", "111111")) << ini::lastError().toStdString();
    EXPECT_FALSE(ini::update(file(), clearIf("111111")));
    EXPECT_EQ(ini::lastError(), QDir::toNativeSeparators(file()) + ": Permission denied");
    EXPECT_EQ(bytes(), QByteArray("[DEFAULT]\r\nPLANT=111111\r\n"));
    EXPECT_FALSE(QFileInfo::exists(file() + ".lock"));
}

// A value whose letters alone change case is a change: it is written,
// by a write and by a batch alike.
TEST_F(IniTest, AValueWhoseCaseAloneChangesIsWritten) {
    put("[S]\r\nname=Store\r\ncode=ab\r\n");
    ASSERT_TRUE(ini::write(file(), "s", "NAME", "STORE")) << ini::lastError().toStdString();
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nname=STORE\r\ncode=ab\r\n"));
    ASSERT_TRUE(ini::save(file(), ini::Batch().set("S", "name", "STORE").set("S", "code", "aB")));
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nname=STORE\r\ncode=aB\r\n"));
    EXPECT_EQ(ini::read(file(), "S", "code"), "aB");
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

TEST_F(IniTest, ABatchIsOneSaveOfAllItsChanges) {
    put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(ini::save(file(), ini::Batch().set("a", "X", "10").set("C", "k", "v").removeKey("A", "y").removeSection("b")));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nx=10\r\n[C]\r\nk=v\r\n"));
    // One refused change: nothing is saved.
    EXPECT_FALSE(ini::save(file(), ini::Batch().set("A", "x", "11").set("A", "bad=key", "v")));
    EXPECT_FALSE(ini::save(file(), ini::Batch().set("A", "x", "11").set("A", "k", "two\nlines")));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nx=10\r\n[C]\r\nk=v\r\n"));
    EXPECT_TRUE(ini::lastError().startsWith(QDir::toNativeSeparators(file()) + ": ")) << ini::lastError().toStdString();
}

// The lock of a save is one the system drops when its holder dies: a lock
// file a killed writer left stands in no one's way; a living holder makes
// a save wait and then fail, naming the file; once the holder is gone the
// next save goes through at once.
class IniLockTest : public IniTest {
protected:
    void SetUp() override { ini::setLockWaitMs(0); }  // a save that has to wait fails
    void TearDown() override {
        ini::setLockWaitMs(5000);
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
    }
    QString lockFile() const { return file() + ".lock"; }
    // Another process that takes the lock and keeps it until it is killed.
    void holdLockInAnotherProcess() {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const QByteArray lock = QFile::encodeName(lockFile());
        holder_ = ::fork();
        ASSERT_GE(holder_, 0);
        if (holder_ == 0) {
            const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0644);
            if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
            (void)!::write(ready[1], "r", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
    }
    void killHolder() {
        ::kill(holder_, SIGKILL);
        ::waitpid(holder_, nullptr, 0);
        holder_ = -1;
    }
    pid_t holder_ = -1;
};

TEST_F(IniLockTest, ALockFileAKilledWriterLeftDelaysNothing) {
    put("[CONFIG]\r\nport=1\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } left[] = {{"empty", ""}, {"with a process number", "999999\ntarsel\nhost\n"}};
    for (const auto& l : left) {
        SCOPED_TRACE(l.name);
        QFile f(lockFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(l.bytes);
        f.close();
        EXPECT_TRUE(ini::write(file(), "CONFIG", "port", l.name)) << ini::lastError().toStdString();
        EXPECT_EQ(ini::read(file(), "CONFIG", "port"), l.name);
        EXPECT_FALSE(QFileInfo::exists(lockFile()));
    }
}

TEST_F(IniLockTest, ALivingHolderMakesTheSaveFailNamingTheFileUntilItDies) {
    put("[CONFIG]\r\nport=1\r\n");
    holdLockInAnotherProcess();
    ini::setLockWaitMs(300);
    EXPECT_FALSE(ini::write(file(), "CONFIG", "port", "2"));
    const QString why = ini::lastError();
    EXPECT_TRUE(why.startsWith(QDir::toNativeSeparators(file()) + ": ") && why.contains("another process"))
        << why.toStdString();
    EXPECT_EQ(bytes(), QByteArray("[CONFIG]\r\nport=1\r\n"));
    killHolder();
    ini::setLockWaitMs(0);
    EXPECT_TRUE(ini::write(file(), "CONFIG", "port", "3")) << ini::lastError().toStdString();
    EXPECT_EQ(bytes(), QByteArray("[CONFIG]\r\nport=3\r\n"));
    EXPECT_FALSE(QFileInfo::exists(lockFile()));
}

}  // namespace
