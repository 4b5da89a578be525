#pragma once
// Who holds a lock on a file, as the system lists it (/proc/locks): for a
// file this user can't open (another user's lock file), where taking the
// lock to see is impossible. A process that has ended holds nothing: the
// system drops its locks with it.
#include <QString>
#include <optional>

namespace tarsel::proclocks {

// The process that holds a lock on the file at `path`, never followed
// where it is a link (the line of a held, not a waiting, lock whose inode
// is the file's, on its device where one matches): 0 when none is listed,
// nullopt when the file or the list can't be looked at.
std::optional<qint64> holder(const QString& path);

}  // namespace tarsel::proclocks
