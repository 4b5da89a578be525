// What tarselctl says when a run can't go on, from a shell: the exit code
// and the first fault named, each true to its cause. A deletion refused by
// an unusable lock file failed (exit 1: no argument was wrong); an
// unreadable config.ini is said first and alone; a plant list that can't be
// made says why; an automatic download refused by the lock logs the device
// it was for; a flush that can't take the plant names that step, not the
// first file's; a run that holds the lock through a lock file it may only
// read is named as itself in the refusals of others.
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "support/userfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {
namespace {

constexpr uid_t kUser = 4281, kMember = 4283;
constexpr gid_t kGroup = 4381;
const Identity kUserId{kUser, kUser, {kGroup}}, kMemberId{kMember, kMember, {kGroup}};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Holds the exclusive lock of a file for its life, as another program's run.
class HeldLock {
public:
    explicit HeldLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0664)) {
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~HeldLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

TEST(CtlMessages, EachRefusalAndFailureSaysItsOwnCause) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    const QStringList span{"--from", "2026/03/09 10:00", "--to", "2026/03/09 10:30", "--yes"};
    std::unique_ptr<HeldLock> held;
    const struct {
        const char* name;
        std::function<void(const UserFolders&)> setUp;
        const Identity* who;
        std::function<QStringList(const UserFolders&)> args;
        int code;
        const char* told;      // in what it printed, or in `file` when given
        const char* notTold;   // nowhere in it
        const char* file = nullptr;
    } cases[] = {
        {"a deletion refused by a lock file that is a named pipe",
         [](const UserFolders& f) {
             QDir().mkpath(f.path("root/data/P1"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("root/data/acquisition.lock")).constData(), 0600), 0);
         },
         nullptr, [&](const UserFolders& f) { return QStringList{"delete-data", "P1", "--data", f.path("root")} + span; },
         1, "acquisition.lock (owner root): a named pipe, not a file\nRemove the file", "usage"},
        {"the plant list of a data root whose data folder can't be entered",
         [](const UserFolders& f) {
             f.giveTree("app", kUser, kUser);
             f.giveTree("root", kUser, kUser);
             QDir().mkpath(f.path("root/data"));
             ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data")).constData(), 0700), 0);
         },
         &kUserId, [](const UserFolders& f) { return QStringList{"download", "127.0.0.1:9", f.path("root")}; }, 1,
         "/root/data/plants.lst: Permission denied\n", "Mdb counter"},
        {"probes with config.ini unreadable",
         [](const UserFolders& f) {
             QFile::remove(f.path("app/config.ini"));
             ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("app/config.ini")).constData(), 0644), 0);
         },
         nullptr, [](const UserFolders& f) { return QStringList{"probes", "P1", "--data", f.path("root")}; }, 1,
         "config.ini: a named pipe, not a file\n", "config.mdb"},
        {"an automatic download refused by another program's lock",
         [&](const UserFolders& f) {
             QDir().mkpath(f.path("root/data"));
             held = std::make_unique<HeldLock>(f.path("root/data/acquisition.lock"));
             ASSERT_TRUE(held->held());
         },
         nullptr, [](const UserFolders& f) { return QStringList{"download", "127.0.0.1:9", f.path("root"), "--auto"}; },
         1, " [D2 127.0.0.1:9] Another download or card import is running", "[ ]", "app/acquisition.log"},
        {"a flush that can't take the plant folder (this user may not open it)",
         [](const UserFolders& f) {
             f.giveTree("app", kUser, kUser);
             f.giveTree("root", kUser, kUser);
             QDir().mkpath(f.path("root/data/P1"));
             f.giveTree("root", kUser, kUser);
             ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data/P1")).constData(), 0300), 0);
         },
         &kUserId,
         [](const UserFolders& f) {
             return QStringList{"decode", f.path("card/TSDATA/abcd1234/bin/7.bin"), f.path("root"), "P1", "0"};
         },
         1, "P1: Permission denied | Waiting for the other programs' reads of the plant Mdb counter:0", "Adding config"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders f;
        ASSERT_TRUE(f.valid());
        c.setUp(f);
        const CtlRun r = f.run(c.args(f), c.who);
        held.reset();
        const QString told = c.file ? QString::fromUtf8(readAll(f.path(c.file))) : r.err + r.out;
        EXPECT_EQ(r.code, c.code) << (r.out + r.err).toStdString();
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();
        EXPECT_FALSE(told.contains(QString::fromUtf8(c.notTold))) << told.toStdString();
    }
}

// Another member's lock file that this member may only read (as an older
// version made it, 0644): the member's card import locks it as it stands
// and notes itself beside it, so the refusal of the next run names that
// import and its plant, not "a run of tarselctl".
TEST(CtlMessages, AHolderThatMayOnlyReadTheLockFileIsNamedAsItself) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    UserFolders f;
    for (const char* top : {"app", "root", "card"}) f.giveTree(top, kUser, kGroup);
    for (const char* folder : {"app", "root"})
        ASSERT_EQ(::chmod(QFile::encodeName(f.path(folder)).constData(), 02775), 0);
    QDir().mkpath(f.path("root/data"));
    const QString lock = f.path("root/data/acquisition.lock");
    QFile(lock).open(QIODevice::WriteOnly);
    f.giveTree("root", kUser, kGroup);
    ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data")).constData(), 02775), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0644), 0);

    ChildProgram member;
    f.start(member, {"sd", f.path("card"), "--name=Freezer"}, &kMemberId, {"TARSEL_PAUSE_AT=precommit:1"});
    QByteArray said;
    ASSERT_TRUE(member.waitForPause("precommit", &said)) << said.toStdString();
    const QString holder = QStringLiteral("(process %1)").arg(member.processId());
    const CtlRun refused = f.sd(&kUserId);
    EXPECT_NE(refused.code, 0);
    const QString told = refused.out + refused.err;
    EXPECT_TRUE(told.contains("SD card of plant abcd 1234 " + holder)) << told.toStdString();
    EXPECT_FALSE(told.contains("a run of")) << told.toStdString();
    ::kill(pid_t(member.processId()), SIGUSR1);
    const CtlRun ended = finishedRun(member);
    EXPECT_EQ(ended.code, 0) << (ended.out + ended.err).toStdString();
    // Its note beside the lock file went with it.
    EXPECT_EQ(QDir(f.path("root/data")).entryList({"acquisition.lock.*"}, QDir::Files | QDir::Hidden), QStringList{});
}

}  // namespace
}  // namespace tarsel::test
