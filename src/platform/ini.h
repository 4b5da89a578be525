#pragma once
// INI files with the private-profile semantics the program was designed for:
// sections and keys match without regard to case, the first match wins, the
// value is the text after "=" trimmed with one pair of enclosing quotes
// removed; writes change one key in place and leave every other line alone.
//
// Parsed files are cached by path and modification stamp. Writes are atomic
// (temporary file + rename) under a lock file, and return whether they
// succeeded.
#include <QString>
#include <QStringList>

namespace tarsel::ini {

// The value, or "" when the file, section or key is missing. Never cut.
QString read(const QString& file, const QString& section, const QString& key);
// Whether the key exists (an empty value counts).
bool hasKey(const QString& file, const QString& section, const QString& key);
// Section names in file order; keys of one section in file order.
QStringList sections(const QString& file);
QStringList keys(const QString& file, const QString& section);

// Sets one key; creates the file and the section when missing. Refuses
// (returns false) names holding "[", "]", "=", CR, LF or NUL and values
// holding CR or LF (store several lines with the "/CRLF/" marker).
bool write(const QString& file, const QString& section, const QString& key, const QString& value);
// Removes one key / a whole section. True when the file is as asked
// afterwards (also when there was nothing to remove).
bool removeKey(const QString& file, const QString& section, const QString& key);
bool removeSection(const QString& file, const QString& section);

bool validName(const QString& name);

// Multi-line values are stored on one line with this marker.
inline const QString kLineBreakMarker = QStringLiteral("/CRLF/");
QString encodeLines(const QString& text);   // CR LF, LF or CR -> "/CRLF/"
QString decodeLines(const QString& stored); // "/CRLF/" -> "\r\n"

// Drops every cached parse (tests).
void clearCache();

}  // namespace tarsel::ini
