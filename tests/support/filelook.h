#pragma once
// What stands at a name, looked at without following a link: for the tests
// of what the program's writers leave at a name and what they leave alone.
#include <QString>
#include <sys/types.h>

namespace tarsel::test {

struct FileLook {
    bool there = false, regular = false, link = false;
    nlink_t links = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;  // the permission bits
    ino_t ino = 0;
};

FileLook lookAt(const QString& path);

}  // namespace tarsel::test
