// Device event records: power (0xF8), clock change (0xE6), parameter
// change (0xE7) and status change (0xF3), each one row of system.mdb.
#include "acquisition/decoder/blockwalk.h"

#include "platform/db.h"

#include <QLocale>

namespace tarsel::decoder {

namespace {

QString invalidDate(const QString& text) {
    return QStringLiteral("Type mismatch: \"%1\" is not a date-time").arg(text);
}

// The platform's default number text of a calibration offset, with the
// locale's decimal separator.
QString offsetText(qint32 v) {
    QString text = QString::number(double(Minus128(v)) / 10.0, 'g', 15);
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// The old or new value text of a listed parameter; nullopt for a parameter
// that gives no row.
std::optional<QString> parameterText(qint32 group, qint32 index, qint32 v) {
    if (group == 1 && index >= 17 && index <= 24) return offsetText(v);  // probe calibration offsets
    if (group == 2 && index >= 7 && index <= 14) return v == 0 ? QStringLiteral("C") : QStringLiteral("F");
    if (group == 1 && index == 65) return QString::number(qint64(v) + 1);
    if (group == 2 && index == 2) return QString::number(v);
    return std::nullopt;
}

}  // namespace

void BlockWalk::ReadPowerEvent() {
    readTimeDateRecord();
    const std::optional<QDateTime> when = currentDateTime();
    if (!when) fail(invalidDate(currentDateTimeText()));  // the power flag stays as it was
    rows.events.push_back(
        EventRow{db::formatDate(*when).toStdString(), QStringLiteral("001|Power"), pf(), true});
    state_.powerFlag = true;
}

void BlockWalk::ReadClockChange() {
    reader_->ReadByte();
    reader_->ReadByte();
    int a[6], b[6];  // year - 2000, month, day, hour, minute, second
    for (int i = 0; i < 6; ++i) {
        a[i] = reader_->ReadByte();
        b[i] = reader_->ReadByte();
    }
    auto clock = [](const int* v) {
        return db::makeDate(2000 + v[0], v[1], v[2], v[3], v[4], v[5]);
    };
    auto clockText = [](const int* v) {
        return QStringLiteral("%1/%2/%3 %4:%5:%6")
            .arg(2000 + v[0]).arg(v[1]).arg(v[2]).arg(v[3]).arg(v[4]).arg(v[5]);
    };
    const std::optional<QDateTime> before = clock(a);
    if (!before) fail(invalidDate(clockText(a)));
    const std::optional<QDateTime> after = clock(b);
    if (!after) fail(invalidDate(clockText(b)));
    rows.events.push_back(EventRow{db::formatDate(*before).toStdString(),
                                   QStringLiteral("002|") +
                                       after->toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")),
                                   pf(), false});
}

void BlockWalk::ReadParameters() {
    readCurrentTime();
    // Two bytes joined as first x 255 + second (the recorder's own rule).
    auto number = [this]() -> qint32 {
        const qint32 first = reader_->ReadByte();
        return first * 255 + reader_->ReadByte();
    };
    bool last = false;
    while (!last) {
        const qint32 group = number();
        const qint32 index = number();
        const qint32 oldValue = number();
        const qint32 newValue = number();
        const std::optional<QString> oldText = parameterText(group, index, oldValue);
        if (oldText) {
            const std::optional<QDateTime> when = currentDateTime();
            if (!when) fail(invalidDate(currentDateTimeText()));
            const QString id = QStringLiteral("%1:%2").arg(group).arg(index);
            rows.events.push_back(EventRow{
                db::formatDate(*when).toStdString(),
                QStringLiteral("003|") + id + QLatin1Char('|') + *oldText + QLatin1Char('|') +
                    *parameterText(group, index, newValue),
                pf(), false});
        }
        letEventsRun();
        // The entries end where the raw image holds the next record's
        // framing: 0xFF followed by anything but 0x01. The end of the image
        // ends them too.
        const int p = reader_->pos();
        last = p + 1 >= kBlockSize ||
               (reader_->rawAt(p) == 0xFF && reader_->rawAt(p + 1) != 0x01);
    }
}

void BlockWalk::ReadSystemEventF3() {
    readCurrentTime();
    readCurrentDate();
    const int current = reader_->ReadWord();
    const int previous = reader_->ReadWord();
    reader_->ReadByte();
    const bool now = (current & 16) != 0;
    const bool before = (previous & 16) != 0;
    if (now == before) return;
    const std::optional<QDateTime> when = currentDateTime();
    if (!when) fail(invalidDate(currentDateTimeText()));
    rows.events.push_back(EventRow{db::formatDate(*when).toStdString(),
                                   now ? QStringLiteral("003|5|0|1") : QStringLiteral("003|5|1|0"),
                                   pf(), false});
}

}  // namespace tarsel::decoder
