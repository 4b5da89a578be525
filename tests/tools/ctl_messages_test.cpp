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

namespace tarsel::test {
namespace {

// A folder on the way to a plant's files that the user can't enter: the
// plant's own (mode 0; another user's of mode 0700) or the data folder a
// member made with umask 077. Every command that reads or writes there
// names that folder and the system's reason and fails (exit 1), never
// "not found", "no such probe" (exit 2) or "no such plant".
TEST(CtlMessages, AFolderThatCanNotBeEnteredIsNamedWithItsReason) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    constexpr uid_t kOther = 4282;
    const QString plant = QStringLiteral("abcd 1234");
    const QStringList day{"--from", "2024/05/07 00:00", "--to", "2024/05/07 23:59"};
    const struct {
        const char* name;
        const char* closed;  // the folder named
        std::function<void(const UserFolders&)> close;
    } setups[] = {
        {"a plant folder of mode 0", "root/data/abcd 1234",
         [](const UserFolders& f) { ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data/abcd 1234")).constData(), 0), 0); }},
        {"another user's plant folder of mode 0700", "root/data/abcd 1234",
         [](const UserFolders& f) {
             f.giveTree("root/data/abcd 1234", kOther, kOther);
             ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data/abcd 1234")).constData(), 0700), 0);
         }},
        {"a member's data folder of umask 077", "root/data",
         [](const UserFolders& f) {
             f.giveTree("root", kMember, kGroup);
             ASSERT_EQ(::chmod(QFile::encodeName(f.path("root/data")).constData(), 0700), 0);
         }},
    };
    const struct {
        const char* name;
        std::function<QStringList(const UserFolders&)> args;
        bool dataFolderOnly;  // its file is the data folder's, not the plant's
    } commands[] = {
        {"alarms", [&](const UserFolders& f) { return QStringList{"alarms", plant, "--data", f.path("root")}; }, false},
        {"audit", [&](const UserFolders& f) { return QStringList{"audit", plant, "--data", f.path("root")}; }, false},
        {"table-csv",
         [&](const UserFolders& f) {
             return QStringList{"table-csv", plant, "--data", f.path("root"), "--select", "probe0", "--out",
                                f.path("home/table.csv")} + day;
         },
         false},
        {"stats",
         [&](const UserFolders& f) {
             return QStringList{"stats", plant, "--data", f.path("root"), "--select", "probe0"} + day;
         },
         false},
        {"delete-data",
         [&](const UserFolders& f) {
             return QStringList{"delete-data", plant, "--data", f.path("root"), "--yes"} + day;
         },
         false},
        {"plants add", [](const UserFolders& f) { return QStringList{"plants", "--data", f.path("root"), "add", "77", "Cellar"}; },
         true},
    };
    for (const auto& s : setups) {
        SCOPED_TRACE(s.name);
        UserFolders f;
        ASSERT_TRUE(f.valid());
        const CtlRun imported = f.sd();
        ASSERT_EQ(imported.code, 0) << (imported.out + imported.err).toStdString();
        ASSERT_TRUE(QFileInfo(f.path("root/data/abcd 1234/probe0.mdb")).isFile());
        s.close(f);
        const QString told = f.path(s.closed) + ": Permission denied";
        for (const auto& c : commands) {
            if (c.dataFolderOnly && QByteArray(s.closed) != "root/data") continue;
            SCOPED_TRACE(c.name);
            const CtlRun r = f.run(c.args(f), &kUserId);
            const QString said = r.out + r.err;
            EXPECT_EQ(r.code, 1) << said.toStdString();
            EXPECT_TRUE(said.contains(told)) << said.toStdString();
            for (const char* wrong : {"not found", "no such", "usage"})
                EXPECT_FALSE(said.contains(QLatin1String(wrong), Qt::CaseInsensitive)) << said.toStdString();
        }
    }
}

// The commands on a recorder and the tools that work by config.ini's
// settings read it first: unreadable, it is named at once and alone, exit
// 1, and nothing is done (no request reaches the recorder, which logs every
// one; no file is made).
TEST(CtlMessages, DeviceAndToolCommandsStopAtAnUnreadableConfigIni) {
    if (!QFileInfo(tarselctlPath()).isExecutable() || !QFileInfo(buildAppDir() + "/tarsel-sim").isExecutable())
        GTEST_SKIP() << "tarselctl and tarsel-sim are not built";
    UserFolders f;
    ASSERT_TRUE(f.valid());
    ChildProgram sim;
    sim.setProcessEnvironment(programEnvironment(f.path("app")));
    sim.start(buildAppDir() + "/tarsel-sim",
              {"--tcp", "127.0.0.1:0", "--device", "D2", "--log", f.path("home/requests.log")});
    ASSERT_TRUE(sim.waitForStarted(5000));
    QByteArray started;
    while (!started.contains("ready\n") && sim.waitForReadyRead(5000)) started += sim.readAllStandardOutput();
    QString port;
    for (const QByteArray& line : started.split('\n'))
        if (line.startsWith("tcp ")) port = QString::fromLatin1(line.mid(4));
    ASSERT_FALSE(port.isEmpty()) << started.toStdString();
    // The recorder answers (and logs) what reaches it.
    {
        QString answer;
        ASSERT_EQ(runTarselctl(f.path("app"), {"request", "D2,22", "12", port, "--tcp"}, &answer), 0);
        ASSERT_TRUE(QFileInfo(f.path("home/requests.log")).size() > 0);
        ASSERT_TRUE(QFile::resize(f.path("home/requests.log"), 0));
    }
    QFile::remove(f.path("app/config.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("app/config.ini")).constData(), 0644), 0);
    const QStringList calibration(8, QStringLiteral("0"));
    const QList<QStringList> commands{
        {"devinfo", port},
        {"blockmap", port},
        {"readvar", port, "D2", "FBS"},
        {"calread", port},
        {"getparam", port, "D2", "1", "73"},
        {"setparam", port, "D2", "1", "73", "5"},
        QStringList{"calwrite", port, "D2"} + calibration,
        {"request", "D2,22", "12", port, "--tcp"},
        {"upgrade", port, "--yes"},
        {"print-grid", "3", f.path("home/grid.pdf")},
        {"translate", "MAIN", "1"},
        {"context"},
        {"demo-plant", f.path("demo")},
    };
    const QString told = "nothing done: " + f.path("app/config.ini") + ": a named pipe, not a file\n";
    for (const QStringList& args : commands) {
        SCOPED_TRACE(args.join(' ').toStdString());
        QString output, errors;
        EXPECT_EQ(runTarselctlCapturing(f.path("app"), args, &output, &errors), 1) << (output + errors).toStdString();
        EXPECT_TRUE(errors.contains(told)) << errors.toStdString();
        EXPECT_FALSE(errors.contains("unreadable settings file")) << errors.toStdString();
        EXPECT_EQ(output, QString()) << output.toStdString();
    }
    sim.terminate();
    sim.waitForFinished(5000);
    EXPECT_EQ(QFileInfo(f.path("home/requests.log")).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(f.path("home/grid.pdf")));
    EXPECT_FALSE(QFileInfo::exists(f.path("demo")));
}

// Under TARSEL_AUTOANSWER no box is printed: a download or card import
// refused by a lock file that can't be used says on the standard error,
// as the other commands do, which file, whose, and what to do.
TEST(CtlMessages, AnAnsweredRefusalOfAnUnusableLockFileIsToldToo) {
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    UserFolders f;
    ASSERT_TRUE(f.valid());
    QDir().mkpath(f.path("root/data"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(f.path("root/data/acquisition.lock")).constData(), 0600), 0);
    const QString told = f.path("root/data/acquisition.lock") + " (owner root): a named pipe, not a file";
    const QList<QStringList> commands{
        {"download", "127.0.0.1:9", f.path("root")}, {"sd", f.path("card")}, {"krvt", f.path("card")}};
    for (const char* answer : {"1", ""}) {
        for (const QStringList& args : commands) {
            SCOPED_TRACE(args.join(' ').toStdString() + " answered " + answer);
            const CtlRun r = f.run(args, nullptr, {QStringLiteral("TARSEL_AUTOANSWER=") + answer});
            EXPECT_EQ(r.code, 1) << (r.out + r.err).toStdString();
            const QString said = r.out + r.err;
            EXPECT_TRUE(said.contains(told) && said.contains("Remove the file")) << said.toStdString();
            // Told once: in the printed box, or else on the standard error.
            EXPECT_EQ(said.count(told), 1) << said.toStdString();
        }
    }
}

}  // namespace
}  // namespace tarsel::test
