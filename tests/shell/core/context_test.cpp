/*
 * Checks how loadContext turns an application folder, its parent and a locale into an AppContext.
 * Each test writes config.ini, sibling programs, general.inf or languages.lan into a fresh
 * temporary tree. The ini cache is cleared after every write, because reads are cached and a stale
 * copy would hide the change. The tests cover the defaults, the exact values that switch each
 * flag, range checks on numbers, and the sibling rules for mode, data folder and language. They
 * also cover separators from the locale or the file, and the private work folder for several
 * users.
 */
#include "shell/context.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ini.h"
#include "platform/paths.h"
#include "platform/messages.h"
#include "support/msgrecorder.h"
#include "support/testenv.h"

using namespace tarsel;

namespace {

// <root>/app is the application folder; <root> is its parent, where the
// sibling programs and general.inf may lie.
class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ini cache is cleared so nothing read by an earlier test, whose temporary folder is
        // gone, is served again.
        app_ = root_.path() + "/app";
        QDir().mkpath(app_);
        ini::clearCache();
    }
    void TearDown() override { ini::clearCache(); }

    void write(const QString& path, const QByteArray& content) {
        // Creates missing folders, replaces any earlier content, and clears the cache so the next
        // load reads the file anew.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        ini::clearCache();
    }
    void config(const QByteArray& lines) { write(app_ + "/config.ini", lines); }
    // Places a file of the given name beside the application folder; the sibling rules look for
    // that name.
    void sibling(const QString& name) { write(root_.path() + "/" + name, "MZ"); }
    AppContext load(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates)) {
        // A US locale by default, so unconfigured separators are ',' for lists, '.' for decimals
        // and ',' for thousands.
        return loadContext(app_, locale);
    }
    // cleanPath gives the parent in the form loadContext reports it.
    QString parent() const { return QDir::cleanPath(root_.path()); }

    QTemporaryDir root_;
    QString app_;
};

TEST_F(ContextTest, WithoutConfigIniEveryKeyTakesItsDefault) {
    const AppContext c = load();
    // With no config.ini, both paths fall back to the application folder.
    EXPECT_EQ(c.gWorkPath, app_);
    EXPECT_EQ(c.gDataPath, app_);
    EXPECT_EQ(c.gMode, "TS1000");
    EXPECT_TRUE(c.gIsNT);
    EXPECT_TRUE(c.gAutoMode);
    EXPECT_TRUE(c.gCancelBin);
    EXPECT_TRUE(c.gEnergyEnabled);
    EXPECT_FALSE(c.gMultiInstance);
    EXPECT_FALSE(c.gBypassError);
    EXPECT_FALSE(c.gSerialToEthernet);
    EXPECT_FALSE(c.gTerminalClient);
    EXPECT_FALSE(c.gAllowDelete);
    EXPECT_FALSE(c.gMultiIP);
    EXPECT_FALSE(c.gResourcesControl);
    EXPECT_FALSE(c.gAutoDownloadActive);
    EXPECT_FALSE(c.gLongNames);
    EXPECT_FALSE(c.gPeriods);
    EXPECT_FALSE(c.gAllowUpgrade);
    EXPECT_EQ(c.gNumAutoDevices, 0);
    EXPECT_EQ(c.gLanguage, 0);  // the first-run language window asks
    EXPECT_EQ(c.gCharset, 0);
    EXPECT_EQ(c.gSepList, ",");
    EXPECT_EQ(c.gSepDec, ".");
    EXPECT_EQ(c.gSepMil, ",");
    EXPECT_EQ(c.gPort, "1");
    EXPECT_EQ(c.gType, "");
    EXPECT_EQ(c.gClientPath, "");
    EXPECT_EQ(c.gDbPassword, "kzrf");
    EXPECT_TRUE(c.gSummerTime.isBuilt());
    EXPECT_FALSE(QFileInfo::exists(app_ + "/config.ini"));  // reading creates nothing
}

struct FlagCase {
    const char* line;
    std::function<bool(const AppContext&)> field;
    bool expected;
};

TEST_F(ContextTest, FlagsAreOnOnlyForTheirExactValue) {
    // auto turns off only on 0, ts1000 clears gIsNT only on 1, notisEnergy disables only on 0, and
    // cancelBin only on a capital N. Every other flag is on only for a value that reads as 1, so
    // 01 counts while 2, yes, true and an overflowing number do not. Keys match without regard to
    // case.
    const FlagCase cases[] = {
        {"auto=0", [](auto& c) { return c.gAutoMode; }, false},
        {"auto=no", [](auto& c) { return c.gAutoMode; }, true},
        {"auto=", [](auto& c) { return c.gAutoMode; }, true},
        {"AUTO=1", [](auto& c) { return c.gAutoMode; }, true},
        {"ts1000=1", [](auto& c) { return c.gIsNT; }, false},
        {"ts1000=0", [](auto& c) { return c.gIsNT; }, true},
        {"ts1000=yes", [](auto& c) { return c.gIsNT; }, true},
        {"notisEnergy=0", [](auto& c) { return c.gEnergyEnabled; }, false},
        {"notisEnergy=1", [](auto& c) { return c.gEnergyEnabled; }, true},
        {"notisEnergy=", [](auto& c) { return c.gEnergyEnabled; }, true},
        {"cancelBin=N", [](auto& c) { return c.gCancelBin; }, false},
        {"cancelBin=n", [](auto& c) { return c.gCancelBin; }, true},
        {"cancelBin=0", [](auto& c) { return c.gCancelBin; }, true},
        {"bypasserror=1", [](auto& c) { return c.gBypassError; }, true},
        {"bypasserror=yes", [](auto& c) { return c.gBypassError; }, false},
        {"serialtoethernet=1", [](auto& c) { return c.gSerialToEthernet; }, true},
        {"terminalclient=1", [](auto& c) { return c.gTerminalClient; }, true},
        {"allowdelete=1", [](auto& c) { return c.gAllowDelete; }, true},
        {"allowdelete=true", [](auto& c) { return c.gAllowDelete; }, false},
        {"multiip=1", [](auto& c) { return c.gMultiIP; }, true},
        {"resourcescontrol=1", [](auto& c) { return c.gResourcesControl; }, true},
        {"AUTODOWNLOADACTIVE=1", [](auto& c) { return c.gAutoDownloadActive; }, true},
        {"AutodownloadActive=0", [](auto& c) { return c.gAutoDownloadActive; }, false},
        {"periods=1", [](auto& c) { return c.gPeriods; }, true},
        {"multi=1", [](auto& c) { return c.gMultiInstance; }, true},
        {"LongNames=1", [](auto& c) { return c.gLongNames; }, true},
        {"LongNames=01", [](auto& c) { return c.gLongNames; }, true},
        {"LongNames=2", [](auto& c) { return c.gLongNames; }, false},
        {"LongNames=99999999999", [](auto& c) { return c.gLongNames; }, false},
        {"allowupgrade=1", [](auto& c) { return c.gAllowUpgrade; }, true},
    };
    for (const auto& fc : cases) {
        // [config] and [CONFIG] are one section.
        config(QByteArray("[config]\r\n") + fc.line + "\r\n");
        EXPECT_EQ(fc.field(load()), fc.expected) << fc.line;
    }
}

TEST_F(ContextTest, NumericSettingsOutOfRangeTakeTheDefault) {
    const std::pair<const char*, int> cases[] = {
        {"language=44", 44}, {"language=34abc", 34}, {"language=70000", 0},
        {"language=-3", 0},  {"language=abc", 0},     {"language=", 0},
        {"language= 39", 39}, {"language=99999999999999999999999", 0},
    };
    for (const auto& [line, expected] : cases) {
        config(QByteArray("[CONFIG]\r\n") + line + "\r\n");
        EXPECT_EQ(load().gLanguage, expected) << line;
    }
}

TEST_F(ContextTest, CharsetComesFromLanguagesLan) {
    // Charsets come from [TABLES], keyed by language number: 7 gives 204. 700000 is out of range
    // and 9 has no entry, and both give 0.
    write(app_ + "/language/languages.lan", "[TABLES]\r\n44=0\r\n7=204\r\n8=700000\r\n");
    const std::pair<const char*, int> cases[] = {
        {"language=7", 204}, {"language=44", 0}, {"language=8", 0}, {"language=9", 0}};
    for (const auto& [line, expected] : cases) {
        config(QByteArray("[CONFIG]\r\n") + line + "\r\n");
        EXPECT_EQ(load().gCharset, expected) << line;
    }
}

TEST_F(ContextTest, AutomaticDevicesAreCountedOnlyInAutomaticMode) {
    // Keys 0, 17 and 255 have values and count, giving 3. Key 5 has an empty value, 256 lies
    // beyond 255, and x is no number.
    config("[CONFIG]\r\n[AUTO]\r\n0=A\r\n5=\r\n17=B\r\n255=C\r\n256=D\r\nx=E\r\n");
    EXPECT_EQ(load().gNumAutoDevices, 3);
    // With auto=0 the same section counts nothing.
    config("[CONFIG]\r\nauto=0\r\n[AUTO]\r\n0=A\r\n17=B\r\n");
    EXPECT_EQ(load().gNumAutoDevices, 0);
}

TEST_F(ContextTest, ParentWithZavazuvazGivesMinaroAndTheParentAsDataRoot) {
    // With only this sibling, the mode is MINARO and the data root is the parent folder.
    sibling("zavazuvaz.exe");
    AppContext c = load();
    EXPECT_EQ(c.gMode, "MINARO");
    EXPECT_EQ(c.gDataPath, parent());
    // Configured values win.
    QDir().mkpath(root_.path() + "/Plants");
    config(("[CONFIG]\r\nmode=KRVT\r\ndataPath=" + root_.path() + "\\plants\r\n").toUtf8());
    c = load();
    EXPECT_EQ(c.gMode, "KRVT");
    EXPECT_EQ(c.gDataPath, root_.path() + "/Plants");  // "\" accepted, existing spelling kept
}

TEST_F(ContextTest, SiblingRuleSwitchesToMinaroWithTheCentresLanguage) {
    sibling("ZEVEVEZERIZ.EXE");  // found without regard to case
    config(("[CONFIG]\r\nmode=KRVT\r\nlanguage=44\r\ndataPath=" + app_ + "\r\n").toUtf8());
    struct Case {
        const char* generalInf;  // nullptr: no file
        int language;
    };
    // This sibling overrides the configured mode, data path and language: the mode is MINARO, the
    // data path is <parent>/pelmo-data, and COD from general.inf applies when it holds 34. COD 0,
    // an out-of-range 123456 or a missing file all give 39.
    const Case cases[] = {{"[LANGUAGE]\r\nCOD=34\r\n", 34}, {"[LANGUAGE]\r\nCOD=0\r\n", 39},
                          {"[LANGUAGE]\r\nCOD=123456\r\n", 39}, {nullptr, 39}};
    for (const auto& k : cases) {
        // Removed first so each case starts from its own file or none.
        QFile::remove(root_.path() + "/general.inf");
        if (k.generalInf) write(root_.path() + "/general.inf", k.generalInf);
        ini::clearCache();
        const AppContext c = load();
        EXPECT_EQ(c.gMode, "MINARO");
        EXPECT_EQ(c.gDataPath, parent() + "/pelmo-data");
        EXPECT_EQ(c.gLanguage, k.language) << (k.generalInf ? k.generalInf : "none");
    }
}

TEST_F(ContextTest, Ts1000PlusKeepsItsOwnSettingsAndIsStoredAsTs1000) {
    sibling("zevevezeriz.exe");
    write(root_.path() + "/general.inf", "[LANGUAGE]\r\nCOD=34\r\n");
    // Mode TS1000+ keeps the file's data path and language 49 despite the sibling and
    // general.inf's COD 34, and is reported as TS1000.
    config(("[CONFIG]\r\nmode=TS1000+\r\nlanguage=49\r\ndataPath=" + app_ + "\r\n").toUtf8());
    AppContext c = load();
    EXPECT_EQ(c.gMode, "TS1000");
    EXPECT_EQ(c.gDataPath, app_);
    EXPECT_EQ(c.gLanguage, 49);
    // Without the sibling too.
    QFile::remove(root_.path() + "/zevevezeriz.exe");
    c = load();
    EXPECT_EQ(c.gMode, "TS1000");
    // "ts1000+" is not the value (compared with case).
    config("[CONFIG]\r\nmode=ts1000+\r\n");
    EXPECT_EQ(load().gMode, "ts1000+");
}

TEST_F(ContextTest, SeparatorsFromLocaleUnlessConfigured) {
    const QLocale de(QLocale::German, QLocale::Germany);
    // The German locale gives ',' for decimals, '.' for thousands and ';' for lists.
    AppContext c = load(de);
    EXPECT_EQ(c.gSepDec, ",");
    EXPECT_EQ(c.gSepMil, ".");
    EXPECT_EQ(c.gSepList, ";");
    // A set key wins, and an empty one falls back to the locale, here the US ','.
    config("[config]\r\nconstsepdec=;\r\nconstseplist=\r\n");
    c = load();  // US locale
    EXPECT_EQ(c.gSepDec, ";");
    EXPECT_EQ(c.gSepList, ",");
    EXPECT_EQ(c.gSepMil, ",");
    config("[CONFIG]\r\nconstSepList=|\r\nconstSepMil=_\r\n");
    c = load();
    EXPECT_EQ(c.gSepList, "|");
    EXPECT_EQ(c.gSepMil, "_");
    EXPECT_EQ(c.gSepDec, ".");
}

// Equal list and decimal separators would split every exported number into
// two fields, and a double quote no reader could tell apart: the setting is
// refused with a message and the defaults hold.
TEST_F(ContextTest, EqualListAndDecimalSeparatorsAreRefused) {
    auto boxes = std::make_shared<test::LineRecorder>();
    setMessagePresenter(boxes);
    // The box text is taken from the language texts in the build folder.
    setAppDirOverride(test::buildAppDir());  // the shipped language texts
    // Every case must leave the defaults '.' and ',' and record exactly one box that mentions
    // separator and the full path of config.ini. The second case sets only the decimal ',', which
    // then equals the US list separator.
    const struct {
        const char* ini;
        const char* dec;
        const char* list;
    } cases[] = {
        {"[config]\r\nauto=0\r\nconstsepdec=,\r\nconstseplist=,\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstsepdec=,\r\n", ".", ","},  // the US list separator
        {"[config]\r\nauto=0\r\nconstseplist=.\r\n", ".", ","},
        // A double quote no CSV reader could tell from quoting, and a
        // separator of two characters.
        {"[config]\r\nauto=0\r\nconstseplist=\"\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstsepdec=\"\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=;;\r\n", ".", ","},
        // Characters of the exported numbers and dates.
        {"[config]\r\nauto=0\r\nconstseplist=-\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=+\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=1\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=/\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=:\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstseplist=\" \"\r\n", ".", ","},
        {"[config]\r\nauto=0\r\nconstsepdec=7\r\n", ".", ","},
    };
    for (const auto& c : cases) {
        // Cleared per case so exactly one box is counted for each refused setting.
        boxes->boxes.clear();
        config(c.ini);
        const AppContext ctx = load();
        EXPECT_EQ(ctx.gSepDec, c.dec) << c.ini;
        EXPECT_EQ(ctx.gSepList, c.list) << c.ini;
        ASSERT_EQ(boxes->boxes.size(), 1) << c.ini;
        EXPECT_TRUE(boxes->boxes[0].contains("separator")) << boxes->boxes[0].toStdString();
        EXPECT_TRUE(boxes->boxes[0].contains(app_ + "/config.ini")) << boxes->boxes[0].toStdString();
    }
    setMessagePresenter(nullptr);
    setAppDirOverride(QString());
}

TEST_F(ContextTest, UsableSeparatorsAreTakenWithoutAMessage) {
    auto boxes = std::make_shared<test::LineRecorder>();
    setMessagePresenter(boxes);
    // With ',' as the decimal separator, ';', '|' and '#' are accepted as list separators.
    for (const char* list : {";", "|", "#"}) {
        config(QByteArray("[config]\r\nauto=0\r\nconstsepdec=,\r\nconstseplist=") + list + "\r\n");
        EXPECT_EQ(load().gSepList, list);
    }
    EXPECT_TRUE(boxes->boxes.isEmpty());
    setMessagePresenter(nullptr);
}

TEST_F(ContextTest, TextSettingsAreTakenAsWritten) {
    // Backslashes become slashes and a trailing slash is dropped; otherwise the values are kept.
    // pathZHQ fills both gClientPath and gPathZhq.
    config("[CONFIG]\r\ntype=LAB\r\npathZHQ=/srv/zhq\\client\r\npathZhq2=/srv/zhq2/\r\ndbpassword=secret\r\n");
    const AppContext c = load();
    EXPECT_EQ(c.gType, "LAB");
    EXPECT_EQ(c.gClientPath, "/srv/zhq/client");
    EXPECT_EQ(c.gPathZhq, "/srv/zhq/client");  // pathZhq and pathZHQ are one key
    EXPECT_EQ(c.gPathZhq2, "/srv/zhq2");
    EXPECT_EQ(c.gDbPassword, "secret");
}

TEST_F(ContextTest, MultiuserGivesAPrivateWorkFolderKeepingTheCase) {
    // TEMP is saved and restored at the end, since the work folder is made under it.
    const QByteArray oldTemp = qgetenv("TEMP");
    // The folder name has a space and mixed case, so any change of case would show.
    const QString temp = root_.path() + "/Temp Folder";
    QDir().mkpath(temp);
    qputenv("TEMP", temp.toUtf8());
    config("[CONFIG]\r\nmultiuser=1\r\n");
    const AppContext c = load();
    EXPECT_TRUE(c.gWorkPath.startsWith(temp)) << c.gWorkPath.toStdString();
    EXPECT_NE(c.gWorkPath, temp.toUpper());
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(c.gWorkPath).constData(), &st), 0);
    // Only the owner may read, write or enter the work folder.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Any other value: the application folder.
    config("[CONFIG]\r\nmultiuser=yes\r\n");
    EXPECT_EQ(load().gWorkPath, app_);
    if (oldTemp.isNull())
        qunsetenv("TEMP");
    else
        qputenv("TEMP", oldTemp);
}

TEST(NumericSetting, LeadingNumberAndRange) {
    // leadingNumber skips spaces and reads a sign and digits. It gives 0 when no digit leads, and
    // no value past the qint64 maximum.
    EXPECT_EQ(leadingNumber("12abc"), std::optional<qint64>(12));
    EXPECT_EQ(leadingNumber("  -7"), std::optional<qint64>(-7));
    EXPECT_EQ(leadingNumber(""), std::optional<qint64>(0));
    EXPECT_EQ(leadingNumber("x1"), std::optional<qint64>(0));
    EXPECT_EQ(leadingNumber("9223372036854775807"), std::optional<qint64>(9223372036854775807LL));
    EXPECT_FALSE(leadingNumber("9223372036854775808").has_value());
    // numericSetting returns the default, here 5, for any value outside 0 to 32767; the bounds
    // themselves pass.
    EXPECT_EQ(numericSetting("70000", 5, 0, 32767), 5);
    EXPECT_EQ(numericSetting("32767", 5, 0, 32767), 32767);
    EXPECT_EQ(numericSetting("-1", 5, 0, 32767), 5);
}

}  // namespace
