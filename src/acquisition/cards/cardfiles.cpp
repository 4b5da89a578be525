/*
 * Reads data card files as raw bytes and decodes them as Windows-1252 line by line, and lists card
 * folders through QDir sorted by name. findEntry builds on cardEntries to match a name exactly or
 * else without regard to case, and childPath joins a folder and a name.
 */
#include "acquisition/cards/cardfiles.h"

#include "platform/textcodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace tarsel::cards {

std::optional<QStringList> readCardLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    // A read error after a successful open gives nullopt rather than a partial list of lines.
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    // CR LF counts as one break because its LF is skipped: "a\r\nb\n" gives "a","b", while "a\r\r"
    // gives "a","" (two breaks).
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines << decodeCp1252(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line; a trailing break leaves start == n and
    // adds none.
    if (start < n) lines << decodeCp1252(bytes.mid(start));
    return lines;
}

std::optional<QString> readFirstCardLine(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line;
    char c;
    while (line.size() < 4096 && f.getChar(&c) && c != '\r' && c != '\n') line += c;
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return decodeCp1252(line);
}

QStringList cardFiles(const QString& dir, const QString& pattern) {
    QDir d(dir);
    // An empty dir is refused because QDir("") would mean the current folder.
    if (dir.isEmpty() || !d.exists()) return {};
    // QDir matches name filters without regard to case.
    return d.entryList(QStringList{pattern}, QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList cardEntries(const QString& dir) {
    QDir d(dir);
    if (dir.isEmpty() || !d.exists()) return {};
    // Hidden and System bring in such entries too; "." and ".." are left out.
    return d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString findEntry(const QString& dir, const QString& name) {
    if (dir.isEmpty() || name.isEmpty()) return {};
    const QStringList all = cardEntries(dir);
    // An exact match wins before any match without regard to case.
    if (all.contains(name)) return name;
    for (const QString& e : all) {
        if (e.compare(name, Qt::CaseInsensitive) == 0) return e;
    }
    return {};
}

QString childPath(const QString& dir, const QString& name) {
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

void letEventsRun() { QCoreApplication::processEvents(); }

}  // namespace tarsel::cards
