#pragma once
// Who a saved settings file belongs to, and how it is put in place
// (platform/ini.h): replaced whole by a new file of the one maker
// (platform/newfile.h), or, by a user who can't give the new file both its
// owner and its group, written over in place under the save's lock.
#include <QByteArray>
#include <QString>

namespace tarsel::ini::detail {

// Puts `bytes` in place of `target` (the end of the file's links) through
// a new file in its folder, synced before it is put in place, so a crash
// or a full disk leaves the old file or the new one. The new file keeps the
// old one's owner, group and mode; another user's file that can't be given
// back to its owner is written in place instead, once the whole text has
// been written beside it, and only while it is a regular file with no
// other link, of the owner it had. "" when it is in place, else why not:
// "<file>: <reason>".
QString replaceWhole(const QString& file, const QString& target, const QByteArray& bytes);

}  // namespace tarsel::ini::detail
