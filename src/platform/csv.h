#pragma once
// CSV writing for every export of the program. One writer, one set of
// rules:
//  - a field holding the separator, a double quote, CR or LF is enclosed in
//    double quotes, quotes inside doubled;
//  - a text cell that a spreadsheet could run as a formula gets a leading
//    apostrophe (formulaGuarded below); number cells are written as they
//    are given;
//  - rows end with CR LF; the file is UTF-8 with a byte-order mark, which
//    spreadsheets need to take it as UTF-8.
// The file goes through the user-file writer (platform/userfile.h): never
// over a database, replaced whole or not at all.
#include "platform/userfile.h"

#include <QList>
#include <QString>
#include <memory>

namespace tarsel::csv {

struct Cell {
    enum Kind { Text, Number };
    QString value;
    Kind kind = Text;

    Cell() = default;
    Cell(const QString& v, Kind k = Text) : value(v), kind(k) {}
    Cell(const char* v) : value(QString::fromUtf8(v)) {}
    static Cell number(const QString& v) { return Cell(v, Number); }
};
using Row = QList<Cell>;

// The one rule of every export against spreadsheet formulas: a text that
// starts with '=', '+', '-', '@', a tab, a carriage return or a double quote
// gets a leading apostrophe, unless the whole text is a plain number
// ("-5.2", "+3", "1,5", "1e-3") or a rule of dashes ("--").
bool looksLikeFormula(const QString& text);
QString formulaGuarded(const QString& text);

// Whether `c` can part the fields of a CSV file: every character but the
// double quote, CR, LF and NUL, which no CSV reader could tell from the
// quoting and the line ends.
bool isSeparatorChar(QChar c);
// What keeps a list and decimal separator pair from being used.
enum class SeparatorFault {
    None,
    NotOneChar,  // the list or the decimal separator is not one character passing isSeparatorChar
    Equal,       // the two are the same: every number would split
    InNumbers,   // the list separator is a character of a number text (digit, sign, exponent)
    InDates,     // the list separator is a character of an exported date (blank, date or time separator)
    DecimalInNumbers,  // the decimal separator is a digit, a sign or the exponent letter
};

// The date and time separators of the system's short formats ("/" and ":"
// when a format has none): the ones the exported dates carry.
QChar systemDateSeparator();
QChar systemTimeSeparator();
// The characters an exported date holds besides its digits: the blank, "/"
// and ":" and the system's date and time separators.
QString dateCharacters();

// The one check of the list and decimal separators, wherever they are set
// (config.ini, the control panel, a command's options) and before a view
// export writes with them: each exactly one character that passes
// isSeparatorChar, the two different (equal ones would split every number
// of an export), and a list separator that occurs in no number text and no
// date of an export: the exports quote nothing and turn a list separator
// inside a figure into the decimal separator, so such a separator would
// change the values written (-5.25 as .5.25) or split every date. The
// decimal separator, which takes the list separator's place inside a figure,
// is no digit, sign or exponent letter either.
// `dateChars` are the characters of the dates besides the digits; the
// blank, "/" and ":" count in any case.
SeparatorFault separatorFault(const QString& list, const QString& decimal,
                              const QString& dateChars = dateCharacters());
// The same check as a text for logs and the command line: empty when the
// pair can be used, else what is wrong.
QString separatorProblem(const QString& list, const QString& decimal,
                         const QString& dateChars = dateCharacters());

// The separator actually used: `separator`'s first character, or "," when
// it is empty or fails isSeparatorChar.
QChar usableSeparator(const QString& separator);

// One field as it goes into the file.
QString field(const Cell& cell, QChar separator);
// One line (without the line end).
QString line(const Row& row, QChar separator);

class Writer {
public:
    // `separator` is the list separator (gSepList).
    Writer(const QString& path, const QString& separator);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Starts the file; false (and error()) when it can't be created.
    bool open();
    // Adds one row; false once anything has failed.
    bool writeRow(const Row& row);
    // Puts the file in place. True only when every row was written and the
    // file replaced the old one; otherwise the old file stays as it was.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();

    QString error() const { return error_; }
    QChar separator() const { return sep_; }

private:
    bool put(const QByteArray& bytes);

    std::unique_ptr<userfile::UserFile> file_;
    QChar sep_;
    QString error_;
    bool failed_ = false;
};

}  // namespace tarsel::csv
