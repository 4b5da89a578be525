// A command run as root (sudo, an administrator's tarselctl) in a user's
// folders leaves everything it makes to that user: the data folder and
// plant list of a new data root, the plant's folder, databases and decoder
// states of a card import and of a download, the acquisition lock, and the
// application folder's bin/ with every block image. The user's next
// import, download and deletion then go through. An import that could not
// store the card's samples says so by its exit code.
#include "sim/sim_ring.h"
#include "sim/simulator.h"
#include "support/blockbuilder.h"
#include "support/otheruser.h"
#include "support/testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace tarsel;
using test::CtlRun;
using test::Identity;

constexpr uid_t kUser = 4252;
constexpr gid_t kUserGroup = 4353;
const Identity user{kUser, kUserGroup, {}};
const QString kCardPlant = QStringLiteral("abcd 1234");
const QString kRecorder = QStringLiteral("0012 3456");
constexpr int kFbs = 2;

// A block of one probe with a sample at 10:<minute> of day `day`.
QByteArray block(int day, int minute) {
    using namespace tarsel::test;
    BlockBuilder b;
    b.header(timeWord(10, 0, 0), BlockDate{2024, 5, day});
    b.probeConfig(timeWord(10, 0, 0), BlockDate{2024, 5, day}, probeConfigWords({ProbeSpec{0, 1, true, "T"}}, {}));
    b.sample(timeWord(10, minute, 0), {33018 + minute});
    return b.image();
}

bool owned(const QString& path, uid_t uid, gid_t gid) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && st.st_uid == uid && st.st_gid == gid;
}

class RunAsRoot : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        for (const char* folder : {"language", "data", "drivers"})
            if (QFileInfo::exists(test::buildAppDir() + "/" + folder))
                ASSERT_TRUE(test::copyTree(test::buildAppDir() + "/" + folder, path("app/") + folder));
        put("app/config.ini", "[CONFIG]\r\nmode=TS1000\r\nts1000=1\r\nauto=0\r\nlanguage=44\r\nserialtoethernet=1\r\n"
                              "sleep=1\r\ncancelBin=N\r\ndataPath=" + path("root").toUtf8() + "\r\n");
        put("card/TSDATA/abcd1234/bin/7.bin", block(7, 1));
        ASSERT_TRUE(QDir().mkpath(path("root")));  // the user's new data root, empty
        ASSERT_TRUE(QDir().mkpath(path("home")));
        ::chmod(QFile::encodeName(path("home")).constData(), 01777);
        giveTree("app");
        giveTree("root");
        giveTree("card");

        sim = std::make_unique<sim::Simulator>();
        sim::Device& device = sim->addDevice(sim::defaultDevice(0xD2, sim::Family::Tarsel1000));
        device.storage.setBlock(kFbs, block(1, 5));
        device.storage.setBlock(kFbs + 1, block(2, 6));
        sim::RingSpec spec;
        spec.fbs = kFbs;
        spec.fbe = 40;
        spec.current = kFbs + 1;
        QString error;
        ASSERT_NE(sim::attachRing(*sim, 0xD2, spec, &error), nullptr) << qPrintable(error);
        ASSERT_TRUE(sim->listenTcp(QStringLiteral("127.0.0.1"), 0, &error)) << qPrintable(error);
    }

    QString path(const QString& rel) const { return dir.path() + "/" + rel; }

    void put(const QString& rel, const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path(rel)).path());
        QFile f(path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // Gives the folder `rel` and everything in it to the user.
    void giveTree(const QString& rel) const {
        QStringList all{path(rel)};
        QDirIterator it(path(rel), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) all << it.next();
        for (const QString& p : all) ASSERT_EQ(::lchown(QFile::encodeName(p).constData(), kUser, kUserGroup), 0) << qPrintable(p);
    }

    // Every entry below the application folder and the data root that is
    // not the user's (with the user's group).
    QStringList notTheUsers() const {
        QStringList out;
        for (const char* top : {"app", "root"}) {
            QDirIterator it(path(top), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (!owned(p, kUser, kUserGroup)) out << QDir(dir.path()).relativeFilePath(p);
            }
        }
        return out;
    }

    // tarselctl on the application folder, as root or as the user.
    CtlRun run(const QStringList& args, const Identity* who = nullptr) const {
        return test::runTarselctlAs(who, path("app"), path("home"), args,
                                    {"TMPDIR=" + path("home"), "TARSEL_WAIT_SCALE=0.01", "TARSEL_AUTOANSWER="});
    }
    CtlRun sd(const Identity* who = nullptr) const { return run({"sd", path("card"), "--name=Freezer"}, who); }
    CtlRun download(const Identity* who = nullptr) const {
        return run({"download", sim->tcpAddress(), path("root"), "--name=Cold room"}, who);
    }

    QTemporaryDir dir;
    std::unique_ptr<sim::Simulator> sim;
};

std::string said(const CtlRun& r) { return (r.out + r.err).toStdString(); }

TEST_F(RunAsRoot, WhatRootMakesInAUsersFoldersStaysTheUsers) {
    // A new data root: root makes its data folder and plant list.
    const CtlRun added = run({"plants", "--data", path("root"), "add", "111111", "North"});
    ASSERT_EQ(added.code, 0) << said(added);
    EXPECT_EQ(notTheUsers().join(", ").toStdString(), "");

    const CtlRun card = sd();
    ASSERT_EQ(card.code, 0) << said(card);
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kCardPlant + "/probe0.mdb"))) << said(card);
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kCardPlant + "/blockstates.json"))) << said(card);
    EXPECT_EQ(notTheUsers().join(", ").toStdString(), "");

    const CtlRun link = download();
    ASSERT_EQ(link.code, 0) << said(link);
    ASSERT_FALSE(QDir(path("app/bin")).entryList(QDir::Files).isEmpty()) << said(link);  // images kept
    ASSERT_TRUE(QFileInfo::exists(path("root/data/" + kRecorder + "/config.mdb"))) << said(link);
    EXPECT_EQ(notTheUsers().join(", ").toStdString(), "");

    // The user's own runs after root's go through.
    put("card/TSDATA/abcd1234/bin/8.bin", block(8, 2));
    giveTree("card");
    const CtlRun nextCard = sd(&user);
    EXPECT_EQ(nextCard.code, 0) << said(nextCard);
    EXPECT_TRUE(nextCard.out.contains("decoded 7,8 failed - position 1")) << said(nextCard);
    const CtlRun nextLink = download(&user);
    EXPECT_EQ(nextLink.code, 0) << said(nextLink);
    const CtlRun deleted = run({"registry-delete", kCardPlant}, &user);
    EXPECT_EQ(deleted.code, 0) << said(deleted);
    EXPECT_FALSE(QFileInfo::exists(path("root/data/" + kCardPlant))) << said(deleted);
}

// A probe database the user can't write (root's, made by an older run):
// the user's card import stores nothing of it and exits 1, telling the
// failure before the closing box.
TEST_F(RunAsRoot, ACardImportThatCouldNotStoreItsSamplesFails) {
    const CtlRun first = sd(&user);
    ASSERT_EQ(first.code, 0) << said(first);
    const QByteArray probe = QFile::encodeName(path("root/data/" + kCardPlant + "/probe0.mdb"));
    ASSERT_EQ(::chown(probe.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(probe.constData(), 0644), 0);
    put("card/TSDATA/abcd1234/bin/8.bin", block(8, 2));
    giveTree("card");
    const CtlRun r = sd(&user);
    EXPECT_EQ(r.code, 1) << said(r);
    EXPECT_TRUE(r.out.contains("failed 8")) << said(r);
    const qsizetype failure = r.out.indexOf("readonly database");
    const qsizetype closing = r.out.lastIndexOf("The download has finished.");
    EXPECT_GE(failure, 0) << said(r);
    EXPECT_GT(closing, failure) << said(r);
}

}  // namespace
