/*
 * Watches test child programs for sanitizer reports. ChildProgram copies everything its readers
 * return into one buffer and keeps the child's process number from its start. Its destructor kills
 * a still running child, drains both channels, reads the AddressSanitizer file named by log_path
 * and that number, and passes it all to failOnSanitizerReport. reportAs, called before start,
 * redirects that file into a folder the child's user owns.
 */
#include "support/childreport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel::test {

void failOnSanitizerReport(const QString& program, const QByteArray& written) {
    // Marks are tried in this order and only the first one found adds a failure. The excerpt
    // starts up to 200 bytes before it and spans 8000 bytes: a mark at byte 1000 shows bytes 800
    // to 8799.
    static const char* const marks[] = {"runtime error: ", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"};
    for (const char* mark : marks) {
        const qsizetype at = written.indexOf(mark);
        if (at < 0) continue;
        ADD_FAILURE() << "sanitizer report of the child program " << program.toStdString() << ":\n"
                      << written.mid(qMax<qsizetype>(0, at - 200), 8000).toStdString();
        return;
    }
}

namespace {

const QLatin1String kLogPath("log_path=");

// The log_path of AddressSanitizer's options in `environment`; "" when none.
QString logPathOf(const QProcessEnvironment& environment) {
    // Takes the first option beginning with log_path=. Without ASAN_OPTIONS the split yields one
    // empty string, so the result is empty.
    for (const QString& option : environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':')))
        if (option.startsWith(kLogPath)) return option.mid(kLogPath.size());
    return {};
}

// The report AddressSanitizer wrote for the process `pid` to the file of
// the log_path its options `environment` gave it; "" when none.
QByteArray addressReport(const QProcessEnvironment& environment, qint64 pid) {
    const QString logPath = logPathOf(environment);
    // A pid of 0 means the child never started; a missing or unreadable file also gives an empty
    // report.
    if (pid <= 0 || logPath.isEmpty()) return {};
    QFile report(logPath + QLatin1Char('.') + QString::number(pid));
    return report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray();
}

}  // namespace

// The temporary folder when every folder above it lets others through,
// else /tmp.
QString reachableTemp() {
    const QString temp = QDir::tempPath();
    // Walks from the temporary folder up through each parent, stopping short of the root. A folder
    // that cannot be stat'ed or lacks the others-execute bit sends the caller to /tmp.
    for (QString p = temp; p != QLatin1String("/") && !p.isEmpty(); p = QFileInfo(p).path()) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0 || !(st.st_mode & S_IXOTH)) return QStringLiteral("/tmp");
    }
    return temp;
}

QString testsLogPath() { return logPathOf(QProcessEnvironment::systemEnvironment()); }

ChildProgram::ChildProgram(QObject* parent) : QProcess(parent) {
    // processId() is 0 once the child has ended, and the destructor needs the number afterwards to
    // find the report file, so it is stored synchronously when started is emitted.
    connect(this, &QProcess::started, this, [this] { pid_ = processId(); }, Qt::DirectConnection);
}

ChildProgram::~ChildProgram() {
    if (state() != QProcess::NotRunning) {
        // Killing and waiting first lets the channels and any report file be complete before they
        // are read.
        kill();
        waitForFinished(5000);
    }
    const ProcessChannelMode mode = processChannelMode();
    if (mode == ForwardedChannels || mode == ForwardedErrorChannel)
        ADD_FAILURE() << "the standard error of the child program " << program().toStdString()
                      << " was forwarded: no sanitizer report of it is seen";
    // Goes through this class's readers so output the test never read still lands in written_.
    readAllStandardOutput();
    readAllStandardError();
    const QProcessEnvironment environment =
        processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment() : processEnvironment();
    const QByteArray report = addressReport(environment, pid_);
    // A report in the user's folder goes beside the test's own.
    if (!report.isEmpty() && !testLogPath_.isEmpty()) {
        QFile copy(testLogPath_ + QLatin1Char('.') + QString::number(pid_));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(report) != report.size())
            ADD_FAILURE() << "the sanitizer report of " << program().toStdString() << " could not be copied to "
                          << copy.fileName().toStdString();
    }
    written_ += report;
    failOnSanitizerReport(program(), written_);
}

void ChildProgram::reportAs(uid_t uid, gid_t gid) {
    QProcessEnvironment environment =
        processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment() : processEnvironment();
    const QString logPath = logPathOf(environment);
    if (logPath.isEmpty()) return;
    // The folder lies where the other user can reach it and is owned by that user with mode 0700,
    // so the report can be written. QTemporaryDir removes it only after the destructor body has
    // copied the report.
    reportFolder_ = std::make_unique<QTemporaryDir>(reachableTemp() + QStringLiteral("/tarsel-report-XXXXXX"));
    const QByteArray folder = QFile::encodeName(reportFolder_->path());
    if (!reportFolder_->isValid() || ::chown(folder.constData(), uid, gid) != 0 || ::chmod(folder.constData(), 0700) != 0) {
        ADD_FAILURE() << "no folder for the sanitizer report of a child run as user " << uid;
        return;
    }
    QStringList options = environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'));
    for (QString& option : options)
        if (option.startsWith(kLogPath)) option = kLogPath + reportFolder_->filePath(QStringLiteral("asan"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), options.join(QLatin1Char(':')));
    setProcessEnvironment(environment);
    testLogPath_ = logPath;
}

QByteArray ChildProgram::readAllStandardError() {
    // Hides the non-virtual QProcess reader: calls through a QProcess pointer or reference skip
    // the copy into written_.
    const QByteArray b = QProcess::readAllStandardError();
    written_ += b;
    return b;
}

QByteArray ChildProgram::readAllStandardOutput() {
    const QByteArray b = QProcess::readAllStandardOutput();
    written_ += b;
    return b;
}

QByteArray ChildProgram::readAll() {
    const QByteArray b = QProcess::readAll();
    written_ += b;
    return b;
}

bool ChildProgram::waitForPause(const char* point, QByteArray* said) {
    const QByteArray line = QByteArray("paused at ") + point;
    const ProcessChannel channel = readChannel();
    // waitForReadyRead waits on the current read channel, so standard error is selected for the
    // wait and the caller's channel restored after.
    setReadChannel(QProcess::StandardError);
    while (!said->contains(line) && waitForReadyRead(30000)) *said += readAllStandardError();
    setReadChannel(channel);
    return said->contains(line);
}

void ChildProgram::resume() { ::kill(pid_t(processId()), SIGUSR1); }

qint64 endedProcessId() {
    // Runs true to its end and keeps its process number, taken while it ran because processId() is
    // 0 afterwards.
    ChildProgram gone;
    gone.start(QStringLiteral("true"), {});
    if (!gone.waitForStarted(10000)) return 0;
    const qint64 pid = gone.processId();
    return gone.waitForFinished(10000) ? pid : 0;
}

}  // namespace tarsel::test
