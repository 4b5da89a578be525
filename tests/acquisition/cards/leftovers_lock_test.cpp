// What a killed card import leaves, and what a refused run says about the
// run that holds the acquisition lock: `tarselctl ntimport` killed while it
// copies a database template into the plant's folder, then run again; and
// `decode`, `ntimport` and `download` refused while another process holds
// the data root's lock.
#include "cardsfixture.h"

#include "shell/acquisition_lock.h"
#include "shell/context.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QRegularExpression>

#include <fcntl.h>
#include <sys/file.h>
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

TEST_F(LeftoversAndLock, AKilledTemplateCopyIsRemovedByTheNextImport) {
    const QString file = cardFile("0042_A.txt", ntFile({"T1: Air"}, {"01/03/2024", "12 10:30:00 4 -36 ERR"}));
    int code = 0;
    QString errors;
    ASSERT_TRUE(run({"ntimport", file}, "templatecopy:2", &code, &errors)) << "not killed: " << errors.toStdString();
    const QString folder = dataRoot() + "/data/42";
    ASSERT_EQ(hidden(folder).size(), 1) << hidden(folder).join(' ').toStdString();
    EXPECT_TRUE(hidden(folder).first().startsWith(".copy-"));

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

}  // namespace
}  // namespace tarsel::cards::test
