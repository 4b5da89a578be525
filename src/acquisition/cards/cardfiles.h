#pragma once
// Files of a data card: listings sorted by name and matched without regard
// to case, and text files read as Windows-1252 (the recorders' code page:
// "°" is the byte 0xB0).
#include <QString>
#include <QStringList>
#include <optional>

namespace tarsel::cards {

// The lines of a card text file. A line ends at CR LF, LF or CR; a final
// line break adds no empty line. nullopt when the file can't be read.
std::optional<QStringList> readCardLines(const QString& path);
// The first line only (reads no further than needed); nullopt when the
// file can't be read, "" for an empty file.
std::optional<QString> readFirstCardLine(const QString& path);

// Names of the files (not folders) of `dir` matching `pattern` ("*_?.txt",
// "*.REC"), without regard to case, sorted by name.
QStringList cardFiles(const QString& dir, const QString& pattern);
// Names of every entry of `dir` (files and folders), sorted by name.
QStringList cardEntries(const QString& dir);
// The entry `name` of `dir`: the exact name when it exists, else the first
// name (sorted) equal to it without regard to case; "" when none. The name
// is one component taken as it stands (no separator is interpreted).
QString findEntry(const QString& dir, const QString& name);
// dir + "/" + name, without touching the name.
QString childPath(const QString& dir, const QString& name);

// Lets the window's queued events run (the imports stay responsive).
void letEventsRun();

}  // namespace tarsel::cards
