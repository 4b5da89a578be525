#pragma once
// A child program's sanitizer report fails the test that started it.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

namespace tarsel::test {

// UndefinedBehaviorSanitizer writes its report to the child's standard error
// (log_path is ignored beside AddressSanitizer) and ends the child with exit
// code 1, which a test expecting a refusal would take as one. Adds a test
// failure naming `program` when `written` holds such a report.
void failOnSanitizerReport(const QString& program, const QByteArray& written);

// Every program a test starts (tarselctl, tarsel-sim, the main program, a
// tool of the system) runs as a ChildProgram, directly or through the
// runners (support/tarselctl.h, support/otheruser.h). Its readers keep a
// copy of what they hand the test; when the object goes away (the program
// killed first if it still runs) all the program wrote on either channel
// is looked at, read by the test or not, and a sanitizer report in it fails
// the test, whatever exit code the test expected. So does a report that
// AddressSanitizer or LeakSanitizer wrote to the file its log_path names
// (ASAN_OPTIONS of the child's environment: "<log_path>.<process>"), where
// the child's channels never show it. A channel forwarded to the test's own
// would not be seen: that fails the test too.
class ChildProgram : public QProcess {
public:
    explicit ChildProgram(QObject* parent = nullptr);
    ~ChildProgram() override;
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    QByteArray readAllStandardError();
    QByteArray readAllStandardOutput();
    QByteArray readAll();

    // For a program that runs as the user `uid` of the group `gid` (the
    // test, as root, changes its user): AddressSanitizer's report of it
    // goes to a folder of that user's, which it may write (the log_path
    // folder of the test's own reports is root's), and is copied beside
    // the test's own reports, as "<log_path>.<process>", once the program
    // has ended: the test and scripts/sanitize.sh see it as any other.
    // Nothing changes without a log_path in ASAN_OPTIONS. Call it after
    // setProcessEnvironment, before start.
    void reportAs(uid_t uid, gid_t gid);

    // For a program started with TARSEL_PAUSE_AT: waits (30 s at most)
    // until it says on its standard error that it paused at `point`; what it
    // wrote there is added to `said`. resume() lets it go on.
    bool waitForPause(const char* point, QByteArray* said);
    void resume();

private:
    QByteArray written_;
    qint64 pid_ = 0;  // the child's process, once it started
    // reportAs: the user's folder for the report, and the test's own log_path.
    std::unique_ptr<QTemporaryDir> reportFolder_;
    QString testLogPath_;
};

// The log_path of AddressSanitizer's options in this test program's
// environment ("" when none), and a folder every user can reach, for the
// report folders of children run as other users.
QString testsLogPath();
QString reachableTemp();

// The process number of a child that has ended: no process has it now (a
// test's stand-in for a killed writer). 0 when the child could not run.
qint64 endedProcessId();

}  // namespace tarsel::test
