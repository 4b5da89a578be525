#pragma once
// Another process that holds a folder's system lock (flock, shared or
// exclusive) until it is let go: a reader of another program, or another
// program that locked a plant folder.
#include <QString>
#include <sys/types.h>

namespace tarsel::test {

class OtherFolderLock {
public:
    // `op` is LOCK_SH or LOCK_EX; returns once the other process holds it.
    OtherFolderLock(const QString& folder, int op);
    ~OtherFolderLock() { letGo(); }
    OtherFolderLock(const OtherFolderLock&) = delete;
    OtherFolderLock& operator=(const OtherFolderLock&) = delete;
    void letGo();

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

// Whether a writer of another process (or of this one) holds the turn of
// `folder`: a flush waits for its reads or writes.
bool turnHeld(const QString& folder);

}  // namespace tarsel::test
