// Nothing the program writes goes through a name someone else made. Run as
// root over a user's folders (an administrator's sudo), and as a member in
// a data root its group shares, each writer meets, at the name it writes,
// what another user planted there: a symbolic link or a hard link to a
// file of the runner's own (mode 0600) or to another plant's database, or
// its private name swapped for a link between its making and its rename
// (the maker's test hook). The file aimed at keeps its bytes, owner and
// mode, and the run refuses naming the name or makes its own file anew.
// The writers are driven through tarselctl: the download of a recorder
// (tarsel-sim) with its block images and decoder states, the plant list's
// and a settings file's saves, a CSV export and a PDF print.
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/filebytes.h"
#include "support/appenv.h"
#include "support/filelook.h"
#include "support/userfolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tarsel;
using test::CtlRun;
using test::readAll;
using test::Identity;
using Look = test::FileLook;
using test::lookAt;

[[maybe_unused]] const bool env = test::addAppEnvironment("tools_tests");

constexpr uid_t kUser = 4282;
constexpr gid_t kUserGroup = 4383;
constexpr uid_t kAlice = 4284, kBob = 4286;
constexpr gid_t kShared = 4385;
const Identity user{kUser, kUserGroup, {}};
const Identity alice{kAlice, kAlice, {kShared}};
const QString kRecorder = QStringLiteral("0012 3456");
constexpr int kFbs = 2;

QByteArray nameOf(const QString& path) { return QFile::encodeName(path); }

// Lets events run (the simulated recorder answers) until `done` holds or a
// generous deadline passes.
bool eventsUntil(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return done();
}

// Who runs, and who plants: root over a user's folders, the user planting;
// a member (alice) in a data root the group shares, another member (bob)
// planting.
enum class Who { RootOverUser, MemberInShared };
// What is planted at the name.
enum class Plant { SymbolicLink, HardLink };
// What the planted name leads to: a 0600 file of the runner's own outside
// the folders, or another plant's database.
enum class Aim { RunnersOwnFile, OtherPlantsDatabase };

// A writer of the program and the name it writes.
struct Writer {
    const char* what;
    const char* name;  // below the folders; "%1" stands for the recorder's plant key
    std::function<QStringList(const class Folders&)> args;
};

// The user's folders with a recorder to download from.
class Folders {
public:
    explicit Folders(Who who) : who_(who) {
        f_ = std::make_unique<test::UserFolders>();
        f_->put("root/data/plants.lst", "[GENERAL]\r\nnumPlants=0\r\n\r\n");
        f_->put("app/default.ini", "[DEFAULT]\r\nPLANT=\r\n");
        for (const char* folder : {"app/bin", "app/export", "root/data/other", "root/data/%1"})
            QDir().mkpath(path(folder));
        QFile::copy(path("app/data/default/defaultprobe.mdb"), path("root/data/other/probe0.mdb"));
        if (who == Who::RootOverUser) {
            for (const char* top : {"app", "root"}) f_->giveTree(top, kUser, kUserGroup);
            runnersOwn_ = path("owner/secret");
            QDir().mkpath(path("owner"));
            ::chmod(nameOf(path("owner")).constData(), 0700);
        } else {
            // Every folder the group's (set-group-id), every file the
            // group's to write, as a shared installation has them.
            for (const char* top : {"app", "root"}) {
                f_->giveTree(top, kAlice, kShared);
                shareTree(path(top));
            }
            runnersOwn_ = path("alice/private");
            QDir().mkpath(path("alice"));
            ::chown(nameOf(path("alice")).constData(), kAlice, kAlice);
            ::chmod(nameOf(path("alice")).constData(), 0700);
        }
        QFile secret(runnersOwn_);
        if (secret.open(QIODevice::WriteOnly)) secret.write("the runner's own, never to change\n");
        secret.close();
        const uid_t owner = who == Who::RootOverUser ? 0 : kAlice;
        ::chown(nameOf(runnersOwn_).constData(), owner, owner);
        ::chmod(nameOf(runnersOwn_).constData(), 0600);

        sim_ = std::make_unique<sim::Simulator>();
        sim::Device& device = sim_->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        device.storage.setBlock(kFbs, test::cardBlock(1, 5));
        device.storage.setBlock(kFbs + 1, test::cardBlock(2, 6));
        sim::RingSpec spec;
        spec.fbs = kFbs;
        spec.fbe = 40;
        spec.current = kFbs + 1;
        QString error;
        ok_ = sim::attachRing(*sim_, 0xD2, spec, &error) && sim_->listenTcp(QStringLiteral("127.0.0.1"), 0, &error);
    }

    bool ok() const { return ok_ && f_->valid(); }
    QString path(const QString& rel) const { return f_->path(QString(rel).replace("%1", kRecorder)); }
    QString recorder() const { return sim_->tcpAddress(); }
    // The file aimed at.
    QString aim(Aim a) const { return a == Aim::RunnersOwnFile ? runnersOwn_ : path("root/data/other/probe0.mdb"); }
    // The one who plants.
    uid_t planter() const { return who_ == Who::RootOverUser ? kUser : kBob; }
    const Identity* runner() const { return who_ == Who::RootOverUser ? nullptr : &alice; }

    CtlRun run(const QStringList& args, const QStringList& env = {}) const { return f_->run(args, runner(), env); }
    void start(test::ChildProgram& p, const QStringList& args, const QStringList& env) const {
        f_->start(p, args, runner(), env);
    }

private:
    static void shareTree(const QString& top) {
        const auto share = [](const QString& p) {
            const QFileInfo fi(p);
            if (fi.isSymLink()) return;
            ::chmod(nameOf(p).constData(), fi.isDir() ? 02775 : 0664);
        };
        share(top);
        QDirIterator it(top, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) share(it.next());
    }

    Who who_;
    std::unique_ptr<test::UserFolders> f_;
    std::unique_ptr<sim::Simulator> sim_;
    QString runnersOwn_;
    bool ok_ = false;
};

const Writer kWriters[] = {
    {"block image", "app/bin/S%1B2.bin",
     [](const Folders& f) { return QStringList{"download", f.recorder(), f.path("root"), "--name=Cold room"}; }},
    {"decoder states", "root/data/%1/blockstates.json",
     [](const Folders& f) { return QStringList{"download", f.recorder(), f.path("root"), "--name=Cold room"}; }},
    {"plant list save", "root/data/plants.lst",
     [](const Folders& f) { return QStringList{"plants", "--data", f.path("root"), "add", "345678", "North hall"}; }},
    {"settings save", "app/default.ini",
     [](const Folders& f) { return QStringList{"ini-set", f.path("app/default.ini"), "DEFAULT", "HWND", "77"}; }},
    {"CSV export", "app/export/plants.csv",
     [](const Folders& f) { return QStringList{"registry-export", f.path("app/export/plants.csv")}; }},
    {"PDF print", "app/export/grid.pdf",
     [](const Folders& f) { return QStringList{"print-grid", "3", f.path("app/export/grid.pdf")}; }},
};

// The file aimed at, as it was.
struct Aimed {
    QString path;
    QByteArray bytes;
    Look was;
    explicit Aimed(const QString& p) : path(p), bytes(readAll(p)), was(lookAt(p)) {}
    void expectUnchanged() const {
        const Look now = lookAt(path);
        EXPECT_EQ(readAll(path), bytes) << path.toStdString();
        EXPECT_EQ(now.uid, was.uid) << path.toStdString();
        EXPECT_EQ(now.gid, was.gid) << path.toStdString();
        EXPECT_EQ(now.mode, was.mode) << path.toStdString();
    }
};

// The run refused naming the name, or the name is a file of its own, made
// anew.
void expectRefusedOrMadeAnew(const CtlRun& r, const QString& name, const Aimed& aimed) {
    const QString said = r.out + r.err;
    const bool refused = r.code != 0 && said.contains(QFileInfo(name).fileName());
    const Look now = lookAt(name);
    const bool anew = now.regular && now.links == 1 && now.ino != aimed.was.ino;
    EXPECT_TRUE(refused || anew) << "exit " << r.code << ", " << (now.link ? "a link" : now.regular ? "a file" : "nothing")
                                 << " at " << name.toStdString() << ": " << said.toStdString();
}

struct Case {
    Who who;
    const char* whoName;
};
const Case kWho[] = {{Who::RootOverUser, "root over a user's folders"},
                     {Who::MemberInShared, "a member in a shared data root"}};

class PlantedNames : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    }
};

TEST_F(PlantedNames, ALinkOrAHardLinkAtTheNameLeadsNoWriteOntoAnotherFile) {
    for (const Case& c : kWho) {
        for (const Writer& w : kWriters) {
            for (const Plant plant : {Plant::SymbolicLink, Plant::HardLink}) {
                for (const Aim aim : {Aim::RunnersOwnFile, Aim::OtherPlantsDatabase}) {
                    SCOPED_TRACE(testing::Message() << c.whoName << ", " << w.what << ", "
                                                    << (plant == Plant::SymbolicLink ? "link" : "hard link") << " to "
                                                    << (aim == Aim::RunnersOwnFile ? "the runner's own file"
                                                                                   : "another plant's database"));
                    Folders f(c.who);
                    ASSERT_TRUE(f.ok());
                    const QString name = f.path(w.name);
                    const Aimed aimed(f.aim(aim));
                    QFile::remove(name);
                    if (plant == Plant::SymbolicLink) {
                        ASSERT_EQ(::symlink(nameOf(aimed.path).constData(), nameOf(name).constData()), 0);
                        ASSERT_EQ(::lchown(nameOf(name).constData(), f.planter(), f.planter()), 0);
                    } else {
                        ASSERT_EQ(::link(nameOf(aimed.path).constData(), nameOf(name).constData()), 0);
                    }
                    const CtlRun r = f.run(w.args(f));
                    aimed.expectUnchanged();
                    expectRefusedOrMadeAnew(r, name, aimed);
                }
            }
        }
    }
}

// The private name of the new file swapped for the planter's link onto the
// runner's own file at the moment between its making and its rename.
TEST_F(PlantedNames, APrivateNameSwappedForALinkLeadsNoWriteOntoAnotherFile) {
    for (const Case& c : kWho) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(testing::Message() << c.whoName << ", " << w.what);
            Folders f(c.who);
            ASSERT_TRUE(f.ok());
            const QString name = f.path(w.name);
            const QString file = QFileInfo(name).fileName();
            const Aimed aimed(f.aim(Aim::RunnersOwnFile));
            const QByteArray point = "newfilenamed:" + file.toUtf8();
            test::ChildProgram p;
            f.start(p, w.args(f), {"TARSEL_PAUSE_AT=" + QString::fromUtf8(point) + ":1"});
            QByteArray said;
            ASSERT_TRUE(eventsUntil([&] {
                said += p.readAllStandardError();
                return said.contains("paused at " + point) || p.state() == QProcess::NotRunning;
            })) << said.toStdString();
            ASSERT_TRUE(said.contains("paused at " + point)) << said.toStdString();
            // Every private name of the file there, swapped in one step.
            const QDir folder = QFileInfo(name).absoluteDir();
            int swapped = 0;
            for (const QString& e : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System)) {
                if (!e.startsWith("." + file + ".~")) continue;
                const QString at = folder.filePath(e), aside = folder.filePath("planted");
                ASSERT_EQ(::symlink(nameOf(aimed.path).constData(), nameOf(aside).constData()), 0);
                ASSERT_EQ(::lchown(nameOf(aside).constData(), f.planter(), f.planter()), 0);
                ASSERT_EQ(::rename(nameOf(aside).constData(), nameOf(at).constData()), 0);
                ++swapped;
            }
            EXPECT_GT(swapped, 0);
            p.resume();
            const CtlRun r = test::finishedRun(p);
            EXPECT_NE(r.code, -1) << "did not end";
            aimed.expectUnchanged();
            expectRefusedOrMadeAnew(r, name, aimed);
        }
    }
}

}  // namespace
