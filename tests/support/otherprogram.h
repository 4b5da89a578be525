#pragma once
// Another program of ours in a test: a forked child that runs `body` (this
// program's own code, as another program would run it), without its
// parent's plant folder holds. The two sides speak in single characters.
#include <functional>
#include <sys/types.h>

namespace tarsel::test {

class OtherProgram {
public:
    explicit OtherProgram(const std::function<void(OtherProgram&)>& body);
    // Waits for the child's end.
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    // Either side: sends one character (to a side that has ended: nothing,
    // and the caller goes on); waits for the other side's next one (0 when
    // none came within `withinMs` or the other side ended).
    void say(char c);
    char hear(int withinMs = 30000);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int link_ = -1;
};

}  // namespace tarsel::test
