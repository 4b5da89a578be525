/*
 * Reads a PDF file back to judge whether it is whole. The trailer at its end must name a
 * cross-reference table inside the file, and each in-use entry of that table must point at the
 * start of the object it numbers. Any break in that chain is reported as a file cut short, which
 * is put down to a full disk when the folder's disk has under 64 KiB free.
 */
#include "platform/print/pdfcheck.h"

#include "platform/filefaults.h"

#include <QFile>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QFileInfo>

namespace tarsel::print {
namespace {

// What a file cut short is put down to: a full disk when `folder` has no
// room left.
QString cutShortOn(const QString& folder) {
    const QStorageInfo disk(folder);
    // A disk Qt can't describe gets the plain cut-short text.
    if (disk.isValid() && disk.bytesAvailable() < 64 * 1024) return filefault::text(filefault::Reason::PdfNotWholeDiskFull);
    return filefault::text(filefault::Reason::PdfNotWhole);
}

}  // namespace

QString pdfFault(const QString& path, const QString& folder) {
    const auto cutShort = [&](const QString&) {
        return cutShortOn(folder.isEmpty() ? QFileInfo(path).absolutePath() : folder);
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return filefault::systemText(f.errorString());
    const qint64 size = f.size();
    // A file under 32 bytes, an empty one included, counts as cut short without further reading.
    if (size < 32) return cutShort(path);
    // The trailer: "startxref", the table's offset, "%%EOF".
    const qint64 tailAt = std::max<qint64>(0, size - 1024);
    f.seek(tailAt);
    const QByteArray tail = f.read(size - tailAt);
    static const QRegularExpression kTrailer(QStringLiteral("startxref\\s+(\\d+)\\s+%%EOF\\s*$"));
    const QRegularExpressionMatch m = kTrailer.match(QString::fromLatin1(tail));
    if (!m.hasMatch()) return cutShort(path);
    const qint64 xref = m.captured(1).toLongLong();
    // The table's offset must point inside the file.
    if (xref <= 0 || xref >= size) return cutShort(path);
    // The cross-reference table: sections "first count", one entry a line.
    f.seek(xref);
    if (f.readLine().trimmed() != "xref") return cutShort(path);
    for (;;) {
        // At the end of the file readLine gives an empty line, which fails the "first count" parse
        // below, so a table with no trailer ends as cut short.
        const QByteArray head = f.readLine().trimmed();
        if (head.startsWith("trailer")) break;
        const QList<QByteArray> fc = head.split(' ');
        bool okFirst = false, okCount = false;
        const qint64 first = fc.size() == 2 ? fc[0].toLongLong(&okFirst) : 0;
        const qint64 count = fc.size() == 2 ? fc[1].toLongLong(&okCount) : 0;
        // The count is capped by the file size, so a garbled count can't run the entry loop far.
        if (!okFirst || !okCount || count < 0 || count > size / 18) return cutShort(path);
        for (qint64 i = 0; i < count; ++i) {
            const QList<QByteArray> e = f.readLine(64).simplified().split(' ');
            if (e.size() != 3) return cutShort(path);
            if (e[2] != "n") continue;  // a free entry
            const qint64 at = e[0].toLongLong();
            // An in-use object must start before the table.
            if (at <= 0 || at >= xref) return cutShort(path);
            const qint64 back = f.pos();
            f.seek(at);
            const QByteArray obj = f.read(24);
            f.seek(back);
            // The object must begin with its number and a space: in a section "0 6" the entry at i
            // = 3 must point at text starting "3 ".
            if (!obj.startsWith(QByteArray::number(first + i) + ' ')) return cutShort(path);
        }
    }
    return {};
}

}  // namespace tarsel::print
