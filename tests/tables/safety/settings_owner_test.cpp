// A settings save keeps the file's owner and group as it keeps its mode:
// saved by root (the program started with sudo, an administrator's
// command) or by another member of the file's group, the file stays its
// owner's, who saves it again as before. A file root makes belongs to its
// folder's owner. A save that must make its lock file in a folder it can't
// write says why, and one that has nothing to change needs no lock.
#include "support/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;
using test::CtlRun;
using test::Folder;
using test::Identity;
using test::readAll;

namespace {

constexpr uid_t kAlice = 4242, kBob = 4244;
constexpr gid_t kPlantGroup = 4343;
const Identity alice{kAlice, kAlice, {kPlantGroup}};
const Identity bob{kBob, kBob, {kPlantGroup}};

struct Stat {
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
};

Stat statOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

void give(const Folder& f, const QString& rel, uid_t uid, gid_t gid, mode_t mode) {
    ASSERT_EQ(::chown(QFile::encodeName(f.path(rel)).constData(), uid, gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(f.path(rel)).constData(), mode), 0);
}

// A save of one key of each settings file, as tarselctl's ini-set.
QStringList setKey(const Folder& f, const char* rel, const QString& key, const QString& value) {
    return {"ini-set", f.path(rel), "OWNERS", key, value};
}

const char* const kFiles[] = {"app/config.ini", "app/default.ini", "root/data/plants.lst"};

class SettingsOwner : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    }
};

TEST_F(SettingsOwner, ASaveByRootKeepsTheOwnersFile) {
    for (const test::Target& t : test::kTargets) {
        SCOPED_TRACE(t.file);
        Folder f;
        give(f, t.file, kAlice, kPlantGroup, 0640);
        const CtlRun root = f.ctl(test::withFolder(t.save, f), false);
        ASSERT_EQ(root.code, 0) << root.err.toStdString();
        const Stat after = statOf(f.path(t.file));
        EXPECT_EQ(after.uid, kAlice);
        EXPECT_EQ(after.gid, kPlantGroup);
        EXPECT_EQ(after.mode, mode_t(0640));
        const CtlRun owner = f.ctlAs(alice, setKey(f, t.file, "by", "alice"));
        EXPECT_EQ(owner.code, 0) << owner.err.toStdString();
        EXPECT_TRUE(readAll(f.path(t.file)).contains("by=alice"));
    }
}

// Another member of the group may write the file but can't give it back
// to its owner: it is written in place, and keeps owner, group and mode.
TEST_F(SettingsOwner, ASaveByAnotherMemberOfTheGroupKeepsOwnerAndGroup) {
    for (const char* rel : kFiles) {
        SCOPED_TRACE(rel);
        Folder f;
        give(f, rel, kAlice, kPlantGroup, 0660);
        const QByteArray before = readAll(f.path(rel));
        const CtlRun member = f.ctlAs(bob, setKey(f, rel, "by", "bob"));
        ASSERT_EQ(member.code, 0) << member.err.toStdString();
        const Stat after = statOf(f.path(rel));
        EXPECT_EQ(after.uid, kAlice);
        EXPECT_EQ(after.gid, kPlantGroup);
        EXPECT_EQ(after.mode, mode_t(0660));
        const QByteArray saved = readAll(f.path(rel));
        EXPECT_TRUE(saved.startsWith(before)) << saved.toStdString();
        EXPECT_TRUE(saved.endsWith("[OWNERS]\r\nby=bob\r\n")) << saved.toStdString();
        const CtlRun owner = f.ctlAs(alice, setKey(f, rel, "by", "alice"));
        EXPECT_EQ(owner.code, 0) << owner.err.toStdString();
        EXPECT_TRUE(readAll(f.path(rel)).endsWith("[OWNERS]\r\nby=alice\r\n"));
        EXPECT_TRUE(QDir(f.path(QFileInfo(rel).path())).entryList({"*.tmp*", ".*tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

// The plant list that root makes (a first plant added with sudo) belongs
// to the data root's owner, who adds the next plant.
TEST_F(SettingsOwner, AFileRootMakesBelongsToItsFolder) {
    Folder f;
    QFile::remove(f.path("root/data/plants.lst"));
    give(f, "root/data", kAlice, kPlantGroup, 0775);
    const CtlRun root = f.ctl({"plants", "--data", f.path("root"), "add", "345678", "North hall"}, false);
    ASSERT_EQ(root.code, 0) << root.err.toStdString();
    const Stat made = statOf(f.path("root/data/plants.lst"));
    EXPECT_EQ(made.uid, kAlice);
    EXPECT_EQ(made.gid, kPlantGroup);
    const CtlRun owner = f.ctlAs(alice, {"plants", "--data", f.path("root"), "add", "456789", "South hall"});
    EXPECT_EQ(owner.code, 0) << owner.err.toStdString();
    EXPECT_TRUE(readAll(f.path("root/data/plants.lst")).contains("456789"));
}

// config.ini may be written but its folder can't hold a lock file: a save
// that changes nothing goes through, one that would change it names the
// folder's refusal, not the lock file it could not find.
TEST_F(SettingsOwner, AFolderThatCanHoldNoLockFile) {
    Folder f;
    give(f, "app", 0, 0, 0755);
    const QByteArray before = readAll(f.path("app/config.ini"));
    const CtlRun same = f.ctl({"ini-set", f.path("app/config.ini"), "CONFIG", "port", "3"}, true);
    EXPECT_EQ(same.code, 0) << same.err.toStdString();
    const CtlRun changed = f.ctl({"ini-set", f.path("app/config.ini"), "CONFIG", "port", "4"}, true);
    EXPECT_EQ(changed.code, 1);
    EXPECT_TRUE(changed.err.contains("config.ini.lock: Permission denied")) << changed.err.toStdString();
    EXPECT_EQ(readAll(f.path("app/config.ini")), before);
}

}  // namespace
