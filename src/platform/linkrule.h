#pragma once
// Which symbolic links a write may go through. A link is another user's
// word about where a file is: run as root, or for a link that is not this
// user's own, a write follows a link only where the link belongs to the
// owner of what it leads to (for an end that is missing, of the folder it
// would be made in), so no user's link ever leads a write onto a file that
// isn't hers. A user's own link onto her own file keeps working, and so
// does a link of root's (only root can have made it). Every link on the
// way counts: the folders of the path and the file's own name.
#include <QString>

namespace tarsel::linkrule {

// Why a write of `path` must not go through the links on its way: the
// reason, naming the link and its owner, in the user's language; "" when
// it may (also for a path with no link, a missing folder or a loop of
// links, which the write itself meets).
QString refusal(const QString& path);

}  // namespace tarsel::linkrule
