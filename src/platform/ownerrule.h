#pragma once
// Who a file the program makes belongs to, and its mode (the rule of
// platform/rootowner.h for files): made by root below another user's
// folder, it is that folder's owner's; replacing a file, it keeps that
// file's owner and mode; below a folder its group may write, it gets the
// group's write where the umask lets the group read. These are given to a
// new file's own descriptor only (platform/newfile.h makes it), never to a
// file that was there.
#include <QString>
#include <sys/types.h>

namespace tarsel::rootowner {

// The process's umask, read without changing it.
mode_t currentUmask();

// `mode` (what the umask leaves) with the group's write added below the
// folder `folder` where its group may write and `mode` lets the group read.
mode_t withGroupWrite(mode_t mode, const QString& folder);

// The mode of a new file at `target`: what the umask leaves of 0666, with
// the group's write added where its folder lets the group write and the
// umask lets the group read.
mode_t newFileMode(const QString& target);

// A file made to be put at `target` (open as `fd`: a temporary file renamed
// over it, a copy) by the rule: replacing a regular file with no other
// link there, it takes that file's mode (and, made by root, its owner and
// group); a new one, or one put over anything else, takes
// newFileMode(target) (and, made by root, the owner and group of target's
// folder).
void giveToFolderOwner(int fd, const QString& target);

// The rule for a new file given to the file `target` itself (open as
// `fd`), with `alsoMode` added to its mode.
void giveAsNew(int fd, const QString& target, mode_t alsoMode = 0);

}  // namespace tarsel::rootowner
