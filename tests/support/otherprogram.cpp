#include "support/otherprogram.h"

#include "platform/folderlock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarsel::test {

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
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void OtherProgram::say(char c) { (void)!::send(link_, &c, 1, MSG_NOSIGNAL); }

char OtherProgram::hear(int withinMs) {
    pollfd p{link_, POLLIN, 0};
    if (::poll(&p, 1, withinMs) != 1) return 0;
    char c = 0;
    return ::read(link_, &c, 1) == 1 ? c : 0;
}

}  // namespace tarsel::test
