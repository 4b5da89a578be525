#include "support/childreport.h"

#include <QFile>
#include <csignal>
#include <gtest/gtest.h>

namespace tarsel::test {

void failOnSanitizerReport(const QString& program, const QByteArray& written) {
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

// The report AddressSanitizer wrote for the process `pid` to the file of
// the log_path its options `environment` gave it; "" when none.
QByteArray addressReport(const QProcessEnvironment& environment, qint64 pid) {
    if (pid <= 0) return {};
    for (const QString& option : environment.value(QStringLiteral("ASAN_OPTIONS")).split(QLatin1Char(':'))) {
        if (!option.startsWith(QLatin1String("log_path="))) continue;
        QFile report(option.mid(9) + QLatin1Char('.') + QString::number(pid));
        return report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray();
    }
    return {};
}

}  // namespace

ChildProgram::ChildProgram(QObject* parent) : QProcess(parent) {
    connect(this, &QProcess::started, this, [this] { pid_ = processId(); }, Qt::DirectConnection);
}

ChildProgram::~ChildProgram() {
    if (state() != QProcess::NotRunning) {
        kill();
        waitForFinished(5000);
    }
    const ProcessChannelMode mode = processChannelMode();
    if (mode == ForwardedChannels || mode == ForwardedErrorChannel)
        ADD_FAILURE() << "the standard error of the child program " << program().toStdString()
                      << " was forwarded: no sanitizer report of it is seen";
    readAllStandardOutput();
    readAllStandardError();
    const QProcessEnvironment environment =
        processEnvironment().isEmpty() ? QProcessEnvironment::systemEnvironment() : processEnvironment();
    written_ += addressReport(environment, pid_);
    failOnSanitizerReport(program(), written_);
}

QByteArray ChildProgram::readAllStandardError() {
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
    setReadChannel(QProcess::StandardError);
    while (!said->contains(line) && waitForReadyRead(30000)) *said += readAllStandardError();
    setReadChannel(channel);
    return said->contains(line);
}

void ChildProgram::resume() { ::kill(pid_t(processId()), SIGUSR1); }

qint64 endedProcessId() {
    ChildProgram gone;
    gone.start(QStringLiteral("true"), {});
    if (!gone.waitForStarted(10000)) return 0;
    const qint64 pid = gone.processId();
    return gone.waitForFinished(10000) ? pid : 0;
}

}  // namespace tarsel::test
