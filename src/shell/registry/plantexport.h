#pragma once
// The plant list export ("Plant List.csv"): a title line, then one row per
// listed entry: its plant key, the entry's text after the TAB and the
// plant's notes from the plant list file.
#include <QString>
#include <QStringList>

namespace tarsel::registry {

// The file name offered in the desktop folder.
inline const QString kExportFileName = QStringLiteral("Plant List.csv");

// Writes `target` anew with the list separator `separator` (gSepList). The
// old file is replaced only when the whole file was written. False (and
// `error`) on any failure.
bool writePlantList(const QString& target, const QStringList& entries, const QString& separator,
                    QString* error = nullptr);

}  // namespace tarsel::registry
