#pragma once
// The one rule for every folder and file the program makes, in every
// program and window (the start-up's folders, plant folders and their
// databases, settings files and their save locks, the acquisition lock,
// block images, the logs, view profiles, exports):
//  - made by root (the program started with sudo, an administrator's
//    command) below another user's folder, it takes the owner and group of
//    the nearest folder above it that was there, and a file that replaces
//    another keeps that file's owner and group, so the user's own next run
//    can write, replace and delete it; root's own folders give nothing away;
//  - below a folder its group may write (a data root its users share), it
//    gets the group's write too, whoever makes it, where the umask lets the
//    group read; otherwise it gets the mode the umask gives. A file that
//    replaces another keeps that file's mode.
// Nothing that makes a folder or a file under the application folder or a
// data root goes around it: a folder is made here, a file by the one maker
// (platform/newfile.h), which gives it its owner and mode (ownerrule.h).
#include "platform/ownerrule.h"

#include <QString>
#include <sys/types.h>

namespace tarsel::rootowner {

// Makes `folder` and the missing folders above it (as QDir::mkpath), each
// by the rule. False when the folder is not there afterwards.
bool makePath(const QString& folder);
// Makes the one folder `folder` when missing (the folder above it must be
// there). False when it is not there afterwards.
bool makeFolder(const QString& folder);
// Makes a new folder of this run's own from `pattern` (a path whose name
// ends in "XXXXXX", as mkdtemp takes it): made exclusively, never through
// a link, mode 0700; made by root below another user's folder, it is that
// user's, so a leftover of a killed run is hers to remove. Its path, or ""
// with errno set.
QByteArray makePrivateFolder(const QString& pattern);

// Opens the file at `path` with `flags` (O_RDWR, O_WRONLY | O_APPEND ...;
// O_NONBLOCK and O_CLOEXEC are kept), making it when it is missing (with
// O_EXCL only making it: -1 and EEXIST when it is there). A file made so
// is made by the one maker with its owner and its mode (with `alsoMode`
// added) and then linked to its name, never over a file there, so no other
// user ever finds it closed to them; its descriptor may also read. A file
// that is there is opened as it stands, never through a link: the caller
// checks what it opened. -1 with errno set as by open() when it can't be
// opened or made. Neither is done through a link on the way that the link
// rule refuses (linkrule.h): then `refused`, if given, says it in the
// user's language, naming the link (errno is EACCES).
int openOrCreate(const QString& path, int flags, mode_t alsoMode = 0, QString* refused = nullptr);

// Whether the open file `fd` at `path` has other hard links than its name
// (it is some other file too). openOrCreate links a new file to its name
// from a private one that goes right after: a file met in that moment, or
// beside a private file its killed maker left, has no other link.
bool otherLinks(int fd, const QString& path);

}  // namespace tarsel::rootowner
