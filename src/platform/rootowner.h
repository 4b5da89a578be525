#pragma once
// What a command run as root (started with sudo, an administrator's job)
// makes under a user's folders stays that user's: every folder and file it
// makes takes the owner and group of the nearest folder above it that
// existed, so the user's own next run can write, replace and delete it.
// Nothing changes for other users, nor for files under root's own folders.
#include <QString>

namespace tarsel::rootowner {

// Makes `folder` and the missing folders above it (as QDir::mkpath). Made
// by root, each folder made takes the owner and group of the nearest folder
// that was there. False when the folder is not there afterwards.
bool makePath(const QString& folder);

// A new file that root made (open as `fd`, to be put at `target`) takes
// the owner and group of target's folder.
void giveToFolderOwner(int fd, const QString& target);

// The same for the file or folder at `path` itself (a link is not
// followed).
void giveToFolderOwner(const QString& path);

}  // namespace tarsel::rootowner
