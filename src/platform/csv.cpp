#include "platform/csv.h"

namespace tarsel::csv {

QChar usableSeparator(const QString& separator) {
    if (separator.isEmpty()) return QLatin1Char(',');
    const QChar c = separator.at(0);
    if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
        return QLatin1Char(',');
    return c;
}

QString field(const Cell& cell, QChar separator) {
    QString v = cell.value;
    if (cell.kind == Cell::Text && !v.isEmpty()) {
        const QChar first = v.at(0);
        if (first == QLatin1Char('=') || first == QLatin1Char('+') || first == QLatin1Char('-') ||
            first == QLatin1Char('@'))
            v.prepend(QLatin1Char('\''));
    }
    const bool quote = v.contains(separator) || v.contains(QLatin1Char('"')) ||
                       v.contains(QLatin1Char('\r')) || v.contains(QLatin1Char('\n'));
    if (!quote) return v;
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
    : file_(std::make_unique<QSaveFile>(path)), sep_(usableSeparator(separator)) {}

Writer::~Writer() {
    if (file_ && file_->isOpen()) file_->cancelWriting();
}

bool Writer::open() {
    if (!file_->open(QIODevice::WriteOnly)) {
        error_ = file_->errorString();
        failed_ = true;
        return false;
    }
    return put(QByteArrayLiteral("\xEF\xBB\xBF"));
}

bool Writer::put(const QByteArray& bytes) {
    if (failed_) return false;
    if (!file_->isOpen() || file_->write(bytes) != bytes.size()) {
        error_ = file_->isOpen() ? file_->errorString() : QStringLiteral("file not open");
        failed_ = true;
        return false;
    }
    return true;
}

bool Writer::writeRow(const Row& row) {
    return put((line(row, sep_) + QStringLiteral("\r\n")).toUtf8());
}

bool Writer::commit() {
    if (failed_ || !file_->isOpen()) {
        cancel();
        return false;
    }
    if (!file_->commit()) {
        error_ = file_->errorString();
        failed_ = true;
        return false;
    }
    return true;
}

void Writer::cancel() {
    if (file_->isOpen()) file_->cancelWriting();
    if (file_->isOpen()) file_->commit();  // cancelled: removes the temporary file
}

}  // namespace tarsel::csv
