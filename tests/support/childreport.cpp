#include "support/childreport.h"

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

ChildProgram::ChildProgram(QObject* parent) : QProcess(parent) {}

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
