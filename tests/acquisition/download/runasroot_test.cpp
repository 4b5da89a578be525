// A command or the program run as root (sudo, an administrator's
// tarselctl) in a user's folders leaves everything it makes to that user:
// the data folder and plant list of a new data root, the plant's folder,
// databases and decoder states of a card import and of a download, the
// acquisition lock, the application folder's bin/ with every block image,
// the start-up's folders, the view profiles and the acquisition log. The
// user's next import, download, deletion and profile save then go through.
// Run as root in a data root its users share, what root makes is the
// group's to write too. An import that could not store the card's samples
// says so by its exit code.
#include "platform/db.h"
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/testenv.h"
#include "support/userfolders.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tarsel;
using test::cardBlock;
using test::CtlRun;
using test::Identity;

constexpr uid_t kUser = 4252;
constexpr gid_t kUserGroup = 4353;
const Identity user{kUser, kUserGroup, {}};
const QString kCardPlant = QStringLiteral("abcd 1234");
const QString kRecorder = QStringLiteral("0012 3456");
constexpr int kFbs = 2;

std::string said(const CtlRun& r) { return (r.out + r.err).toStdString(); }

// Lets events run (the simulated recorder of the test answers) until
// `done` holds or a generous deadline passes.
bool eventsUntil(const std::function<bool()>& done, int ms = 60000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

qint64 rowsOf(const QString& database) {
    db::Database d(database, db::Database::ReadOnly);
    const QStringList n = d.ok() ? d.texts("SELECT COUNT(*) FROM data") : QStringList{};
    return n.isEmpty() ? -1 : n.first().toLongLong();
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? mode_t(st.st_mode & 07777) : 0;
}

class RunAsRoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
        use();
        ASSERT_TRUE(f->valid());

        sim = std::make_unique<sim::Simulator>();
        sim::Device& device = sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        device.storage.setBlock(kFbs, cardBlock(1, 5));
        device.storage.setBlock(kFbs + 1, cardBlock(2, 6));
        sim::RingSpec spec;
        spec.fbs = kFbs;
        spec.fbe = 40;
        spec.current = kFbs + 1;
        QString error;
        ASSERT_NE(sim::attachRing(*sim, 0xD2, spec, &error), nullptr) << qPrintable(error);
        ASSERT_TRUE(sim->listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
    }

    // Fresh folders of the user (see UserFolders for `keys` and `sections`).
    void use(const QByteArray& keys = {}, const QByteArray& sections = {}) {
        f = std::make_unique<test::UserFolders>(keys, sections);
        for (const char* top : {"app", "root", "card"}) f->giveTree(top, kUser, kUserGroup);
    }
    // config.ini's device list of an automatic download of the recorder.
    QByteArray automaticList() const {
        return "[AUTO]\r\n210=???? ????\r\n[IP]\r\n210=" + sim->tcpAddress().toUtf8() + "\r\n";
    }

    QString path(const QString& rel) const { return f->path(rel); }
    CtlRun run(const QStringList& args, const Identity* who = nullptr, const QStringList& env = {}) const {
        return f->run(args, who, env);
    }
    CtlRun download(const Identity* who = nullptr) const {
        return run({"download", sim->tcpAddress(), path("root"), "--name=Cold room"}, who);
    }
    std::string notTheUsers() const { return f->notOwnedBy(kUser, kUserGroup).join(", ").toStdString(); }

    // The user's download, card import (of a new block), deletion of the
    // card's plant and save of a view profile of the program's own all go
    // through.
    void theUsersRunsGoThrough() const {
        const CtlRun link = download(&user);
        EXPECT_EQ(link.code, 0) << said(link);
        f->put("card/TSDATA/abcd1234/bin/8.bin", cardBlock(8, 2));
        f->giveTree("card", kUser, kUserGroup);
        const CtlRun card = f->sd(&user);
        EXPECT_EQ(card.code, 0) << said(card);
        const CtlRun deleted = run({"registry-delete", kCardPlant}, &user);
        EXPECT_EQ(deleted.code, 0) << said(deleted);
        EXPECT_FALSE(QFileInfo::exists(path("root/data/" + kCardPlant))) << said(deleted);
        const CtlRun profile = run({"ini-set", path("app/profiles/" + kRecorder + ".ini"), "Mine", "from", "today"}, &user);
        EXPECT_EQ(profile.code, 0) << said(profile);
    }

    // The program started as root on the user's folders until `done`
    // holds; then it is ended as a user ends it.
    void startProgramAsRoot(const std::function<bool(const QStringList& trace)>& done) {
        const QString trace = path("home/trace.txt");
        test::ChildProgram gui;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const QString& kv : QStringList{"QT_QPA_PLATFORM=offscreen", "TARSEL_APPDIR=" + path("app"),
                                             "HOME=" + path("home"), "XDG_RUNTIME_DIR=" + path("home"),
                                             "TARSEL_TRACE=" + trace, "TARSEL_WAIT_SCALE=0.05"})
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        e.remove("TARSEL_AUTOANSWER");
        gui.setProcessEnvironment(e);
        gui.start(test::buildAppDir() + "/tarsel");
        ASSERT_TRUE(gui.waitForStarted(10000));
        const auto lines = [&] {
            QFile t(trace);
            return t.open(QIODevice::ReadOnly) ? QString::fromUtf8(t.readAll()).split('\n', Qt::SkipEmptyParts)
                                               : QStringList{};
        };
        EXPECT_TRUE(eventsUntil([&] { return done(lines()); })) << lines().join('\n').toStdString();
        gui.terminate();
        eventsUntil([&] { return gui.state() == QProcess::NotRunning; }, 20000);
        if (gui.state() != QProcess::NotRunning) {
            gui.kill();
            gui.waitForFinished(5000);
        }
    }

    std::unique_ptr<test::UserFolders> f;
    std::unique_ptr<sim::Simulator> sim;
};

TEST_F(RunAsRoot, WhatRootMakesInAUsersFoldersStaysTheUsers) {
    // A new data root: root makes its data folder and plant list.
    const CtlRun added = run({"plants", "--data", path("root"), "add", "111111", "North"});
    ASSERT_EQ(added.code, 0) << said(added);
    EXPECT_EQ(notTheUsers(), "");

    // A block image root compiles, in a folder it makes.
    f->put("home/block.txt", "header 0:0:0 2024/5/1\n");
    const CtlRun image = run({"mkblock", path("home/block.txt"), path("root/blocks/1.bin")});
    ASSERT_EQ(image.code, 0) << said(image);
    ASSERT_TRUE(QFileInfo::exists(path("root/blocks/1.bin")));
    EXPECT_EQ(notTheUsers(), "");

    const CtlRun card = f->sd();
    ASSERT_EQ(card.code, 0) << said(card);
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kCardPlant + "/probe0.mdb"))) << said(card);
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kCardPlant + "/blockstates.json"))) << said(card);
    EXPECT_EQ(notTheUsers(), "");

    const CtlRun link = download();
    ASSERT_EQ(link.code, 0) << said(link);
    ASSERT_FALSE(QDir(path("app/bin")).entryList(QDir::Files).isEmpty()) << said(link);  // images kept
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kRecorder + "/config.mdb"))) << said(link);
    EXPECT_EQ(notTheUsers(), "");

    // The user's own runs after root's go through.
    f->put("card/TSDATA/abcd1234/bin/8.bin", cardBlock(8, 2));
    f->giveTree("card", kUser, kUserGroup);
    const CtlRun nextCard = f->sd(&user);
    EXPECT_EQ(nextCard.code, 0) << said(nextCard);
    EXPECT_TRUE(nextCard.out.contains("decoded 7,8 failed - position 1")) << said(nextCard);
    const CtlRun nextLink = download(&user);
    EXPECT_EQ(nextLink.code, 0) << said(nextLink);
    const CtlRun deleted = run({"registry-delete", kCardPlant}, &user);
    EXPECT_EQ(deleted.code, 0) << said(deleted);
    EXPECT_FALSE(QFileInfo::exists(path("root/data/" + kCardPlant))) << said(deleted);
}

// The program started with sudo in the user's application folder with an
// empty data root: its start-up (the data folder, plants.lst, bin/,
// profiles/, the viewer's work database), and with automatic download on
// a whole cycle over the recorder (its plant, databases, block images and
// the acquisition lock), leave nothing root's, and the user's own runs
// after it go through.
TEST_F(RunAsRoot, TheProgramStartedAsRootLeavesNothingRoots) {
    startProgramAsRoot([](const QStringList& trace) { return trace.contains("SHOW frmAcceso"); });
    ASSERT_TRUE(QFileInfo::exists(path("root/data/plants.lst")));
    ASSERT_TRUE(QFileInfo(path("app/profiles")).isDir());
    EXPECT_EQ(notTheUsers(), "");
    theUsersRunsGoThrough();
}

TEST_F(RunAsRoot, AnAutomaticCycleOfTheProgramStartedAsRootLeavesNothingRoots) {
    use("auto=1\r\nmultiip=1\r\nAutodownloadActive=1\r\ncicles=1\r\ninterval=1000\r\n", automaticList());
    const QString recorderProbes = path("root/data/" + kRecorder + "/probe0.mdb");
    startProgramAsRoot([&](const QStringList& trace) {
        return trace.contains("SHOW frmAcceso") && rowsOf(recorderProbes) > 0;
    });
    ASSERT_FALSE(QDir(path("app/bin")).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(notTheUsers(), "");
    theUsersRunsGoThrough();
}

// The demo plant made with sudo in the application folder's own data root
// (its view profile in the program's profiles/): nothing root's, and the
// user saves the demo's profile and one of their own.
TEST_F(RunAsRoot, TheDemoPlantMadeAsRootInTheApplicationFolder) {
    const CtlRun demo = run({"demo-plant", path("app"), "--days", "2"});
    ASSERT_EQ(demo.code, 0) << said(demo);
    const QString profile = path("app/profiles/0042 7001.ini");
    ASSERT_TRUE(QFileInfo::exists(profile)) << said(demo);
    EXPECT_EQ(notTheUsers(), "");
    for (const QString& file : {profile, path("app/profiles/0042 7002.ini")}) {
        const CtlRun saved = run({"ini-set", file, "Mine", "from", "today"}, &user);
        EXPECT_EQ(saved.code, 0) << said(saved);
    }
}

// The automatic download logs its errors in acquisition.log of the
// application folder: the log a root run made takes the user's next
// error. A log the user can't write is said once, as an error of the run
// and in its closing line.
TEST_F(RunAsRoot, TheAcquisitionLogAfterARootRunTakesTheUsersErrors) {
    use("auto=1\r\nmultiip=1\r\n", automaticList());
    f->put("root/data/" + kRecorder, "a file where the plant's folder belongs: every download fails");
    f->giveTree("root", kUser, kUserGroup);
    const QString log = path("app/acquisition.log");
    const auto logged = [&] {
        QFile l(log);
        return l.open(QIODevice::ReadOnly) ? QString::fromUtf8(l.readAll()).split('\n', Qt::SkipEmptyParts)
                                           : QStringList{};
    };
    const CtlRun root = run({"auto", "1"});
    ASSERT_EQ(root.code, 1) << said(root);
    const int rootsLines = int(logged().size());
    ASSERT_GT(rootsLines, 0) << said(root);
    EXPECT_EQ(notTheUsers(), "");

    const CtlRun mine = run({"auto", "1"}, &user);
    EXPECT_EQ(mine.code, 1) << said(mine);
    EXPECT_EQ(logged().size(), 2 * rootsLines) << logged().join('\n').toStdString();
    EXPECT_TRUE(mine.err.contains("see acquisition.log")) << said(mine);

    // A log of root's that the user may only read (what an older version
    // left): nothing can be logged, which is said once.
    ASSERT_EQ(::chown(QFile::encodeName(log).constData(), 0, 0), 0);
    const CtlRun unlogged = run({"auto", "1"}, &user);
    EXPECT_EQ(unlogged.code, 1) << said(unlogged);
    const QString fault = log + ": Permission denied";
    EXPECT_EQ(unlogged.out.count(fault), 1) << said(unlogged);
    EXPECT_TRUE(unlogged.err.contains("not logged: " + fault)) << said(unlogged);
    EXPECT_EQ(logged().size(), 2 * rootsLines);
}

// A data root its users share (their group's, with the group's id bit and
// write): root's card import under sudo's umask makes the plant's folder,
// its databases and decoder states the group's to write, and another
// member's import of the same card's next block stores its rows.
TEST_F(RunAsRoot, WhatRootMakesInASharedDataRootIsTheGroupsToo) {
    constexpr uid_t kMember = 4254;
    constexpr gid_t kShared = 4355;
    const Identity member{kMember, kMember, {kShared}};
    f->giveTree("root", kUser, kShared);
    ASSERT_EQ(::chmod(QFile::encodeName(path("root")).constData(), 02775), 0);
    const CtlRun root = f->run({"sd", path("card"), "--name=Freezer"}, nullptr, {}, [] { ::umask(022); });
    ASSERT_EQ(root.code, 0) << said(root);
    const QString plant = path("root/data/" + kCardPlant);
    EXPECT_EQ(modeOf(path("root/data")), mode_t(02775));
    EXPECT_EQ(modeOf(plant), mode_t(02775));
    EXPECT_EQ(modeOf(plant + "/probe0.mdb"), mode_t(0664));
    EXPECT_EQ(modeOf(path("root/data/plants.lst")), mode_t(0664));
    const qint64 before = rowsOf(plant + "/probe0.mdb");
    ASSERT_GT(before, 0);

    f->put("card/TSDATA/abcd1234/bin/8.bin", cardBlock(8, 2));
    f->giveTree("card", kUser, kShared);
    const CtlRun next = f->sd(&member);
    EXPECT_EQ(next.code, 0) << said(next);
    EXPECT_GT(rowsOf(plant + "/probe0.mdb"), before) << said(next);
}

// A probe database the user can't write (root's, made by an older run):
// the user's card import stores nothing of it and exits 1, telling the
// failure before the closing box.
TEST_F(RunAsRoot, ACardImportThatCouldNotStoreItsSamplesFails) {
    const CtlRun first = f->sd(&user);
    ASSERT_EQ(first.code, 0) << said(first);
    const QByteArray probe = QFile::encodeName(path("root/data/" + kCardPlant + "/probe0.mdb"));
    ASSERT_EQ(::chown(probe.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(probe.constData(), 0644), 0);
    f->put("card/TSDATA/abcd1234/bin/8.bin", cardBlock(8, 2));
    f->giveTree("card", kUser, kUserGroup);
    const CtlRun r = f->sd(&user);
    EXPECT_EQ(r.code, 1) << said(r);
    EXPECT_TRUE(r.out.contains("failed 8")) << said(r);
    const qsizetype failure = r.out.indexOf("probe0.mdb: the database file is read-only");
    const qsizetype closing = r.out.lastIndexOf("The download has finished.");
    EXPECT_GE(failure, 0) << said(r);
    EXPECT_GT(closing, failure) << said(r);
}

}  // namespace
