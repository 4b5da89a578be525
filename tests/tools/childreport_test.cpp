// A child program the tests start that reports undefined behaviour or a
// memory fault fails the test, whatever exit code the test expects of it,
// whether it is run to its end by a runner or started, read and killed by
// the test itself; and no test starts one past that check.
#include "support/otherprogram.h"
#include "support/otheruser.h"
#include "support/tarselctl.h"
#include "support/testenv.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarsel;

namespace {

struct ChildCase {
    const char* name;
    const char* script;  // what the child writes to its standard error
    bool fails;
};

class ChildReport : public ::testing::TestWithParam<ChildCase> {};

TEST_P(ChildReport, FailsTheTestThatStartedIt) {
    const ChildCase& c = GetParam();
    QTemporaryDir dir;
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QString out;
        test::runProgram(QStringLiteral("/bin/sh"), dir.path(),
                         {QStringLiteral("-c"), QString::fromUtf8(c.script) + QStringLiteral(" >&2; exit 1")}, &out,
                         false, nullptr);
    }
    EXPECT_EQ(failures.size(), c.fails ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ChildReport,
    ::testing::Values(
        ChildCase{"undefined", "echo 'cmd.cpp:12:9: runtime error: signed integer overflow'", true},
        ChildCase{"address", "echo '==7==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1'", true},
        ChildCase{"leak", "echo '==7==ERROR: LeakSanitizer: detected memory leaks'", true},
        ChildCase{"refusal", "echo 'the plant does not exist'", false}),
    [](const auto& info) { return std::string(info.param.name); });

// A child the test starts itself, reads part of and kills: the report it
// wrote before is seen when the object goes away, in either channel mode,
// read by the test or not.
TEST(ChildReport, AChildTheTestStartsAndKillsIsCheckedToo) {
    const struct {
        const char* name;
        QProcess::ProcessChannelMode mode;
        bool readByTheTest;
    } cases[] = {{"separate, read", QProcess::SeparateChannels, true},
                 {"separate, not read", QProcess::SeparateChannels, false},
                 {"merged, read", QProcess::MergedChannels, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter spy(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            test::ChildProgram p;
            p.setProcessChannelMode(c.mode);
            p.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("echo 'x.cpp:3:5: runtime error: shift exponent 40' >&2; "
                                                          "echo ready; exec sleep 60")});
            // (No assertion inside the spy's scope: it would take its failure.)
            QByteArray seen;
            while (!seen.contains("ready") && p.waitForReadyRead(20000)) {
                if (!c.readByTheTest) break;
                seen += p.readAll();
                if (c.mode == QProcess::SeparateChannels) seen += p.readAllStandardError();
            }
            p.kill();
            p.waitForFinished(5000);
        }
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(QString::fromStdString(failures.GetTestPartResult(0).message()).contains("runtime error"));
    }
}

// AddressSanitizer writes its report (and LeakSanitizer's) to the file its
// log_path names, "<log_path>.<process>", never to the child's channels: a
// child that wrote one fails the test all the same, whether its runner ran
// it to its end or the test started it itself; another process's report
// there fails nothing.
TEST(ChildReport, AReportWrittenToTheSanitizersLogFileFailsTheTest) {
    QTemporaryDir dir;
    const QByteArray before = qgetenv("ASAN_OPTIONS");
    const bool had = qEnvironmentVariableIsSet("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", ("log_path=" + dir.path() + "/asan").toUtf8());
    const QString writeReport = QStringLiteral(
        "echo \"==$$==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1\" > \"${ASAN_OPTIONS#log_path=}.$$\"");
    const struct {
        const char* name;
        QString script;
        bool fails;
    } cases[] = {
        {"its own report, run to its end", writeReport + "; exit 1", true},
        {"another process's report", "echo '==1==ERROR: AddressSanitizer: x' > \"${ASAN_OPTIONS#log_path=}.1\"; exit 1",
         false},
        {"no report", "exit 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter spy(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            QString out;
            test::runProgram(QStringLiteral("/bin/sh"), dir.path(), {QStringLiteral("-c"), c.script}, &out, false,
                             nullptr);
        }
        EXPECT_EQ(failures.size(), c.fails ? 1 : 0);
    }
    // Started, read and killed by the test itself.
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        test::ChildProgram p;
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), writeReport + "; echo ready; exec sleep 60"});
        QByteArray seen;
        while (!seen.contains("ready") && p.waitForReadyRead(20000)) seen += p.readAll();
        p.kill();
        p.waitForFinished(5000);
    }
    EXPECT_EQ(failures.size(), 1);
    if (had) qputenv("ASAN_OPTIONS", before);
    else qunsetenv("ASAN_OPTIONS");
}

// A child run as another user may not write into the folder of the test's
// own reports (root's, as scripts/sanitize.sh makes it): its report goes
// to a folder of that user's, fails the test as any other and is copied
// beside the test's own reports, where the script looks. tarselctl run as
// another user gets such a folder too.
TEST(ChildReport, AReportOfAChildRunAsAnotherUserIsSeen) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    const test::Identity user{4291, 4291, {}};
    QTemporaryDir logs, home;
    ASSERT_EQ(::chmod(QFile::encodeName(logs.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 01777), 0);
    const QByteArray before = qgetenv("ASAN_OPTIONS");
    const bool had = qEnvironmentVariableIsSet("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", ("log_path=" + logs.path() + "/asan").toUtf8());
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        test::ChildProgram p;
        p.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        p.reportAs(user.uid, user.gid);
        p.setChildProcessModifier([user] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(99);
        });
        p.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("echo \"==$$==ERROR: AddressSanitizer: heap-buffer-overflow\" "
                                                      "> \"${ASAN_OPTIONS#log_path=}.$$\"; exit 1")});
        p.waitForFinished(20000);
    }
    EXPECT_EQ(failures.size(), 1);
    const QStringList copied = QDir(logs.path()).entryList({QStringLiteral("asan.*")}, QDir::Files);
    EXPECT_EQ(copied.size(), 1) << copied.join(' ').toStdString();
    QFile copy(logs.filePath(copied.value(0)));
    EXPECT_TRUE(copy.open(QIODevice::ReadOnly) && copy.readAll().contains("ERROR: AddressSanitizer"));

    test::ChildProgram ctl;
    test::startTarselctlAs(ctl, &user, home.path(), home.path(), {QStringLiteral("help")});
    EXPECT_EQ(test::finishedRun(ctl).code, 0);
    QString logPath = ctl.processEnvironment().value(QStringLiteral("ASAN_OPTIONS"));
    logPath = logPath.mid(logPath.indexOf(QStringLiteral("log_path=")) + 9).section(QLatin1Char(':'), 0, 0);
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(QFileInfo(logPath).path()).constData(), &st), 0) << logPath.toStdString();
    EXPECT_EQ(st.st_uid, user.uid) << logPath.toStdString();
    if (had) qputenv("ASAN_OPTIONS", before);
    else qunsetenv("ASAN_OPTIONS");
}

// A forked child of the test that becomes another user (another program of
// ours, support/otherprogram.h) reports into a folder of that user's; the
// report fails the test and is copied beside the test's own.
TEST(ChildReport, AReportOfAForkedChildThatBecameAnotherUserIsSeen) {
    if (::geteuid() != 0) GTEST_SKIP() << "other users need root";
    constexpr uid_t kUser = 4292;
    QTemporaryDir logs;
    ASSERT_EQ(::chmod(QFile::encodeName(logs.path()).constData(), 0755), 0);
    const QByteArray before = qgetenv("ASAN_OPTIONS");
    const bool had = qEnvironmentVariableIsSet("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", ("log_path=" + logs.path() + "/asan").toUtf8());
    ::testing::TestPartResultArray failures;
    pid_t child = 0;
    {
        ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        test::OtherProgram other([](test::OtherProgram& me) {
            if (!me.becomeUser(kUser, kUser) || ::geteuid() != kUser) return me.say('u');
#ifdef __SANITIZE_ADDRESS__
            // A real fault: the sanitizer writes its report and ends the child.
            me.say('w');
            int* volatile gone = new int[4];
            delete[] gone;
            me.say(char(gone[1]));
#else
            // What the sanitizer of a build with one writes there.
            QFile report(me.reportFile());
            const bool written = report.open(QIODevice::WriteOnly) &&
                                 report.write("==1==ERROR: AddressSanitizer: heap-use-after-free\n") > 0;
            me.say(written ? 'w' : 'n');
#endif
        });
        child = other.pid();
        EXPECT_EQ(other.hear(), 'w');
    }
    EXPECT_EQ(failures.size(), 1);
    QFile copy(logs.filePath(QStringLiteral("asan.%1").arg(child)));
    EXPECT_TRUE(copy.open(QIODevice::ReadOnly) && copy.readAll().contains("ERROR: AddressSanitizer"));
    // Its folder goes with it.
    EXPECT_TRUE(QDir(test::reachableTemp()).entryList({QStringLiteral("tarsel-report-%1-%2").arg(::getpid()).arg(child)},
                                                      QDir::Dirs).isEmpty());
    if (had) qputenv("ASAN_OPTIONS", before);
    else qunsetenv("ASAN_OPTIONS");
}

// Every program a test starts runs as a ChildProgram: no test source
// declares a QProcess of its own.
TEST(ChildReport, NoTestStartsAProgramPastTheCheck) {
    static const QRegularExpression own(QStringLiteral("\\bQProcess\\b(?!::|Environment)"));
    QStringList found;
    QDirIterator it(test::sourceDir() + QStringLiteral("/tests"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/support/childreport."))) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        int line = 0;
        for (const QByteArray& text : f.readAll().split('\n')) {
            ++line;
            const QString l = QString::fromUtf8(text);
            if (!l.trimmed().startsWith(QStringLiteral("#include")) && !l.trimmed().startsWith(QStringLiteral("//")) &&
                own.match(l).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(path.mid(test::sourceDir().size() + 1)).arg(line).arg(l.trimmed());
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

}  // namespace
