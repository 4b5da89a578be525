#pragma once
// The CSV files of the viewers (table, statistics, alarm list, audit trail)
// share one set of field rules, different from the plant list's:
//  - every field, the last one of a line too, is followed by the list
//    separator; lines that are not field lines carry none;
//  - nothing is quoted: a list separator inside a text becomes the decimal
//    separator, a line break (CR, LF or CR LF) becomes a blank;
//  - a text that a spreadsheet could run as a formula gets a leading
//    apostrophe (csv::formulaGuarded);
//  - a number is its number text (with the system's decimal sign, as the
//    view shows it) with a list separator in it turned into the decimal
//    separator, so a figure stays one field whatever the separators;
//  - a plant line is one text under the text rules, without a separator;
//  - the separators pass csv::separatorProblem (with the date and time
//    separators the file's dates carry), or nothing is written;
//  - dates read "yyyy/MM/dd HH:mm:ss" with the user's date and time
//    separators in place of "/" and ":";
//  - lines end with CR LF; the file is UTF-8 without a byte-order mark;
//  - the file goes through the user-file writer: written under a temporary
//    name, renamed over the target only when whole, never over a database.
#include "platform/userfile.h"

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

namespace tarsel::viewcsv {

struct Separators {
    QString list = QStringLiteral(";");    // gSepList
    QString decimal = QStringLiteral(","); // gSepDec
    QChar date = QLatin1Char('/');         // the user's date separator
    QChar time = QLatin1Char(':');         // the user's time separator
};

// The date and time separators of the system's short formats ("/" and ":"
// when a format has none).
QChar systemDateSeparator();
QChar systemTimeSeparator();
// gSepList and gSepDec of the context with the system's date and time
// separators.
Separators contextSeparators();

// One field of a line (without its separator).
struct Field {
    enum Kind { Text, Number, Date };
    Kind kind = Text;
    QString text;    // Text and Number; a null or empty text gives an empty field
    QDateTime date;  // Date; invalid gives an empty field

    static Field textOf(const QString& t) { return {Text, t, {}}; }
    static Field number(const QString& t) { return {Number, t, {}}; }
    static Field dateOf(const QDateTime& d) { return {Date, {}, d}; }
};
using Line = QList<Field>;

// A line of text fields (a header line).
Line textLine(const QStringList& texts);

// The text of one field under the rules above.
QString fieldText(const Field& f, const Separators& s);
// A number field, the one way every view export writes a figure: the number
// text, then the list separator replaced by the decimal separator.
QString numberFieldText(const QString& number, const Separators& s);
// Every field followed by the list separator.
QString lineText(const Line& line, const Separators& s);
// The fields joined by the list separator, none after the last (the
// statistics file's lines).
QString joinedLineText(const Line& line, const Separators& s);

// The date field with its format made once, for files of many lines: a
// date given as seconds since 1970-01-01 00:00:00 of its own clock (no time
// zone), written from its parts as fieldText writes Field::dateOf.
class DateFields {
public:
    explicit DateFields(const Separators& s);
    // Appends the field's UTF-8 bytes.
    void append(std::string& out, qint64 seconds) const;

private:
    Separators sep_;
    std::string date_, time_;  // the separators' UTF-8 bytes
};

// A whole file of field lines; false (and `error`) when it could not be
// written whole, the target then staying as it was.
bool writeLines(const QString& path, const Separators& separators, const QList<Line>& lines,
                QString* error = nullptr);

class Writer {
public:
    Writer(const QString& path, const Separators& separators);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts the temporary file; false (and error()) when the separators
    // fail csv::separatorProblem, the target is a database file or can't be
    // written.
    bool open();
    // A field line.
    bool writeLine(const Line& line);
    // A line whose fields are joined by the separator, none after the last.
    bool writeJoinedLine(const Line& line);
    // A line as it stands (a title line, an empty line): only line breaks
    // are turned into blanks.
    bool writePlainLine(const QString& text);
    // Whole lines (each ending with CR LF) that the caller made under the
    // rules above, as UTF-8; a file of many lines passes them in large blocks.
    bool writeBytes(const char* data, qint64 size);
    // A line of one text field without a separator after it (a plant
    // line): the list separator replaced and a formula guarded.
    bool writeTextLine(const QString& text);
    // Renames the file over the target; true only when every line was
    // written. Otherwise the target stays as it was.
    bool commit();
    QString error() const { return error_; }

private:
    bool put(const QString& text);
    QString path_;
    Separators sep_;
    std::unique_ptr<userfile::UserFile> file_;
    QString error_;
    bool failed_ = false;
};

}  // namespace tarsel::viewcsv
