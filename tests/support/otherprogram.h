#pragma once
// Another program of ours in a test: a forked child that runs `body` (this
// program's own code, as another program would run it), without its
// parent's plant folder holds. The two sides speak in single characters.
#include <QString>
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

    // The child's side: becomes the user `uid` of the group `gid` (no other
    // groups). The test's own report folder (log_path of ASAN_OPTIONS) is
    // root's, so the child's AddressSanitizer report goes to a folder of
    // that user's, whose file is reportFile(); once the child has ended, a
    // report there fails the test and is copied beside the test's own, as
    // "<log_path>.<process>", where scripts/sanitize.sh looks. False when
    // the user could not be taken.
    bool becomeUser(uid_t uid, gid_t gid);
    // The child's side, after becomeUser: where its report goes; "" without
    // a log_path.
    QString reportFile() const;

private:
    pid_t pid_ = -1;
    int link_ = -1;
};

}  // namespace tarsel::test
