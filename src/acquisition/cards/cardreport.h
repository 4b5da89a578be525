#pragma once
// The reports of the card imports: each kind is given once per file, so a
// card with many bad lines gives one box, not one per line.
#include <QString>

namespace tarsel::cards {

// A storage failure (style 16): DOWNLOAD/317 and the reason.
void reportStoreError(const QString& reason, const QString& title);
// `count` lines or cells of `file` that could not be read and were skipped
// (DOWNLOAD/310); nothing when count is 0.
void reportSkippedLines(int count, const QString& file, const QString& title);
// Another acquisition run holds the lock (DOWNLOAD/311).
void reportBusy(const QString& title);

}  // namespace tarsel::cards
