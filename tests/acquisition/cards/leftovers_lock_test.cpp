// What a killed card import leaves, and what a refused run says about the
// run that holds the acquisition lock: `tarselctl ntimport` killed while it
// copies a database template into the plant's folder, then run again; and
// `decode`, `ntimport` and `download` refused while another process holds
// the data root's lock. A lock file that can't be used (no regular file,
// another member's that can't be opened, one the disk won't lock) refuses
// every run, saying which file, whose, why and what to do: no run goes on
// without the lock.
#include "acquisition/cards/cardreport.h"
#include "cardsfixture.h"

#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/msgrecorder.h"
#include "support/settingsfolder.h"
#include "support/tarselctl.h"
#include "support/testenv.h"
#include "support/uselanguage.h"
#include "support/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>

#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::cards::test {
namespace {

class LeftoversAndLock : public CardTest {
protected:
    void SetUp() override {
        CardTest::SetUp();
        if (!QFileInfo(tarsel::test::tarselctlPath()).isExecutable()) GTEST_SKIP() << "tarselctl is not built";
        setConfig("dataPath", dataRoot());
        setConfig("auto", "0");
        setConfig("language", "44");
    }
    // Runs tarselctl with `crashAt` as TARSEL_CRASH_AT; whether it was
    // killed, its exit code and its standard error.
    bool run(const QStringList& args, const QString& crashAt, int* code, QString* errors) {
        tarsel::test::ChildProgram p;
        p.setProcessEnvironment(tarsel::test::programEnvironment(
            app->path(), crashAt.isEmpty() ? QStringList{} : QStringList{"TARSEL_CRASH_AT=" + crashAt},
            {"TARSEL_AUTOANSWER"}));
        p.start(tarsel::test::tarselctlPath(), args);
        EXPECT_TRUE(p.waitForFinished(20000));
        *code = p.exitCode();
        if (errors) *errors = QString::fromUtf8(p.readAllStandardError()) + QString::fromUtf8(p.readAllStandardOutput());
        return p.exitStatus() == QProcess::CrashExit;
    }
    QStringList hidden(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name).filter(QRegularExpression("^\\."));
    }
};

// A template copy killed while it is written leaves nothing (its file has
// no name yet); what a killed copy of an earlier version left goes with the
// next import.
TEST_F(LeftoversAndLock, AKilledTemplateCopyIsRemovedByTheNextImport) {
    const QString file = cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    int code = 0;
    QString errors;
    ASSERT_TRUE(run({"ntimport", file}, "templatecopy:2", &code, &errors)) << "not killed: " << errors.toStdString();
    const QString folder = dataRoot() + "/data/42";
    EXPECT_EQ(hidden(folder), QStringList{});
    const QString dead = QString::number(tarsel::test::endedProcessId());
    {
        QFile left(folder + "/.copy-" + dead + "-0123456789abcdef.tmp");
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(hidden(folder).size(), 1);

    EXPECT_FALSE(run({"ntimport", file}, QString(), &code, &errors));
    EXPECT_EQ(code, 0) << errors.toStdString();
    EXPECT_EQ(hidden(folder), QStringList{}) << hidden(folder).join(' ').toStdString();
    EXPECT_EQ(count("42", "probe0.mdb"), 1);
}

TEST_F(LeftoversAndLock, ARefusalNamesTheRunThatHoldsTheLock) {
    // This process holds the data root's lock for a run of its own.
    ctx().gDataPath = dataRoot();
    QDir().mkpath(dataRoot() + "/data");
    ASSERT_TRUE(acquisition::tryAcquire(QStringLiteral("4711"), QStringLiteral("block decoding")));
    const QString held = QStringLiteral("block decoding of plant 4711 (process %1)").arg(QCoreApplication::applicationPid());
    const QString file = cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    const QString image = cardFile("img.bin", QByteArray(65536, '\xff'));
    const struct {
        const char* name;
        QStringList args;
    } runs[] = {
        {"decode", {"decode", image, dataRoot(), "4711", "3"}},
        {"ntimport", {"ntimport", file}},
        {"download", {"download", "127.0.0.1:9", dataRoot(), "--name=x"}},
    };
    for (const auto& r : runs) {
        int code = 0;
        QString errors;
        EXPECT_FALSE(run(r.args, QString(), &code, &errors)) << r.name;
        EXPECT_NE(code, 0) << r.name;
        EXPECT_TRUE(errors.contains(held)) << r.name << ": " << errors.toStdString();
    }
    acquisition::release();
}

// A second process holds the lock: an NT import paused inside its run.
// Every refusal names that run, its plant and its process; once it is
// killed its note stays in the lock file, and a holder that wrote no note
// is named by its process, never by the dead one's note.
TEST_F(LeftoversAndLock, EveryRefusalNamesTheLivingHolderAndItsPlant) {
    const QString file = cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    const QString other = cardFile("more/0043_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    const QString image = cardFile("img.bin", QByteArray(65536, '\xff'));
    cardFile("sd/TSDATA/B0000000.BIN", QByteArray(65536, '\xff'));
    cardFile("krvt/12345678.REC", QByteArray("x\r\n"));
    QDir().mkpath(dataRoot() + "/data/77");
    tarsel::test::ChildProgram holder;
    holder.setProcessEnvironment(tarsel::test::programEnvironment(app->path(), {"TARSEL_PAUSE_AT=templatecopy:1"}));
    holder.start(tarsel::test::tarselctlPath(), {"ntimport", file});
    QByteArray said;
    ASSERT_TRUE(holder.waitForPause("templatecopy", &said)) << said.toStdString();
    const qint64 holderPid = holder.processId();
    const QString held = QStringLiteral("NT import of plant 42 (process %1)").arg(holderPid);

    const struct {
        const char* name;
        QStringList args;
    } runs[] = {
        {"sd", {"sd", card() + "/sd"}},
        {"krvt", {"krvt", card() + "/krvt"}},
        {"registry-delete", {"registry-delete", "77"}},
        {"ntimport", {"ntimport", other}},
        {"decode", {"decode", image, dataRoot(), "77", "3"}},
    };
    for (const auto& r : runs) {
        int code = 0;
        QString errors;
        EXPECT_FALSE(run(r.args, QString(), &code, &errors)) << r.name;
        EXPECT_NE(code, 0) << r.name;
        EXPECT_TRUE(errors.contains(held)) << r.name << ": " << errors.toStdString();
    }
    EXPECT_TRUE(QFileInfo(dataRoot() + "/data/77").isDir());

    // Killed: its note stays behind.
    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    QFile lock(dataRoot() + "/data/acquisition.lock");
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    ASSERT_TRUE(lock.readAll().startsWith("NT import\n"));
    lock.close();
    // This process takes the lock without a note: the refusal names it.
    const int fd = ::open(QFile::encodeName(lock.fileName()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    int code = 0;
    QString errors;
    EXPECT_FALSE(run({"ntimport", other}, QString(), &code, &errors));
    EXPECT_NE(code, 0);
    EXPECT_FALSE(errors.contains(QStringLiteral("(process %1)").arg(holderPid))) << errors.toStdString();
    EXPECT_FALSE(errors.contains("NT import")) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())))
        << errors.toStdString();
    ::close(fd);
}

// A named pipe or a folder at the lock file's name: every run is refused
// at once, in the window and in tarselctl, naming the file and what it is
// and saying to remove it, never that another run holds the lock (waiting
// won't help), in the user's language.
TEST_F(LeftoversAndLock, AnUnusableLockFileSaysWhatItIsAndWhatToDo) {
    const QString lock = dataRoot() + "/data/acquisition.lock";
    QDir().mkpath(dataRoot() + "/data/77");
    const QString image = cardFile("img.bin", QByteArray(65536, '\xff'));
    const QString file = cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    cardFile("sd/TSDATA/B0000000.BIN", QByteArray(65536, '\xff'));
    const struct {
        const char* name;
        int (*make)(const char*);
        const char* english;
        const char* spanish;
    } kinds[] = {
        {"named pipe", [](const char* p) { return ::mkfifo(p, 0600); }, "a named pipe, not a file", "una tubería"},
        {"folder", [](const char* p) { return ::mkdir(p, 0700); }, "a folder", "una carpeta"},
    };
    const QString advice = "Remove the file (the next run makes a new one)";
    const QString me = QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.make(QFile::encodeName(lock).constData()), 0);
        for (const QStringList& args : {QStringList{"decode", image, dataRoot(), "77", "3"},
                                        QStringList{"sd", card() + "/sd"}, QStringList{"ntimport", file},
                                        QStringList{"registry-delete", "77"}}) {
            int code = 0;
            QString errors;
            EXPECT_FALSE(run(args, QString(), &code, &errors)) << args[0].toStdString();
            EXPECT_NE(code, 0) << args[0].toStdString();
            EXPECT_TRUE(errors.contains(lock + " (owner " + me + "): " + k.english)) << errors.toStdString();
            EXPECT_TRUE(errors.contains(advice)) << errors.toStdString();
            EXPECT_FALSE(errors.contains("is running")) << errors.toStdString();
        }
        // The card windows' box, in English and in Spanish.
        ctx().gDataPath = dataRoot();
        for (const int language : {44, 34}) {
            tarsel::test::UseLanguage in(language);
            auto boxes = std::make_shared<tarsel::test::LineRecorder>();
            setMessagePresenter(boxes);
            EXPECT_FALSE(acquisition::tryAcquire(QString(), QStringLiteral("SD card")));
            reportBusy(QStringLiteral("SD"));
            setMessagePresenter(nullptr);
            ASSERT_EQ(boxes->texts().size(), 1);
            const QString text = boxes->texts().first();
            EXPECT_TRUE(text.contains(lock)) << text.toStdString();
            EXPECT_EQ(text, acquisition::unusableLockText());
            EXPECT_TRUE(text.contains(language == 44 ? advice : QString("Elimine el archivo"))) << text.toStdString();
            if (language == 34) {
                EXPECT_TRUE(text.contains(k.spanish)) << text.toStdString();
            }
        }
        ASSERT_EQ(::remove(QFile::encodeName(lock).constData()), 0);
    }
}

// Two members of a data root's group: Alice's card import holds the lock,
// paused in its flush, while Bob's import of the same card starts. A lock
// file Bob can't open (Alice's, 0600, as an older version under umask 077
// left it) or one the disk can't lock (a network mount without a lock
// service) refuses Bob's run, naming the file, its owner and the reason;
// Alice's import then ends as ever.
TEST(LockFileOfOtherMembers, ALockThatCantBeTakenRefusesTheSecondRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    constexpr uid_t kAlice = 4262, kBob = 4264;
    constexpr gid_t kGroup = 4363;
    const tarsel::test::Identity alice{kAlice, kAlice, {kGroup}}, bob{kBob, kBob, {kGroup}};
    const struct {
        const char* name;
        mode_t mode;
        QStringList env;
        const char* reason;
    } cases[] = {
        {"another member's lock file, 0600", 0600, {}, "Permission denied"},
        {"a lock the disk refuses", 0660, {"TARSEL_READ_FAULT=lock:acquisition.lock:ENOLCK"}, "No locks available"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tarsel::test::UserFolders f;
        for (const char* top : {"app", "root", "card"}) f.giveTree(top, kAlice, kGroup);
        for (const char* folder : {"app", "root"})
            ASSERT_EQ(::chmod(QFile::encodeName(f.path(folder)).constData(), 02775), 0);
        tarsel::test::ChildProgram first;
        f.start(first, {"sd", f.path("card"), "--name=Freezer"}, &alice, {"TARSEL_PAUSE_AT=precommit:1"});
        QByteArray said;
        ASSERT_TRUE(first.waitForPause("precommit", &said)) << said.toStdString();
        const QString lock = f.path("root/data/acquisition.lock");
        ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), c.mode), 0);
        const tarsel::test::CtlRun second = f.sd(&bob, c.env);
        EXPECT_NE(second.code, 0) << (second.out + second.err).toStdString();
        const QString told = second.out + second.err;
        EXPECT_TRUE(told.contains(QStringLiteral("%1 (owner %2): %3").arg(lock).arg(kAlice).arg(c.reason)))
            << told.toStdString();
        EXPECT_FALSE(second.out.contains("decoded")) << second.out.toStdString();
        ::kill(pid_t(first.processId()), SIGUSR1);
        const tarsel::test::CtlRun ended = tarsel::test::finishedRun(first);
        EXPECT_EQ(ended.code, 0) << (ended.out + ended.err).toStdString();
    }
}

}  // namespace
}  // namespace tarsel::cards::test
