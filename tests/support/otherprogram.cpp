#include "support/otherprogram.h"

#include "platform/folderlock.h"
#include "support/childreport.h"

#include <QDir>
#include <QFile>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Present only in a build with a sanitizer.
extern "C" void __sanitizer_set_report_path(const char* path) __attribute__((weak));

namespace tarsel::test {
namespace {

// The report folder of the child `child` of the test program `parent` run
// as another user; both sides know it.
QString reportFolderOf(pid_t parent, pid_t child) {
    return reachableTemp() + QStringLiteral("/tarsel-report-%1-%2").arg(parent).arg(child);
}

}  // namespace

OtherProgram::OtherProgram(const std::function<void(OtherProgram&)>& body) {
    // One connected pair of sockets: a side that says something to another
    // that has gone is told so (no SIGPIPE ends the test program).
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ends[0]);
        link_ = ends[1];
        folderlock::forgetInheritedHolds();
        body(*this);
        ::_exit(0);
    }
    ::close(ends[1]);
    link_ = ends[0];
}

OtherProgram::~OtherProgram() {
    ::close(link_);
    if (pid_ <= 0) return;
    ::waitpid(pid_, nullptr, 0);
    // The report of a child that became another user.
    QDir folder(reportFolderOf(::getpid(), pid_));
    if (!folder.exists()) return;
    QFile file(folder.filePath(QStringLiteral("asan.%1").arg(pid_)));
    const QByteArray report = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    if (!report.isEmpty() && !testsLogPath().isEmpty()) {
        QFile copy(testsLogPath() + QStringLiteral(".%1").arg(pid_));
        if (!copy.open(QIODevice::WriteOnly) || copy.write(report) != report.size())
            ADD_FAILURE() << "the sanitizer report of a forked child could not be copied to "
                          << copy.fileName().toStdString();
    }
    failOnSanitizerReport(QStringLiteral("(a forked child run as another user)"), report);
    folder.removeRecursively();
}

bool OtherProgram::becomeUser(uid_t uid, gid_t gid) {
    if (!testsLogPath().isEmpty()) {
        const QByteArray folder = QFile::encodeName(reportFolderOf(::getppid(), ::getpid()));
        if (::mkdir(folder.constData(), 0700) != 0 || ::chown(folder.constData(), uid, gid) != 0) return false;
        // Kept for the sanitizer, which reads it when it reports.
        static QByteArray prefix;
        prefix = folder + "/asan";
        if (__sanitizer_set_report_path) __sanitizer_set_report_path(prefix.constData());
    }
    return ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0;
}

QString OtherProgram::reportFile() const {
    if (testsLogPath().isEmpty()) return {};
    return reportFolderOf(::getppid(), ::getpid()) + QStringLiteral("/asan.%1").arg(::getpid());
}

void OtherProgram::say(char c) { (void)!::send(link_, &c, 1, MSG_NOSIGNAL); }

char OtherProgram::hear(int withinMs) {
    pollfd p{link_, POLLIN, 0};
    if (::poll(&p, 1, withinMs) != 1) return 0;
    char c = 0;
    return ::read(link_, &c, 1) == 1 ? c : 0;
}

}  // namespace tarsel::test
