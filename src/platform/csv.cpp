/*
 * Writes CSV exports and checks the separators they use. Cells become fields through
 * formulaGuarded and quoting, fields join into lines, and Writer streams those lines as UTF-8 into
 * a user file after a byte-order mark. Writer keeps its first error and a failed flag: after any
 * failure every write refuses, and commit discards the file instead of putting it in place. open
 * must succeed before rows can be written.
 */
#include "platform/csv.h"
#include "platform/filefaults.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace tarsel::csv {

bool looksLikeFormula(const QString& text) {
    if (text.isEmpty()) return false;
    switch (text.at(0).unicode()) {
    // Only these leading characters can start a formula; a text starting with anything else is
    // returned unguarded.
    case '=': case '+': case '-': case '@': case '\t': case '\r': case '"': break;
    default: return false;
    }
    // A rule of dashes ("-", "--", a placeholder) is no formula.
    if (std::all_of(text.begin(), text.end(), [](QChar c) { return c == QLatin1Char('-'); })) return false;
    // A plain number passes: "-5.2", "1,5" and "1e-3" match, while "-A1" and "=1" don't, so those
    // two get the apostrophe.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?([0-9]+([.,][0-9]*)?|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    return !number.match(text).hasMatch();
}

QString formulaGuarded(const QString& text) {
    return looksLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

bool isSeparatorChar(QChar c) {
    // NUL is refused so that an empty or default QChar never becomes a separator.
    return c != QLatin1Char('"') && c != QLatin1Char('\r') && c != QLatin1Char('\n') && !c.isNull();
}

namespace {
// A separator as a message shows it: line ends and NUL by name.
QString shownSeparator(QString s) {
    s.replace(QLatin1Char('\r'), QLatin1String("<CR>"));
    s.replace(QLatin1Char('\n'), QLatin1String("<LF>"));
    s.replace(QChar(), QLatin1String("<NUL>"));
    return QLatin1Char('"') + s + QLatin1Char('"');
}
}  // namespace

namespace {
// The first character of a format that is no pattern letter, quote or blank.
QChar separatorOf(const QString& format, QChar fallback) {
    // E.g. "dd.MM.yyyy" gives '.' and "HH:mm" gives ':'; a format of only letters, digits, quotes
    // and blanks gives the fallback.
    for (const QChar c : format)
        if (!c.isLetterOrNumber() && c != QLatin1Char('\'') && !c.isSpace()) return c;
    return fallback;
}

// A character of a number text as the exports write it: digits, the signs,
// the exponent letter ("1E-05").
bool inNumbers(QChar c) {
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E') ||
           c == QLatin1Char('e');
}
}  // namespace

QChar systemDateSeparator() {
    return separatorOf(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar systemTimeSeparator() {
    return separatorOf(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QString dateCharacters() {
    return QStringLiteral(" /:") + systemDateSeparator() + systemTimeSeparator();
}

// The checks run in a fixed order and the first failing one wins: list "1" with decimal "1"
// reports Equal, not InNumbers.
SeparatorFault separatorFault(const QString& list, const QString& decimal, const QString& dateChars) {
    const auto oneUsable = [](const QString& s) { return s.size() == 1 && isSeparatorChar(s.at(0)); };
    if (!oneUsable(list) || !oneUsable(decimal)) return SeparatorFault::NotOneChar;
    if (list == decimal) return SeparatorFault::Equal;
    if (inNumbers(decimal.at(0))) return SeparatorFault::DecimalInNumbers;
    const QChar c = list.at(0);
    if (inNumbers(c)) return SeparatorFault::InNumbers;
    // The blank, "/" and ":" of the date pattern hold whatever the locale's.
    if (QStringLiteral(" /:").contains(c) || dateChars.contains(c)) return SeparatorFault::InDates;
    return SeparatorFault::None;
}

QString separatorProblem(const QString& list, const QString& decimal, const QString& dateChars) {
    const QString rule = QStringLiteral("must be one character other than a double quote, CR or LF");
    switch (separatorFault(list, decimal, dateChars)) {
    case SeparatorFault::None: return {};
    case SeparatorFault::NotOneChar:
        // NotOneChar doesn't say which separator failed, so the list separator is tested again
        // here and named first when both fail.
        if (list.size() != 1 || !isSeparatorChar(list.at(0)))
            return QStringLiteral("the list separator %1 %2").arg(shownSeparator(list), rule);
        return QStringLiteral("the decimal separator %1 %2").arg(shownSeparator(decimal), rule);
    case SeparatorFault::Equal:
        return QStringLiteral("the list separator %1 equals the decimal separator").arg(shownSeparator(list));
    case SeparatorFault::InNumbers:
        return QStringLiteral("the list separator %1 is a character of the exported numbers "
                              "(a digit, a sign or the exponent) and would change them")
            .arg(shownSeparator(list));
    case SeparatorFault::DecimalInNumbers:
        return QStringLiteral("the decimal separator %1 is a digit, a sign or the exponent letter, and a figure "
                              "written with it could not be read back")
            .arg(shownSeparator(decimal));
    case SeparatorFault::InDates:
        return QStringLiteral("the list separator %1 is a character of the exported dates "
                              "(a blank, \"/\", \":\" or the system's date and time separators) and would split them")
            .arg(shownSeparator(list));
    }
    // Reached only for a value outside the cases above, so every path returns a text.
    return {};
}

QChar usableSeparator(const QString& separator) {
    // E.g. ";;" gives ';', while "" and "\"" give ','.
    if (separator.isEmpty() || !isSeparatorChar(separator.at(0))) return QLatin1Char(',');
    return separator.at(0);
}

QString field(const Cell& cell, QChar separator) {
    QString v = cell.value;
    // Only text cells are guarded; a number cell such as "-5" is written as given, so callers
    // choose the kind.
    if (cell.kind == Cell::Text) v = formulaGuarded(v);
    const bool quote = v.contains(separator) || v.contains(QLatin1Char('"')) ||
                       v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'));
    if (!quote) return v;
    // E.g. a"b becomes "a""b", and 1,5 with separator ',' becomes "1,5", whatever the cell's kind.
    v.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + v + QLatin1Char('"');
}

QString line(const Row& row, QChar separator) {
    QString out;
    for (qsizetype i = 0; i < row.size(); ++i) {
        if (i > 0) out += separator;
        out += field(row[i], separator);
    }
    return out;
}

Writer::Writer(const QString& path, const QString& separator)
    : file_(std::make_unique<userfile::UserFile>(path)), sep_(usableSeparator(separator)) {}

Writer::~Writer() = default;

bool Writer::open() {
    // The error comes from the user file, and the failed flag stops every later write.
    if (!file_->begin()) {
        error_ = file_->error();
        failed_ = true;
        return false;
    }
    // The byte-order mark goes in first; if it can't be written, the open counts as failed.
    return put(QByteArrayLiteral("\xEF\xBB\xBF"));
}

bool Writer::put(const QByteArray& bytes) {
    // error_ keeps the first failure, since nothing is written once failed_ is set.
    if (failed_) return false;
    if (!file_->device() || file_->device()->write(bytes) != bytes.size()) {
        // The user file's own write error comes first; otherwise the device's error is named with
        // the path, or "file not open" when there is no device.
        error_ = !file_->writeError().isEmpty() ? file_->writeError()
                                                : filefault::named(file_->path(), file_->device() ? filefault::systemText(file_->device()->errorString())
                                                                                                 : QStringLiteral("file not open"));
        failed_ = true;
        return false;
    }
    return true;
}

bool Writer::writeRow(const Row& row) {
    // Each row is converted with its CR LF and handed over in a single write.
    return put((line(row, sep_) + QStringLiteral("\r\n")).toUtf8());
}

bool Writer::commit() {
    // A failed or never-opened writer drops its file rather than put a partial export in place.
    if (failed_ || !file_->device()) {
        cancel();
        return false;
    }
    if (!file_->commit()) {
        error_ = file_->error();
        failed_ = true;
        return false;
    }
    return true;
}

void Writer::cancel() { file_->discard(); }

}  // namespace tarsel::csv
