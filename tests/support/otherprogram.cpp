#include "support/otherprogram.h"

#include "platform/folderlock.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarsel::test {

OtherProgram::OtherProgram(const std::function<void(OtherProgram&)>& body) {
    int up[2], down[2];
    EXPECT_EQ(::pipe(up), 0);
    EXPECT_EQ(::pipe(down), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(up[0]);
        ::close(down[1]);
        out_ = up[1];
        in_ = down[0];
        folderlock::forgetInheritedHolds();
        body(*this);
        ::_exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    in_ = up[0];
    out_ = down[1];
}

OtherProgram::~OtherProgram() {
    ::close(out_);
    ::close(in_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
}

void OtherProgram::say(char c) { (void)!::write(out_, &c, 1); }

char OtherProgram::hear(int withinMs) {
    pollfd p{in_, POLLIN, 0};
    if (::poll(&p, 1, withinMs) != 1) return 0;
    char c = 0;
    return ::read(in_, &c, 1) == 1 ? c : 0;
}

}  // namespace tarsel::test
