/*
 * Helpers that turn recorder fields into texts, dates and date-times, and BlockReader's
 * construction and date read. A time word counts 2-second units since midnight, and a date arrives
 * as day, month and year minus 2000.
 */
#include "acquisition/decoder/blockstream.h"

#include "platform/db.h"

namespace tarsel::decoder {

QString dateText(const DateParts& d) {
    return QStringLiteral("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day);
}

QString WordToTime(qint32 w) {
    // A word held as signed 16 bits reads negative above 32,767; adding 65,536 restores 0 to
    // 65,535. Example: -1 becomes 65535, which is 131,070 seconds and gives "36:24:30", so hours
    // can exceed 23.
    if (w < 0) w += 65536;
    const qint64 seconds = qint64(w) * 2;
    return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds % 3600 / 60).arg(seconds % 60);
}

QDate HexToDate(const QString& text) {
    // Only the first six characters are read; anything after them is ignored.
    if (text.size() < 6) return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = text.mid(0, 2).toInt(&okDay, 16);
    const int month = text.mid(2, 2).toInt(&okMonth, 16);
    const int year = text.mid(4, 2).toInt(&okYear, 16);
    if (!okDay || !okMonth || !okYear) return {};
    return QDate(2000 + year, month, day);  // invalid when impossible
}

std::optional<QDateTime> recordDateTime(const std::optional<DateParts>& date,
                                        const std::optional<int>& timeWord) {
    if (!date || !timeWord) return std::nullopt;
    // Example: time word 12750 is 25,500 seconds, which gives 7 h, 5 min and 0 s.
    const int seconds = *timeWord * 2;
    return db::makeDate(date->year, date->month, date->day, seconds / 3600, seconds % 3600 / 60,
                        seconds % 60);
}

BlockReader::BlockReader(const QByteArray& image)
    : data_(reinterpret_cast<const unsigned char*>(image.constData())) {
    // This is only a debug assertion, but rawAt still bounds every read at kBlockSize.
    Q_ASSERT(image.size() >= kBlockSize);
}

DateParts BlockReader::ReadDate() {
    DateParts d;
    // Each part goes through ReadByte, so an escaped FF 01 yields the single value 255.
    d.day = ReadByte();
    d.month = ReadByte();
    d.year = 2000 + ReadByte();
    return d;
}

}  // namespace tarsel::decoder
