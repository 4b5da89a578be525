#pragma once
// The reading side of the settings files (platform/ini.h): a file's text,
// read only when it is a regular file, parsed into its sections and keys
// and cached by path and modification stamp. The writer reads a file
// again through it under the save's lock.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tarsel::ini::detail {

struct Section {
    QString name;
    QStringList keyOrder;                  // first spelling of each key, in file order
    QHash<QString, QString> values;        // lower-case key -> value (first wins)
};

struct Parsed {
    QDateTime stamp;
    qint64 size = -1;
    bool exists = false;
    QString problem;                       // why the file could not be read
    bool transient = false;                // a system error: read again next time
    QList<Section> sections;               // first occurrence of each name only
    QHash<QString, int> index;             // lower-case name -> position in sections
};


QStringList splitLines(const QString& text);
// "[name]" -> name; a null string when the line is not a section header.
QString sectionOf(const QString& line);
// Splits "key = value" into its trimmed key and value; false for comments
// and lines without "=".
bool keyValueOf(const QString& line, QString* key, QString* value);
// "<file>: <reason>", the file by its whole path (filefault::named gives
// only its name).
QString withPath(const QString& file, const QString& reason);
// Why `file` reads as missing when it is a link whose end is missing (a
// share not mounted), naming the link's end; "" when it is no such link.
QString missingLinkEnd(const QString& file);
// The text of `file`: "" for a missing file, and "" with `problem` set
// when anything else keeps it from being read whole (`transient`: a
// system error, worth reading again next time).
QString readFileText(const QString& file, bool* exists, QString* problem, bool* transient = nullptr);
// The sections and keys of a file's text.
void parseText(const QString& text, Parsed* p);
// Drops the cached reading of `file` (after a save of it).
void forget(const QString& file);

}  // namespace tarsel::ini::detail
