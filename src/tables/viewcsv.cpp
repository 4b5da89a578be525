/*
 * Turns viewer lines into CSV text and writes them to a file. Each field is made one line and gets
 * the separator swap and, for texts, the formula guard. Lines are joined with or without a
 * trailing separator. DateFields formats many dates from raw seconds without building QDateTime
 * objects. Writer checks the separators, then writes through a temporary user file that replaces
 * the target only on commit. After its first failure it refuses every later write.
 */
#include "tables/viewcsv.h"

#include "platform/csv.h"
#include "platform/filefaults.h"
#include "shell/context.h"

#include <QFileInfo>
#include <QLocale>

namespace tarsel::viewcsv {
namespace {

// CR LF is replaced first, so that the pair becomes one blank rather than two; "a\r\nb" gives "a
// b".
QString oneLine(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// A list separator inside a field becomes the decimal separator.
QString separatorReplaced(QString t, const Separators& s) {
    // No swap happens when the list separator is empty or equals the decimal one.
    if (!s.list.isEmpty() && s.list != s.decimal) t.replace(s.list, s.decimal);
    return t;
}

// The guard looks at the text as the user gave it (a leading line break
// would otherwise be a blank by now).
QString guardedText(const QString& raw, QString shown) {
    // The raw text is checked too, because oneLine has already turned a leading line break into a
    // blank.
    return csv::looksLikeFormula(raw) || csv::looksLikeFormula(shown) ? QLatin1Char('\'') + shown : shown;
}

}  // namespace

QChar systemDateSeparator() { return csv::systemDateSeparator(); }

QChar systemTimeSeparator() { return csv::systemTimeSeparator(); }

// The list and decimal separators come from the context, and the date and time separators from the
// system.
Separators contextSeparators() {
    Separators s;
    s.list = ctx().gSepList;
    s.decimal = ctx().gSepDec;
    s.date = systemDateSeparator();
    s.time = systemTimeSeparator();
    return s;
}

QString fieldText(const Field& f, const Separators& s) {
    switch (f.kind) {
    case Field::Date: {
        if (!f.date.isValid()) return {};
        const QString d(s.date), t(s.time);
        // The separators are quoted as literals. With "-" and "." the pattern reads yyyy'-'MM'-'dd
        // HH'.'mm'.'ss.
        return f.date.toString(QStringLiteral("yyyy'%1'MM'%1'dd HH'%2'mm'%2'ss").arg(d, t));
    }
    case Field::Number: return numberFieldText(f.text, s);
    case Field::Text: break;
    }
    return guardedText(f.text, separatorReplaced(oneLine(f.text), s));
}

QString numberFieldText(const QString& number, const Separators& s) {
    return separatorReplaced(oneLine(number), s);
}

DateFields::DateFields(const Separators& s)
    : sep_(s), date_(QString(s.date).toStdString()), time_(QString(s.time).toStdString()) {}

void DateFields::append(std::string& out, qint64 seconds) const {
    // Days since 1970-01-01 to the civil date (proleptic Gregorian).
    const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const qint64 secs = seconds - days * 86400;
    const qint64 z = days + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    const qint64 year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    // Outside years 1 to 9999 the four-digit writer below can't be used, so the date goes through
    // QDateTime in UTC and fieldText.
    if (year < 1 || year > 9999) {
        out += fieldText(Field::dateOf(QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC)), sep_).toStdString();
        return;
    }
    auto two = [&out](int v) {
        out += char('0' + v / 10);
        out += char('0' + v % 10);
    };
    // The year is written as two two-digit halves, which is always four digits within 1 to 9999.
    two(int(year / 100));
    two(int(year % 100));
    out += date_;
    two(month);
    out += date_;
    two(day);
    out += ' ';
    two(int(secs / 3600));
    out += time_;
    two(int(secs / 60 % 60));
    out += time_;
    two(int(secs % 60));
}

Line textLine(const QStringList& texts) {
    Line l;
    for (const QString& t : texts) l << Field::textOf(t);
    return l;
}

QString lineText(const Line& line, const Separators& s) {
    QString out;
    // A separator follows every field, the last one too: fields a and b give "a;b;".
    for (const Field& f : line) out += fieldText(f, s) + s.list;
    return out;
}

QString joinedLineText(const Line& line, const Separators& s) {
    QStringList fields;
    for (const Field& f : line) fields << fieldText(f, s);
    return fields.join(s.list);
}

Writer::Writer(const QString& path, const Separators& separators) : path_(path), sep_(separators) {}

Writer::~Writer() = default;

bool Writer::open() {
    // The separator check is given a blank, "/", ":" and the file's own date and time separators.
    const QString dateChars = QStringLiteral(" /:") + sep_.date + sep_.time;
    if (const QString problem = csv::separatorProblem(sep_.list, sep_.decimal, dateChars); !problem.isEmpty()) {
        error_ = problem;
        failed_ = true;
        return false;
    }
    file_ = std::make_unique<userfile::UserFile>(path_);
    if (!file_->begin()) {
        error_ = file_->error();
        failed_ = true;
        return false;
    }
    return true;
}

bool Writer::put(const QString& text) {
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    return writeBytes(bytes.constData(), bytes.size());
}

bool Writer::writeBytes(const char* data, qint64 size) {
    // Once a write has failed, later writes return false without touching the file. A caller may
    // write every line and check only commit.
    if (failed_ || !file_) return false;
    if (!file_->device() || file_->device()->write(data, size) != size) {
        // The writer's own error text comes first. Otherwise the system's text is used under the
        // file's path, or "file not open" when there is no device.
        error_ = !file_->writeError().isEmpty() ? file_->writeError()
                                                : filefault::named(file_->path(), file_->device() ? filefault::systemText(file_->device()->errorString())
                                                                                                 : QStringLiteral("file not open"));
        failed_ = true;
        file_->discard();
        return false;
    }
    return true;
}

bool Writer::writeLine(const Line& line) { return put(lineText(line, sep_)); }

bool Writer::writeJoinedLine(const Line& line) { return put(joinedLineText(line, sep_)); }

bool Writer::writePlainLine(const QString& text) { return put(oneLine(text)); }

bool Writer::writeTextLine(const QString& text) { return put(fieldText(Field::textOf(text), sep_)); }

bool Writer::commit() {
    if (failed_ || !file_) return false;
    if (!file_->commit()) {
        error_ = file_->error();
        failed_ = true;
        return false;
    }
    // After the rename the file is released, so any later write or commit returns false.
    file_.reset();
    return true;
}

bool writeLines(const QString& path, const Separators& separators, const QList<Line>& lines, QString* error) {
    Writer w(path, separators);
    bool ok = w.open();
    for (const Line& l : lines) {
        // Writing stops at the first failure. Commit runs only if every line was written, and the
        // error is copied only when a pointer was given.
        if (!ok) break;
        ok = w.writeLine(l);
    }
    ok = ok && w.commit();
    if (!ok && error) *error = w.error();
    return ok;
}

}  // namespace tarsel::viewcsv
