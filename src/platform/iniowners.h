#pragma once
// Who a saved settings file belongs to, and how it is put in place
// (platform/ini.h): replaced whole through a temporary file beside it, or,
// by a user who can't give the new file both its owner and its group,
// written over in place under the save's lock.
#include <QByteArray>
#include <QString>

namespace tarsel::ini::detail {

// Puts `bytes` in place of `target` (the end of the file's links) through
// a temporary file beside it, synced before the rename, so a crash or a
// full disk leaves the old file or the new one. A temporary file a killed
// writer left beside the same file is removed first. The new file keeps
// the old one's owner, group and mode; another user's file that can't be
// given back to its owner is written in place instead, once the whole
// text has been written beside it. "" when it is in place, else why not:
// "<file>: <reason>".
QString replaceWhole(const QString& file, const QString& target, const QByteArray& bytes);

}  // namespace tarsel::ini::detail
