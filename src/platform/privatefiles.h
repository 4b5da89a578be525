#pragma once
// The private files a writer makes beside a target before it puts them in
// place under the target's name (a user's file written whole, a file made
// with its owner and mode before it appears): their names, and the removal
// of those that a killed run left behind. Every writer of such a file
// names it here, so the next write of the same target finds what a killed
// one left, whichever writer it was.
#include <QString>

namespace tarsel::privatefiles {

// The private file a write of `target` uses (a pattern for QTemporaryFile
// and mkostemp, "XXXXXX" standing for the random part): hidden, beside the
// target, naming this process, its name at most 255 bytes.
QString tempPattern(const QString& target);

// Removes the private files beside `target` that a writer of it left when
// its process was killed (their process is gone). Returns how many.
int removeLeftovers(const QString& target);

}  // namespace tarsel::privatefiles
