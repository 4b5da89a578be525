#include "tables/viewcsv.h"

#include "shell/context.h"

#include <QFileInfo>
#include <QLocale>

namespace tarsel::viewcsv {
namespace {

// The first character of a format that is no pattern letter, quote or blank.
QChar separatorOf(const QString& format, QChar fallback) {
    for (const QChar c : format)
        if (!c.isLetterOrNumber() && c != QLatin1Char('\'') && !c.isSpace()) return c;
    return fallback;
}

QString oneLine(QString t) {
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

bool looksLikeFormula(const QString& t) {
    if (t.isEmpty()) return false;
    const QChar c = t[0];
    if (c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('@') || c == QLatin1Char('\t'))
        return true;
    if (c == QLatin1Char('-') && t.size() > 1) {
        const QChar n = t[1];
        return !(n.isDigit() || n == QLatin1Char('.') || n == QLatin1Char(',') || n == QLatin1Char('-'));
    }
    return false;
}

}  // namespace

QChar systemDateSeparator() {
    return separatorOf(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar systemTimeSeparator() {
    return separatorOf(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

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
        return f.date.toString(QStringLiteral("yyyy'%1'MM'%1'dd HH'%2'mm'%2'ss").arg(d, t));
    }
    case Field::Number: return oneLine(f.text);
    case Field::Text: break;
    }
    QString t = oneLine(f.text);
    if (!s.list.isEmpty() && s.list != s.decimal) t.replace(s.list, s.decimal);
    if (looksLikeFormula(t)) t.prepend(QLatin1Char('\''));
    return t;
}

Line textLine(const QStringList& texts) {
    Line l;
    for (const QString& t : texts) l << Field::textOf(t);
    return l;
}

QString lineText(const Line& line, const Separators& s) {
    QString out;
    for (const Field& f : line) out += fieldText(f, s) + s.list;
    return out;
}

QString joinedLineText(const Line& line, const Separators& s) {
    QStringList fields;
    for (const Field& f : line) fields << fieldText(f, s);
    return fields.join(s.list);
}

Writer::Writer(const QString& path, const Separators& separators) : path_(path), sep_(separators) {}

Writer::~Writer() {
    if (file_) file_->cancelWriting();
}

bool Writer::open() {
    if (QFileInfo(path_).suffix().compare(QLatin1String("mdb"), Qt::CaseInsensitive) == 0) {
        error_ = QStringLiteral("refused: %1 is a database file").arg(path_);
        failed_ = true;
        return false;
    }
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = file_->errorString();
        failed_ = true;
        return false;
    }
    return true;
}

bool Writer::put(const QString& text) {
    if (failed_ || !file_) return false;
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    if (file_->write(bytes) != bytes.size()) {
        error_ = file_->errorString();
        failed_ = true;
        file_->cancelWriting();
        return false;
    }
    return true;
}

bool Writer::writeLine(const Line& line) { return put(lineText(line, sep_)); }

bool Writer::writeJoinedLine(const Line& line) { return put(joinedLineText(line, sep_)); }

bool Writer::writePlainLine(const QString& text) { return put(oneLine(text)); }

bool Writer::commit() {
    if (failed_ || !file_) return false;
    if (!file_->commit()) {
        error_ = file_->errorString();
        failed_ = true;
        return false;
    }
    file_.reset();
    return true;
}

bool writeLines(const QString& path, const Separators& separators, const QList<Line>& lines, QString* error) {
    Writer w(path, separators);
    bool ok = w.open();
    for (const Line& l : lines) {
        if (!ok) break;
        ok = w.writeLine(l);
    }
    ok = ok && w.commit();
    if (!ok && error) *error = w.error();
    return ok;
}

}  // namespace tarsel::viewcsv
