/*
 * Tests for the path helpers. joinPath and resolvePath should match existing names without regard
 * to case only when the exact spelling is absent. isValidPlantKey rejects empty, dot, separator,
 * bracket, '=' and control-character keys and any spelling of "default". plantFolder gives a path
 * only for a valid key, privateWorkFolder makes a 0700 folder under TEMP, and listDir returns
 * sorted, case-blind matches. Each test builds its own tree in a QTemporaryDir, so the tests share
 * no state.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarsel;

TEST(Paths, JoinResolvesCaseOnlyWhenTheExactNameIsMissing) {
    QTemporaryDir d;
    // Only this mixed-case spelling exists, so the lower-case parts of the join below can reach it
    // only through case-blind lookup.
    QDir().mkpath(d.path() + "/Data/Default");
    QFile(d.path() + "/Data/Default/DefaultConfig.MDB").open(QIODevice::WriteOnly);
    EXPECT_EQ(joinPath(d.path(), {"data", "default", "defaultconfig.mdb"}),
              d.path() + "/Data/Default/DefaultConfig.MDB");
    // Backslashes count as separators, and the folders above take their existing spelling. The
    // last part has no match, so it keeps its own.
    EXPECT_EQ(joinPath(d.path(), "data\\default\\new.mdb"), d.path() + "/Data/Default/new.mdb");
    // The trailing backslash on the base is dropped, and nothing under it exists, so the parts
    // stay exactly as given.
    EXPECT_EQ(joinPath(d.path() + "\\", "missing/Sub"), d.path() + "/missing/Sub");
    QDir().mkpath(d.path() + "/data");  // both spellings: the exact one wins
    EXPECT_EQ(joinPath(d.path(), "data"), d.path() + "/data");
    // DATA has no exact match, and the expected result is the mixed-case Data that holds Default.
    EXPECT_EQ(resolvePath(d.path() + "\\DATA\\DEFAULT"), d.path() + "/Data/Default");
}

TEST(Paths, PlantKeyCheck) {
    // The NUL case is built with QChar(0) because a C string literal would end at the NUL.
    struct Case { QString key; bool ok; } cases[] = {
        {"0012 3456", true}, {"KRVT-AB12", true}, {"42", true}, {"Plant; one", true},
        {"", false}, {".", false}, {"..", false}, {"../x", false}, {"a/b", false}, {"a\\b", false},
        {"a[b", false}, {"a]", false}, {"a=b", false}, {QString("a") + QChar(0) + "b", false},
        {"a\tb", false}, {"a\nb", false},
        // the program's own template folder under data
        {"default", false}, {"DEFAULT", false}, {"Default", false}, {"defaults", true}, {"my default", true},
    };
    for (const auto& c : cases) EXPECT_EQ(isValidPlantKey(c.key), c.ok) << c.key.toStdString();
}

TEST(Paths, PlantFolderLiesDirectlyUnderTheDataFolder) {
    QTemporaryDir d;
    QDir().mkpath(d.path() + "/data");
    EXPECT_EQ(plantFolder(d.path(), "1234"), d.path() + "/data/1234");
    // An invalid key gives an empty string, and the check below shows no folder x was made beside
    // data.
    EXPECT_EQ(plantFolder(d.path(), "../x"), QString());
    EXPECT_EQ(plantFolder(d.path(), ".."), QString());
    EXPECT_FALSE(QFileInfo::exists(d.path() + "/x"));
    // A plant folder that is a link is returned as the link itself.
    QTemporaryDir elsewhere;
    // The link points outside data, yet the expected result is the link's own path, not its
    // target.
    ASSERT_TRUE(QFile::link(elsewhere.path(), d.path() + "/data/linked"));
    EXPECT_EQ(plantFolder(d.path(), "linked"), d.path() + "/data/linked");
}

TEST(Paths, PrivateWorkFolderKeepsCaseAndIsPrivate) {
    QTemporaryDir d;
    QString temp = d.path() + "/MixedCase";
    QDir().mkpath(temp);
    QByteArray old = qgetenv("TEMP");
    // TEMP is changed only around the call and restored before any assertion can return.
    qputenv("TEMP", temp.toUtf8());
    QString w = privateWorkFolder();
    qputenv("TEMP", old);
    ASSERT_FALSE(w.isEmpty());
    EXPECT_TRUE(w.startsWith(temp));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(w).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(Paths, ListingsAreSortedAndMatchWithoutCase) {
    QTemporaryDir d;
    for (const char* n : {"b.BIN", "a.bin", "C.bin", "x.txt"}) QFile(d.path() + "/" + n).open(QIODevice::WriteOnly);
    QDir().mkpath(d.path() + "/sub");
    // The expected order follows byte order (upper case first), while *.bin still matches b.BIN.
    EXPECT_EQ(listDir(d.path(), "*.bin"), (QStringList{"C.bin", "a.bin", "b.BIN"}));
    EXPECT_EQ(listDir(d.path(), "*", true), QStringList{"sub"});
}
