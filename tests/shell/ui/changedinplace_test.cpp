// The files the program changes where they stand or locks (the acquisition
// lock and its holder's note, a save lock, a plant's turn file,
// acquisition.log, the single-instance lock), run as root over a user's
// folders (sudo, sudo -E) and as a member of a group that shares a data
// root: at each name a symbolic link or a hard link to a file of root's
// (0600) or to another plant's database, or a file of another user, is
// planted. The file behind it keeps its bytes, owner and mode, and the run
// refuses naming the name or makes its own file anew.
//
// And the single-instance lock after a run as root with the user's runtime
// folder (sudo -E) ended by SIGTERM or SIGKILL: the user's start is not
// taken for a second instance, while a running instance's lock, also one
// the user can't open, still is.
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "shell/instancelock.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "support/userfolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {
namespace {

constexpr uid_t kUser = 4281;
constexpr gid_t kUserGroup = 4381;
constexpr uid_t kMember = 4282;
constexpr gid_t kShared = 4382;
constexpr uid_t kStranger = 4283;
constexpr gid_t kStrangerGroup = 4383;
// The user owns the folders; in a shared data root she is a member too.
const Identity user{kUser, kUserGroup, {kShared}};
const Identity member{kMember, kMember, {kShared}};

std::string said(const CtlRun& r) { return (r.out + r.err).toStdString(); }

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool give(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    return ::lchown(native(path).constData(), uid, gid) == 0 && ::chmod(native(path).constData(), mode) == 0;
}

// Who runs: root in folders that are all a user's, or another member of
// the group that shares the data root (and the application folder).
enum class Who { RootOverUser, Member };

// A file looked at through a descriptor taken before the run, so it is
// seen as it is even when the run removed its name.
class Watched {
public:
    explicit Watched(const QString& path) : fd_(::open(native(path).constData(), O_RDONLY | O_CLOEXEC)) {
        before_ = bytes();
        ::fstat(fd_, &st_);
    }
    ~Watched() {
        if (fd_ >= 0) ::close(fd_);
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;
    bool open() const { return fd_ >= 0; }
    // "" when its bytes, owner and mode are as they were.
    std::string changes() const {
        std::string out;
        if (bytes() != before_) out += "bytes changed; ";
        struct stat now {};
        ::fstat(fd_, &now);
        if (now.st_uid != st_.st_uid || now.st_gid != st_.st_gid) out += "owner changed; ";
        if ((now.st_mode & 07777) != (st_.st_mode & 07777)) out += "mode changed; ";
        return out;
    }

private:
    QByteArray bytes() const {
        QByteArray all;
        char buf[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd_, buf, sizeof buf, at);
            if (n <= 0) break;
            all.append(buf, int(n));
            at += n;
        }
        return all;
    }
    int fd_;
    QByteArray before_;
    struct stat st_ {};
};

// What is planted at a name.
enum class Plant { LinkToRoots, LinkToDatabase, HardLinkToRoots, HardLinkToDatabase, StrangersFile };

const char* plantName(Plant p) {
    switch (p) {
    case Plant::LinkToRoots: return "a symbolic link to root's 0600 file";
    case Plant::LinkToDatabase: return "a symbolic link to another plant's database";
    case Plant::HardLinkToRoots: return "a hard link to root's 0600 file";
    case Plant::HardLinkToDatabase: return "a hard link to another plant's database";
    case Plant::StrangersFile: return "a file of another user";
    }
    return "";
}

class Folders {
public:
    Folders(Who who, const QByteArray& keys = {}, const QByteArray& sections = {}) : f(keys, sections), who_(who) {
        QDir().mkpath(f.path("root/data"));
        QDir().mkpath(f.path("run"));
        f.put("secret", "root's own\n");
        give(f.path("secret"), 0, 0, 0600);
        f.put("root/data/other plant/probe0.mdb", QByteArray("SQLite format 3", 16) + QByteArray(4080, 'r'));
        const gid_t group = who == Who::Member ? kShared : kUserGroup;
        for (const char* top : {"app", "root", "card"}) f.giveTree(top, kUser, group);
        // A member's plant database is the group's to write.
        give(f.path("root/data/other plant/probe0.mdb"), kUser, group, who == Who::Member ? 0664 : 0644);
        give(f.path("run"), kUser, kUserGroup, 0700);
        if (who == Who::Member)
            for (const char* folder : {"app", "root", "root/data"}) give(f.path(folder), kUser, kShared, 02775);
    }
    const Identity* runner() const { return who_ == Who::Member ? &member : nullptr; }
    QString path(const QString& rel) const { return f.path(rel); }

    // Puts `p` at `name`; the file behind it.
    QString plant(Plant p, const QString& name) const {
        const QString roots = f.path("secret"), database = f.path("root/data/other plant/probe0.mdb");
        switch (p) {
        case Plant::LinkToRoots: ::symlink(native(roots).constData(), native(name).constData()); return roots;
        case Plant::LinkToDatabase: ::symlink(native(database).constData(), native(name).constData()); return database;
        case Plant::HardLinkToRoots: ::link(native(roots).constData(), native(name).constData()); return roots;
        case Plant::HardLinkToDatabase: ::link(native(database).constData(), native(name).constData()); return database;
        case Plant::StrangersFile:
            f.put(QDir(f.path("")).relativeFilePath(name), "another user's own\n");
            give(name, kStranger, kStrangerGroup, 0666);
            return name;
        }
        return {};
    }

    UserFolders f;

private:
    Who who_;
};

// A name's file is there anew: a regular file of one name that is not the
// planted one (`planted`: its inode).
std::string madeAnew(const QString& name, ino_t planted) {
    struct stat st {};
    if (::lstat(native(name).constData(), &st) != 0) return "nothing at the name";
    if (!S_ISREG(st.st_mode)) return "no regular file at the name";
    if (st.st_nlink != 1) return "a file with other names at the name";
    if (st.st_ino == planted) return "the planted file is still at the name";
    return "";
}

ino_t inodeAt(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// ---- the program itself, as root or as a user --------------------------

QStringList traceOf(const QString& file) {
    QFile t(file);
    return t.open(QIODevice::ReadOnly) ? QString::fromUtf8(t.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList{};
}

bool until(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QThread::msleep(20);
    return done();
}

// Starts the program on the user's application folder as `who` (root when
// null) with the user's runtime folder `run`, tracing into `trace`.
void startProgram(ChildProgram& p, const Identity* who, const Folders& f, const QString& trace) {
    const QString run = f.path("run");
    p.setProcessEnvironment(programEnvironment(f.path("app"), {"HOME=" + run, "XDG_RUNTIME_DIR=" + run, "TMPDIR=" + run,
                                                               "TARSEL_TRACE=" + trace, "TARSEL_WAIT_SCALE=0.05",
                                                               "TARSEL_AUTOANSWER=1"}));
    const Identity id = who ? *who : Identity{0, 0, {}};
    const bool other = who != nullptr;
    if (other) p.reportAs(id.uid, id.gid);
    p.setChildProcessModifier([other, id] {
        if (other && (::setgroups(id.groups.size(), id.groups.data()) != 0 || ::setgid(id.gid) != 0 ||
                      ::setuid(id.uid) != 0))
            ::_exit(99);
    });
    p.start(buildAppDir() + "/tarsel");
}

// What a start of the program came to: "running" once its splash shows,
// "second instance" when it ended as one, else what it traced.
std::string startedAs(ChildProgram& p, const QString& trace) {
    const auto outcome = [&]() -> std::string {
        const QStringList lines = traceOf(trace);
        if (lines.contains("SHOW frmSplash")) return "running";
        if (lines.contains("END second instance|0")) return "second instance";
        if (p.state() == QProcess::NotRunning) return "ended: " + lines.join(" / ").toStdString();
        return {};
    };
    until([&] {
        p.waitForReadyRead(0);
        return !outcome().empty();
    });
    const std::string o = outcome();
    return o.empty() ? "no outcome: " + traceOf(trace).join(" / ").toStdString() : o;
}

void stop(ChildProgram& p, int sig) {
    ::kill(pid_t(p.processId()), sig);
    until([&] {
        p.waitForReadyRead(0);
        return p.state() == QProcess::NotRunning || p.waitForFinished(50);
    });
}

// The instance lock of the user's application folder in the runtime folder
// `run`.
QString instanceLockIn(const QString& run, const QString& appFolder) {
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", native(run));
    const QString path = instanceLockPath(appFolder);
    if (saved.isNull()) qunsetenv("XDG_RUNTIME_DIR");
    else qputenv("XDG_RUNTIME_DIR", saved);
    return path;
}

// ---- the names ---------------------------------------------------------

// A name the program changes in place: where it is, what readies it, and
// the run over it, which says "" when it refused naming the name or made
// its own file anew, else what it did.
struct Name {
    const char* name;
    std::vector<Who> runners;
    QByteArray keys, sections;  // config.ini's
    std::function<QString(const Folders&)> where;
    std::function<void(const Folders&)> ready;
    std::function<std::string(const Folders&, const QString& name, Plant p, ino_t planted)> run;
};

// Refused naming `name`: a non-zero end that names it.
std::string refusedNaming(const CtlRun& r, const QString& name) {
    if (r.code == 0) return "went through: " + said(r);
    if (!(r.out + r.err).contains(name)) return "refused without naming " + name.toStdString() + ": " + said(r);
    return "";
}

const QByteArray kAutoKeys = "auto=1\r\nmultiip=1\r\n";
// A device nobody answers for: every automatic download fails and logs.
const QByteArray kNobodyAnswers = "[AUTO]\r\n210=???? ????\r\n[IP]\r\n210=127.0.0.1:9\r\n";

std::vector<Name> names() {
    std::vector<Name> all;
    all.push_back({"the acquisition lock", {Who::RootOverUser, Who::Member}, {}, {},
                   [](const Folders& f) { return f.path("root/data/acquisition.lock"); }, {},
                   [](const Folders& f, const QString& name, Plant, ino_t) {
                       return refusedNaming(f.f.sd(f.runner()), name);
                   }});
    all.push_back({"a save lock", {Who::RootOverUser, Who::Member}, {}, {},
                   [](const Folders& f) { return f.path("root/data/plants.lst.lock"); }, {},
                   [](const Folders& f, const QString& name, Plant, ino_t) {
                       return refusedNaming(
                           f.f.run({"plants", "--data", f.path("root"), "add", "345678", "North hall"}, f.runner()), name);
                   }});
    all.push_back({"a plant's turn file", {Who::RootOverUser, Who::Member}, {}, {},
                   [](const Folders& f) { return f.path("root/data/abcd 1234/flushturn.lock"); },
                   [](const Folders& f) {
                       // The plant is the user's, from an import of the
                       // card's first block; the card has a second.
                       const CtlRun first = f.f.sd(&user);
                       EXPECT_EQ(first.code, 0) << said(first);
                       QFile::remove(f.path("root/data/abcd 1234/flushturn.lock"));
                       f.f.put("card/TSDATA/abcd1234/bin/8.bin", cardBlock(8, 2));
                       f.f.giveTree("card", kUser, kUserGroup);
                   },
                   [](const Folders& f, const QString& name, Plant, ino_t planted) -> std::string {
                       const CtlRun r = f.f.sd(f.runner());
                       if (r.code != 0) return "the import failed: " + said(r);
                       return madeAnew(name, planted);
                   }});
    all.push_back({"acquisition.log", {Who::RootOverUser, Who::Member}, kAutoKeys, kNobodyAnswers,
                   [](const Folders& f) { return f.path("app/acquisition.log"); }, {},
                   [](const Folders& f, const QString& name, Plant, ino_t) -> std::string {
                       const CtlRun r = f.f.run({"auto", "1"}, f.runner());
                       if (!r.err.contains("not logged: " + name + ": ")) return "logged as it stands: " + said(r);
                       return "";
                   }});
    all.push_back({"the note of a holder that may only read the lock file", {Who::Member}, {}, {},
                   // Named after the run's process, known once it runs.
                   {},
                   [](const Folders& f) {
                       const QString lock = f.path("root/data/acquisition.lock");
                       f.f.put("root/data/acquisition.lock", "");
                       give(lock, kUser, kShared, 0644);
                   },
                   {}});
    all.push_back({"the instance lock", {Who::RootOverUser}, {}, {},
                   [](const Folders& f) { return instanceLockIn(f.path("run"), f.path("app")); }, {},
                   [](const Folders& f, const QString& name, Plant, ino_t) -> std::string {
                       ChildProgram p;
                       const QString trace = f.path("trace.txt");
                       startProgram(p, nullptr, f, trace);
                       const std::string outcome = startedAs(p, trace);
                       if (outcome != "running") return "the program did not start: " + outcome;
                       struct stat st {};
                       std::string out;
                       if (::lstat(native(name).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
                           st.st_uid != kUser)
                           out = "no lock of the user's own at the name while it runs";
                       stop(p, SIGTERM);
                       return out;
                   }});
    return all;
}

// The note's row: the run is held once it has the lock, the name of its
// note is planted, and it goes on. It ends as ever, and the name is gone.
std::string noteRun(const Folders& f, Plant p, std::unique_ptr<Watched>* target) {
    ChildProgram run;
    f.f.start(run, {"sd", f.path("card"), "--name=Freezer"}, f.runner(), {"TARSEL_PAUSE_AT=lockheld:1"});
    QByteArray pausedSaid;
    if (!run.waitForPause("lockheld", &pausedSaid)) return "never held the lock: " + pausedSaid.toStdString();
    const QString name = f.path("root/data/acquisition.lock." + QString::number(run.processId()));
    *target = std::make_unique<Watched>(f.plant(p, name));
    run.resume();
    const CtlRun r = finishedRun(run);
    if (r.code != 0) return "the import failed: " + said(r);
    if (QFileInfo::exists(name) || QFileInfo(name).isSymLink()) return "its note's name stayed";
    return "";
}

TEST(ChangedInPlace, NothingPlantedAtANameIsWrittenThrough) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    const Plant plants[] = {Plant::LinkToRoots, Plant::LinkToDatabase, Plant::HardLinkToRoots, Plant::HardLinkToDatabase,
                            Plant::StrangersFile};
    for (const Name& n : names()) {
        for (const Who who : n.runners) {
            for (const Plant p : plants) {
                SCOPED_TRACE(testing::Message() << n.name << ", " << plantName(p) << ", run "
                                                << (who == Who::Member ? "by a member" : "as root over a user's"));
                Folders f(who, n.keys, n.sections);
                if (n.ready) n.ready(f);
                std::unique_ptr<Watched> target;
                std::string outcome;
                if (!n.where) {
                    outcome = noteRun(f, p, &target);
                } else {
                    const QString name = n.where(f);
                    target = std::make_unique<Watched>(f.plant(p, name));
                    // A link's number may be the new file's once the link
                    // is gone; a file's stays taken while it is watched.
                    const bool link = p == Plant::LinkToRoots || p == Plant::LinkToDatabase;
                    outcome = n.run(f, name, p, link ? 0 : inodeAt(name));
                }
                ASSERT_TRUE(target && target->open());
                EXPECT_EQ(target->changes(), "");
                EXPECT_EQ(outcome, "");
            }
        }
    }
}

// The user's own files are changed in place as ever: her second run
// appends to the log her first one made, and takes the acquisition lock
// it left.
TEST(ChangedInPlace, TheUsersOwnFilesAreChangedAsEver) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    Folders f(Who::RootOverUser, kAutoKeys, kNobodyAnswers);
    const QString log = f.path("app/acquisition.log");
    const auto logged = [&] {
        QFile l(log);
        return l.open(QIODevice::ReadOnly) ? l.readAll() : QByteArray();
    };
    QByteArray before;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const CtlRun automatic = f.f.run({"auto", "1"}, &user);
        EXPECT_TRUE(automatic.err.contains("see acquisition.log")) << said(automatic);
        const QByteArray now = logged();
        EXPECT_GT(now.size(), before.size());
        EXPECT_TRUE(now.startsWith(before));
        before = now;
        const CtlRun imported = f.f.sd(&user);
        EXPECT_EQ(imported.code, 0) << said(imported);
    }
}

// The data folder a link of the user's onto a folder of root's: run as
// root, nothing is made through it (no lock, no save lock), and the
// refusal names the link, not just "Permission denied".
TEST(ChangedInPlace, AFolderLinkOfAnotherUserIsNamedAndNotFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    if (!QFileInfo(tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
    Folders f(Who::RootOverUser);
    const QString link = f.path("root/data"), roots = f.path("roots data");
    ASSERT_TRUE(QDir().mkpath(roots));
    ASSERT_TRUE(give(roots, 0, 0, 0700));
    // A lock file of root's there: nothing is locked through the link either.
    f.f.put("roots data/acquisition.lock", "");
    ASSERT_TRUE(give(roots + "/acquisition.lock", 0, 0, 0644));
    ASSERT_TRUE(QDir(link).removeRecursively());
    ASSERT_EQ(::symlink(native(roots).constData(), native(link).constData()), 0);
    ASSERT_EQ(::lchown(native(link).constData(), kUser, kUserGroup), 0);
    const QString refusal = filefault::text(filefault::Reason::ForeignLink).section(QStringLiteral("/*file*/"), 0, 0);
    const struct {
        const char* what;
        CtlRun run;
    } runs[] = {{"an import (the acquisition lock)", f.f.sd(nullptr)},
                {"a plant list save (its save lock)",
                 f.f.run({"plants", "--data", f.path("root"), "add", "345678", "North hall"}, nullptr)}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.what);
        EXPECT_NE(r.run.code, 0) << said(r.run);
        EXPECT_TRUE((r.run.out + r.run.err).contains(refusal)) << said(r.run);
        EXPECT_TRUE((r.run.out + r.run.err).contains(QDir::toNativeSeparators(link))) << said(r.run);
    }
    // What to do about it is the link's, not the lock file's.
    const QString advice = ini::read(sourceDir() + "/data/language/44.lan", "LOCK", "31");
    ASSERT_FALSE(advice.isEmpty());
    EXPECT_TRUE((runs[0].run.out + runs[0].run.err).contains(advice)) << said(runs[0].run);
    EXPECT_EQ(QDir(roots).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{"acquisition.lock"});
}

// A file of another user is told in every shipped language, naming its
// owner (and, in a folder its group may write, its group).
TEST(ChangedInPlace, AFileOfAnotherUserIsToldInEveryShippedLanguage) {
    const QString folder = sourceDir() + "/data/language";
    ini::clearCache();
    filefault::setTextSource({});
    const struct {
        filefault::Reason reason;
        QStringList fields;
    } reasons[] = {{filefault::Reason::OwnerUnexpected, {"/*owner*/"}},
                   {filefault::Reason::OwnerAndGroupUnexpected, {"/*owner*/", "/*group*/"}}};
    for (const auto& r : reasons) {
        const QString key = QString::number(int(r.reason));
        SCOPED_TRACE(key.toStdString());
        const QString en = ini::read(folder + "/44.lan", "FILES", key), es = ini::read(folder + "/34.lan", "FILES", key);
        EXPECT_EQ(filefault::text(r.reason), en);
        EXPECT_FALSE(es.isEmpty());
        EXPECT_NE(es, en);
        for (const QString& field : r.fields) {
            EXPECT_TRUE(en.contains(field));
            EXPECT_TRUE(es.contains(field));
        }
    }
}

// ---- the instance lock after a run as root ------------------------------

// sudo -E: the program as root with the user's runtime folder, ended by
// SIGTERM or SIGKILL. Its lock was the user's all along; SIGTERM removes
// it. Then the user's start runs, and a second start of hers while it runs
// ends silently as a second instance.
TEST(InstanceLockAfterRoot, TheUsersStartIsNoSecondInstance) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    for (const int sig : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig == SIGTERM ? "SIGTERM" : "SIGKILL");
        Folders f(Who::RootOverUser);
        const QString lock = instanceLockIn(f.path("run"), f.path("app"));
        ChildProgram root;
        startProgram(root, nullptr, f, f.path("run/root.txt"));
        ASSERT_EQ(startedAs(root, f.path("run/root.txt")), "running");
        struct stat st {};
        ASSERT_EQ(::lstat(native(lock).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, kUser);
        stop(root, sig);
        ASSERT_EQ(root.state(), QProcess::NotRunning);
        EXPECT_EQ(QFileInfo::exists(lock), sig == SIGKILL);

        ChildProgram mine, again;
        startProgram(mine, &user, f, f.path("run/mine.txt"));
        EXPECT_EQ(startedAs(mine, f.path("run/mine.txt")), "running");
        startProgram(again, &user, f, f.path("run/again.txt"));
        EXPECT_EQ(startedAs(again, f.path("run/again.txt")), "second instance");
        EXPECT_TRUE(again.state() == QProcess::NotRunning || again.waitForFinished(10000));
        EXPECT_EQ(again.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(again.exitCode(), 0);
        stop(mine, SIGTERM);
    }
}

// A lock file the user can't open or remove (root's, 0600, in a folder
// whose sticky bit keeps it): stale when nobody holds it, so the user's
// program starts, and holds a lock beside it that a second start meets;
// held by a running process, so it ends as a second instance (the system
// lists the holder).
TEST(InstanceLockAfterRoot, AnUnreadableLockIsHeldOnlyWhileItsHolderRuns) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "stale");
        Folders f(Who::RootOverUser);
        ASSERT_TRUE(give(f.path("run"), 0, 0, 01777));
        const QString lock = instanceLockIn(f.path("run"), f.path("app"));
        f.f.put(QDir(f.path("")).relativeFilePath(lock), "4711\n");
        ASSERT_TRUE(give(lock, 0, 0, 0600));
        const int holder = ::open(native(lock).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        if (held) {
            ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
        }
        ChildProgram mine;
        startProgram(mine, &user, f, f.path("run/mine.txt"));
        EXPECT_EQ(startedAs(mine, f.path("run/mine.txt")), held ? "second instance" : "running");
        if (!held) {
            // The start beside the stuck file holds a lock of its own, so a
            // second start of the user's is one.
            ChildProgram again;
            startProgram(again, &user, f, f.path("run/again.txt"));
            EXPECT_EQ(startedAs(again, f.path("run/again.txt")), "second instance");
            EXPECT_TRUE(again.state() == QProcess::NotRunning || again.waitForFinished(10000));
            if (again.state() != QProcess::NotRunning) stop(again, SIGTERM);
        }
        stop(mine, SIGTERM);
        ::close(holder);
    }
}

}  // namespace
}  // namespace tarsel::test
