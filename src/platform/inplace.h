#pragma once
// The check of a file the program changes where it stands (a lock file, a
// log, the note of a lock's holder) or holds locks on: what was opened, by
// its descriptor, before the first byte is written or a lock is taken, so
// no name someone else put there (a link, a file of another user) is ever
// written through:
//  - a regular file;
//  - no other hard link (another name of some other file, a plant's
//    database, a file of root's);
//  - owned as expected: this user's; run as root, also root's or the
//    owner's of its folder (whom the one rule, rootowner.h, gives what root
//    makes there); in a folder its group may write (a data root its users
//    share), also a file of that group (another member's).
// A file that fails is left as it is; the caller refuses naming it, or
// removes the name and makes its own file anew.
#include <QString>
#include <sys/types.h>

namespace tarsel::inplace {

// Why the file open as `fd`, opened at `path`, may not be changed in place,
// in the user's language (filefault.h: "a file with other hard links ...",
// "it belongs to bob ..."); "" when it may.
QString fault(int fd, const QString& path);

// The same without the owner: for a file opened only to read or to hold a
// lock as it stands (another user's lock file this user may only read),
// which nothing written changes.
QString shapeFault(int fd, const QString& path);

// Whether the name `path` (never followed) is still the file open as `fd`:
// before a holder removes its file's name, or once a lock is had on a file
// another process may have removed meanwhile.
bool stillAt(int fd, const QString& path);

}  // namespace tarsel::inplace
