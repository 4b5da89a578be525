// A settings save keeps the file's owner and group as it keeps its mode:
// saved by root (the program started with sudo, an administrator's
// command), by another member of the file's group or by its owner outside
// that group, the file stays its owner's and its group's, and the others
// save it again as before. A file root makes belongs to its folder's
// owner; one a member makes in a shared folder is the group's to write. A
// save over the file itself never writes through a hard link, reserves its
// room, and works where the file system reserves none. A save that must
// make its lock file in a folder it can't write says why, one that has
// nothing to change needs no lock, and one whose lock was let go between
// its two looks at the lock file takes it.
#include "support/fulldisk.h"
#include "support/settingsfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;
using test::CtlRun;
using test::Folder;
using test::Identity;
using test::readAll;
using test::withFolder;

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

// A user who may write the file but can't give a new file both its owner
// and its group writes it in place, keeping owner, group and mode, and the
// next user saves after it: another member of the group, who can't give
// the file back to its owner; the owner outside the file's group (an
// administrator's file of the users' group), who can't give it the group.
TEST_F(SettingsOwner, ASaveThatCantGiveOwnerAndGroupKeepsBoth) {
    const Identity outsider{kAlice, kAlice, {}};
    const struct {
        const char* name;
        const Identity& first;
        const char* firstName;
        const Identity& next;
        const char* nextName;
    } cases[] = {
        {"another member, then the owner", bob, "bob", alice, "alice"},
        {"the owner outside the group, then a member", outsider, "alice", bob, "bob"},
    };
    for (const auto& c : cases) {
        for (const char* rel : kFiles) {
            SCOPED_TRACE(std::string(c.name) + ", " + rel);
            Folder f;
            give(f, rel, kAlice, kPlantGroup, 0660);
            const QByteArray before = readAll(f.path(rel));
            const CtlRun first = f.ctlAs(c.first, setKey(f, rel, "by", c.firstName));
            ASSERT_EQ(first.code, 0) << first.err.toStdString();
            const Stat after = statOf(f.path(rel));
            EXPECT_EQ(after.uid, kAlice);
            EXPECT_EQ(after.gid, kPlantGroup);
            EXPECT_EQ(after.mode, mode_t(0660));
            const QByteArray saved = readAll(f.path(rel));
            EXPECT_TRUE(saved.startsWith(before)) << saved.toStdString();
            EXPECT_TRUE(saved.endsWith(QByteArray("[OWNERS]\r\nby=") + c.firstName + "\r\n")) << saved.toStdString();
            const CtlRun next = f.ctlAs(c.next, setKey(f, rel, "by", c.nextName));
            EXPECT_EQ(next.code, 0) << next.err.toStdString();
            EXPECT_TRUE(readAll(f.path(rel)).endsWith(QByteArray("[OWNERS]\r\nby=") + c.nextName + "\r\n"));
            EXPECT_TRUE(QDir(f.path(QFileInfo(rel).path())).entryList({"*.tmp*", ".*tmp*"}, QDir::Files | QDir::Hidden).isEmpty());
        }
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
// folder's refusal on the lock file, naming that file once.
TEST_F(SettingsOwner, AFolderThatCanHoldNoLockFile) {
    Folder f;
    give(f, "app", 0, 0, 0755);
    const QByteArray before = readAll(f.path("app/config.ini"));
    const CtlRun same = f.ctl({"ini-set", f.path("app/config.ini"), "CONFIG", "port", "3"}, true);
    EXPECT_EQ(same.code, 0) << same.err.toStdString();
    const CtlRun changed = f.ctl({"ini-set", f.path("app/config.ini"), "CONFIG", "port", "4"}, true);
    EXPECT_EQ(changed.code, 1);
    EXPECT_TRUE(changed.err.endsWith("\nwrite failed: " + f.path("app/config.ini.lock") + ": Permission denied\n"))
        << changed.err.toStdString();
    EXPECT_EQ(readAll(f.path("app/config.ini")), before);
}

// A data root its users share: a folder of their common group with the
// group's id bit set. The first plant list (or any settings file) one
// member makes is the group's to write too, under a umask that leaves the
// group's write and under one that takes it (022, sudo's and many
// users'), and the next member saves it.
TEST_F(SettingsOwner, ANewFileInASharedFolderIsTheGroupsToo) {
    const struct {
        const char* name;
        const char* folder;
        const char* file;
        QStringList first, next;
        const char* saved;
    } cases[] = {
        {"the first plant list", "root/data", "root/data/plants.lst",
         {"plants", "--data", "@/root", "add", "345678", "North hall"},
         {"plants", "--data", "@/root", "add", "456789", "South hall"}, "2=456789"},
        {"a new settings file", "app", "app/notes.ini", {"ini-set", "@/app/notes.ini", "NOTES", "by", "alice"},
         {"ini-set", "@/app/notes.ini", "NOTES", "by", "bob"}, "by=bob"},
    };
    for (const mode_t umask : {mode_t(002), mode_t(022)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", umask " + std::to_string(umask));
            Folder f;
            QFile::remove(f.path("root/data/plants.lst"));
            give(f, c.folder, kAlice, kPlantGroup, 02775);
            const CtlRun first = f.ctlAs(alice, withFolder(c.first, f), {}, [umask] { ::umask(umask); });
            ASSERT_EQ(first.code, 0) << first.err.toStdString();
            const Stat made = statOf(f.path(c.file));
            EXPECT_EQ(made.uid, kAlice);
            EXPECT_EQ(made.gid, kPlantGroup);
            EXPECT_EQ(made.mode, mode_t(0664));
            const CtlRun next = f.ctlAs(bob, withFolder(c.next, f));
            EXPECT_EQ(next.code, 0) << next.err.toStdString();
            EXPECT_TRUE(readAll(f.path(c.file)).contains(c.saved)) << readAll(f.path(c.file)).toStdString();
        }
    }
}

// A member's save killed while it holds the save lock, under a umask that
// keeps everything from the group and others (077): the lock file it
// leaves is readable by the group and, as the plant list it guards, by
// others, so another member's save takes it at once.
TEST_F(SettingsOwner, ASaveLockLeftByAKilledRunOfAnotherUserDelaysNothing) {
    Folder f;
    give(f, "root/data", kAlice, kPlantGroup, 02775);
    give(f, "root/data/plants.lst", kAlice, kPlantGroup, 0664);
    test::ChildProgram killed;
    f.startAs(killed, alice, {"plants", "--data", f.path("root"), "add", "345678", "North hall"},
              {"TARSEL_PAUSE_AT=inidecided:1"}, [] { ::umask(077); });
    QByteArray said;
    ASSERT_TRUE(killed.waitForPause("inidecided", &said)) << said.toStdString();
    killed.kill();
    killed.waitForFinished(10000);
    const QString lock = f.path("root/data/plants.lst.lock");
    ASSERT_TRUE(QFileInfo::exists(lock));
    EXPECT_EQ(statOf(lock).mode, mode_t(0644));
    const CtlRun next = f.ctlAs(bob, {"plants", "--data", f.path("root"), "add", "456789", "South hall"},
                                {"TARSEL_WAIT_SCALE=0.01"});
    EXPECT_EQ(next.code, 0) << next.err.toStdString();
    EXPECT_TRUE(readAll(f.path("root/data/plants.lst")).contains("456789"));
}

// The acquisition lock of a data root its users share: the lock file a
// member makes (taking the lock for a plant deletion) is the group's to
// open, under a umask that leaves the group's write and under one that
// keeps everything from the group (077), and another member's deletion
// takes the lock and goes through.
TEST_F(SettingsOwner, TheAcquisitionLockOfASharedDataRootIsEveryMembers) {
    const struct {
        mode_t umask;
        mode_t lockMode;
    } cases[] = {{002, 0664}, {077, 0660}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << c.umask);
        Folder f;
        give(f, "root/data", kAlice, kPlantGroup, 02775);
        give(f, "root/data/plants.lst", kAlice, kPlantGroup, 0664);
        give(f, "app/default.ini", kAlice, kPlantGroup, 0664);
        const mode_t umask = c.umask;
        const CtlRun first = f.ctlAs(alice, {"registry-delete", "111111"}, {}, [umask] { ::umask(umask); });
        ASSERT_EQ(first.code, 0) << first.err.toStdString() << first.out.toStdString();
        const Stat lock = statOf(f.path("root/data/acquisition.lock"));
        EXPECT_EQ(lock.uid, kAlice);
        EXPECT_EQ(lock.gid, kPlantGroup);
        EXPECT_EQ(lock.mode, c.lockMode);
        const CtlRun next = f.ctlAs(bob, {"registry-delete", "222222"});
        EXPECT_EQ(next.code, 0) << next.err.toStdString() << next.out.toStdString();
        EXPECT_FALSE(readAll(f.path("root/data/plants.lst")).contains("2=222222"));
    }
}

// A plant list with a hard-linked backup beside it: a member's save, which
// can only write over the file itself, is refused saying why, and the
// backup stays as it was; the owner's save replaces the list and leaves the
// backup too.
TEST_F(SettingsOwner, AHardLinkedFileIsNeverWrittenThrough) {
    Folder f;
    const QString list = f.path("root/data/plants.lst"), backup = f.path("root/data/plants.bak");
    give(f, "root/data/plants.lst", kAlice, kPlantGroup, 0664);
    ASSERT_EQ(::link(QFile::encodeName(list).constData(), QFile::encodeName(backup).constData()), 0);
    const QByteArray before = readAll(backup);
    const QStringList add{"plants", "--data", f.path("root"), "add", "345678", "North hall"};
    const CtlRun member = f.ctlAs(bob, add);
    EXPECT_EQ(member.code, 1);
    EXPECT_TRUE(member.err.contains(list + ": a file with other hard links")) << member.err.toStdString();
    EXPECT_EQ(readAll(list), before);
    const CtlRun owner = f.ctlAs(alice, add);
    EXPECT_EQ(owner.code, 0) << owner.err.toStdString();
    EXPECT_TRUE(readAll(list).contains("3=345678"));
    EXPECT_EQ(readAll(backup), before);
    EXPECT_EQ(statOf(list).gid, kPlantGroup);
}

// Another member's lock file stands when a save first opens it (so it is
// opened for reading) and is gone when the save opens it again: its holder
// let go in between. The save makes its own and goes through.
TEST_F(SettingsOwner, ALockLetGoBetweenAWaitersTwoOpens) {
    Folder f;
    give(f, "root/data/plants.lst", kAlice, kPlantGroup, 0664);
    const QString lock = f.path("root/data/plants.lst.lock");
    f.put("root/data/plants.lst.lock", "");
    give(f, "root/data/plants.lst.lock", kAlice, kAlice, 0644);
    test::ChildProgram p;
    f.startAs(p, bob, {"plants", "--data", f.path("root"), "add", "345678", "North hall"},
              {"TARSEL_PAUSE_AT=inilockreopen:1"});
    QByteArray said;
    ASSERT_TRUE(p.waitForPause("inilockreopen", &said)) << said.toStdString();
    ASSERT_TRUE(QFile::remove(lock));
    p.resume();
    const CtlRun r = test::finishedRun(p);
    EXPECT_EQ(r.code, 0) << said.toStdString() << r.err.toStdString();
    EXPECT_TRUE(readAll(f.path("root/data/plants.lst")).contains("3=345678"));
}

// A ramfs over the data folder for one test: a file system that reserves
// no room ahead, as many network mounts where shared data roots live.
class RamData {
public:
    explicit RamData(const Folder& f) : folder_(f.path("root/data")) {
        on_ = ::mount("ramfs", QFile::encodeName(folder_).constData(), "ramfs", 0, "mode=0777") == 0;
    }
    ~RamData() {
        if (on_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    bool on() const { return on_; }

private:
    QString folder_;
    bool on_ = false;
};

// Puts the folder's plant list, made over 4 KB long, back on what is now
// mounted over its folder: Alice's, the group's to write.
void putLongList(const Folder& f, const QByteArray& list) {
    f.put("root/data/plants.lst", list + "Other=" + QByteArray(5000, 'x') + "\r\n");
    give(f, "root/data/plants.lst", kAlice, kPlantGroup, 0664);
}

// A plant list over 4 KB that a member's save makes longer, on a file
// system that reserves no room (the C library then reserves it by reading
// and writing each block): the save goes through.
TEST_F(SettingsOwner, AMembersSaveOnAFileSystemWithoutReservations) {
    Folder f;
    const QString list = f.path("root/data/plants.lst");
    const QByteArray before = readAll(list);
    RamData ram(f);
    if (!ram.on()) GTEST_SKIP() << "no ramfs can be mounted here";
    putLongList(f, before);
    const CtlRun member = f.ctlAs(bob, {"plants", "--data", f.path("root"), "add", "345678", "North hall"});
    EXPECT_EQ(member.code, 0) << member.err.toStdString();
    EXPECT_TRUE(readAll(list).contains("3=345678"));
    EXPECT_EQ(statOf(list).uid, kAlice);
}

// A member's save over the file itself reserves the room it grows by
// first: a disk that fills just before stops it with the file unchanged.
TEST_F(SettingsOwner, AMembersSaveOnADiskThatFilledLeavesTheFileAsItWas) {
    Folder f;
    const QString list = f.path("root/data/plants.lst");
    const QByteArray original = readAll(list);
    test::FullDisk disk(f.path("root/data"));
    if (!disk.on()) GTEST_SKIP() << "no small disk can be mounted here";
    putLongList(f, original);
    const QByteArray before = readAll(list);
    test::ChildProgram p;
    f.startAs(p, bob, {"ini-set", list, "222222", "Other", QString(12000, 'y')}, {"TARSEL_PAUSE_AT=inisaveinplace:1"});
    QByteArray said;
    ASSERT_TRUE(p.waitForPause("inisaveinplace", &said)) << said.toStdString();
    disk.fill();
    p.resume();
    const CtlRun r = test::finishedRun(p);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(list + ": No space left on device")) << r.err.toStdString();
    EXPECT_EQ(readAll(list), before);
}

}  // namespace

namespace {

// A save lock another user left (an older version's killed run, mode 0600)
// that this user can't open: every save of the file is refused, naming the
// lock file, its owner and what to do.
TEST_F(SettingsOwner, AnotherUsersClosedSaveLockNamesItsOwner) {
    for (const test::Target& t : test::kTargets) {
        SCOPED_TRACE(t.file);
        Folder f;
        give(f, t.file, kAlice, kPlantGroup, 0664);
        const QString lock = QString::fromUtf8(t.file) + ".lock";
        f.put(lock, "");
        for (const mode_t mode : {mode_t(0600), mode_t(0400)}) {
            give(f, lock, kBob, kBob, mode);
            const QByteArray before = readAll(f.path(t.file));
            const CtlRun r = f.ctlAs(alice, setKey(f, t.file, "by", "alice"));
            EXPECT_NE(r.code, 0);
            EXPECT_TRUE(r.err.contains(QFileInfo(lock).fileName() + ": Permission denied; it belongs to 4244: remove it"))
                << r.err.toStdString();
            EXPECT_EQ(readAll(f.path(t.file)), before);
        }
    }
}

// A save lock with other hard links (to another settings file) is refused
// and never written: the file it links to stays byte for byte.
TEST_F(SettingsOwner, AHardLinkedSaveLockIsRefused) {
    Folder f;
    const QByteArray other = readAll(f.path("app/default.ini"));
    ASSERT_FALSE(other.isEmpty());
    ASSERT_EQ(::link(QFile::encodeName(f.path("app/default.ini")).constData(),
                     QFile::encodeName(f.path("app/config.ini.lock")).constData()),
              0);
    const CtlRun r = f.ctl(setKey(f, "app/config.ini", "by", "root"), false);
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("config.ini.lock: a file with other hard links")) << r.err.toStdString();
    EXPECT_EQ(readAll(f.path("app/default.ini")), other);
    EXPECT_FALSE(readAll(f.path("app/config.ini")).contains("by=root"));
}

}  // namespace
