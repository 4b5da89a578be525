/*
 * Builds and keeps the simulated Tarsel NT record store. encodeNtRecord turns a recorder time and
 * eight probe values (given, or from generatedNtValues) into a record. Records enter the store
 * from a hex file, the "generate" configuration line, the time-driven feed, or the add-records
 * command. The feed keeps NtFeed state on the device: startNtFeed stamps the host time, and
 * addNtRecordFeed wraps the register read so that catchUpNtFeed adds due records before each read
 * is answered. applyNtStoreLine and runNtCommand are the text entry points.
 */
#include "sim/sim_ntstore.h"

#include "devicelink/operations.h"
#include "platform/clock.h"
#include "sim/device.h"
#include "sim/dispatch.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cmath>

namespace tarsel::sim {
namespace {

std::optional<QByteArray> hexRecord(const QString& text) {
    QString digits = text;
    // Whitespace goes first, so "hex: 01 02" becomes "hex:0102" and then "0102".
    digits.remove(QRegularExpression(QStringLiteral("\\s")));
    if (digits.startsWith(QLatin1String("hex:"))) digits = digits.mid(4);
    // Rejects an empty text, an odd digit count, non-hex digits and more than two digits per
    // record byte. A shorter record is returned as it is.
    if (digits.isEmpty() || digits.size() % 2 || digits.size() > 2 * NtRecordStore::kRecordSize ||
        digits.contains(QRegularExpression(QStringLiteral("[^0-9A-Fa-f]"))))
        return std::nullopt;
    return QByteArray::fromHex(digits.toLatin1());
}

// High byte first.
void putWord(QByteArray& r, int at, quint16 v) {
    r[at] = static_cast<char>(v >> 8);
    r[at + 1] = static_cast<char>(v & 0xFF);
}

// Four 12-bit fields into three words, least significant field first.
void putProbeGroup(QByteArray& r, int at, const std::optional<double>* values) {
    quint64 n = 0;
    // n = f0 | f1 << 12 | f2 << 24 | f3 << 36, and word k takes bits 16k..16k+15. The first word
    // therefore holds f0 and the low four bits of f1.
    for (int i = 0; i < 4; ++i) n |= static_cast<quint64>(ntField(values[i])) << (12 * i);
    for (int k = 0; k < 3; ++k) putWord(r, at + 2 * k, static_cast<quint16>(n >> (16 * k)));
}

quint32 nextRecordNumber(const NtRecordStore& store) {
    const auto newest = store.newest();
    // An empty store starts at 0. Otherwise numbering continues after the newest record.
    return store.size() == 0 || !newest ? 0 : *newest + 1;
}

std::optional<NtValues> parseValues(const QString& text, QString* why) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Exactly eight parts are needed. A "none" part leaves its probe as nullopt.
    if (parts.size() != kNtProbes) return *why = QStringLiteral("values needs 8 comma-separated values"), std::nullopt;
    NtValues v;
    for (int i = 0; i < kNtProbes; ++i) {
        const QString p = parts[i].trimmed();
        if (p.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) continue;
        bool ok = false;
        v[i] = p.toDouble(&ok);
        if (!ok) return *why = QStringLiteral("bad value \"%1\"").arg(p), std::nullopt;
    }
    return v;
}

bool applyGenerate(Device& d, const QString& value, QString* why) {
    quint32 first = 0;
    // count -1 means unset, so a generate line without count fails the check below. first defaults
    // to 0 and step to 600 seconds.
    int count = -1, step = 600;
    QDateTime start;
    std::optional<NtValues> values;
    for (const QString& word : value.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The key is the text before the first '='. A word without '=' has an empty value, which
        // fails the number parse.
        const QString key = word.section(QLatin1Char('='), 0, 0).toLower();
        const QString v = word.section(QLatin1Char('='), 1);
        bool ok = true;
        if (key == QLatin1String("first")) first = v.toUInt(&ok);
        else if (key == QLatin1String("count")) count = v.toInt(&ok);
        else if (key == QLatin1String("step")) step = v.toInt(&ok);
        else if (key == QLatin1String("start")) {
            start = QDateTime::fromString(v, Qt::ISODate);
            ok = start.isValid();
        } else if (key == QLatin1String("values")) {
            // parseValues has already filled why.
            values = parseValues(v, why);
            if (!values) return false;
        } else {
            ok = false;
        }
        if (!ok) return *why = QStringLiteral("bad generate setting \"%1\"").arg(word), false;
    }
    if (count < 0 || count > 1000000 || !start.isValid() || step < 0)
        return *why = QStringLiteral("generate needs first=N count=N start=yyyy-MM-ddTHH:mm step=SECS"), false;
    generateNtRecords(d.ntRecords, first, count, start, step, values);
    return true;
}

// The address is trimmed and uppercased before it is parsed.
std::optional<quint8> deviceAddress(const QString& text) { return tarsel::addressByte(text.trimmed().toUpper()); }

}  // namespace

quint16 ntField(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return kNtNoValueField;
    // Values are rounded to tenths. 12.34 gives 123, and -3.2 gives -32, stored as -32 + 4096 =
    // 4064 in two's complement.
    const long tenths = std::lround(*value * 10.0);
    if (tenths > 2000 || tenths < -2047) return kNtNoValueField;
    return static_cast<quint16>(tenths < 0 ? tenths + 4096 : tenths);
}

QByteArray encodeNtRecord(const QDateTime& recorderTime, const NtValues& values) {
    QByteArray r(NtRecordStore::kRecordSize, '\0');
    const QDate d = recorderTime.date();
    const QTime t = recorderTime.time();
    // Seconds are dropped. 14:37 gives 14 << 11 | 37 << 5 = 28672 + 1184 = 29856.
    putWord(r, 0, static_cast<quint16>(t.hour() << 11 | t.minute() << 5));
    putWord(r, 2, static_cast<quint16>((d.year() - 1980) << 9 | d.month() << 5 | d.day()));
    // Probes 0-3 go to bytes 4-9 and probes 4-7 to bytes 10-15. Bytes 16 on stay zero from the
    // constructor.
    putProbeGroup(r, 4, values.data());
    putProbeGroup(r, 10, values.data() + 4);
    return r;
}

NtValues generatedNtValues(quint32 n) {
    static constexpr double kBase[kNtProbes] = {20.0, 4.0, -18.0, 35.0, 12.0, 25.0, -5.0, 8.0};
    NtValues v;
    for (int p = 0; p < kNtProbes; ++p) {
        // Period of 144 records, phase shifted 9 records per probe, amplitude 5. For n = 36 and p
        // = 0, sin(pi/2) = 1 gives 25.0.
        const double wave = 5.0 * std::sin(2.0 * M_PI * (static_cast<double>(n) + 9.0 * p) / 144.0);
        // Rounding to one decimal keeps each value exactly on a tenth, so the field encodes it
        // without a further rounding step.
        v[p] = std::round((kBase[p] + wave) * 10.0) / 10.0;
    }
    return v;
}

bool loadNtRecordFile(NtRecordStore& store, const QString& path, QString* why) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (why) *why = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    QTextStream in(&f);
    // line counts skipped lines too, so error messages match the file's line numbers.
    for (int line = 1; !in.atEnd(); ++line) {
        const QString l = in.readLine().trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        // The first whitespace splits the number from the hex bytes. Without whitespace blank is
        // -1 and the line is rejected.
        const qsizetype blank = l.indexOf(QRegularExpression(QStringLiteral("\\s")));
        bool ok = false;
        const quint32 n = l.left(blank).toUInt(&ok);
        const auto bytes = blank > 0 ? hexRecord(l.mid(blank)) : std::nullopt;
        if (!ok || !bytes) {
            if (why) *why = QStringLiteral("%1 line %2: expected <record number> <up to 32 hex bytes>").arg(path).arg(line);
            return false;
        }
        store.set(n, *bytes);
    }
    return true;
}

void generateNtRecords(NtRecordStore& store, quint32 first, int count, const QDateTime& start, int stepSecs,
                       const std::optional<NtValues>& values) {
    for (int i = 0; i < count; ++i) {
        const quint32 n = first + static_cast<quint32>(i);
        // Record i is stamped start + i x stepSecs. The number n wraps like any quint32.
        store.set(n, encodeNtRecord(start.addSecs(static_cast<qint64>(i) * stepSecs), values.value_or(generatedNtValues(n))));
    }
}

void startNtFeed(Device& device, int everySecs) {
    // A negative interval is clamped to 0, which turns the feed off.
    device.ntFeed.everySecs = qMax(0, everySecs);
    // Counting starts now, so time before the call adds no records.
    device.ntFeed.lastMs = tarsel::now().toMSecsSinceEpoch();
}

int catchUpNtFeed(Device& device) {
    NtFeed& feed = device.ntFeed;
    if (feed.everySecs <= 0) return 0;
    const qint64 nowMs = tarsel::now().toMSecsSinceEpoch();
    const qint64 stepMs = static_cast<qint64>(feed.everySecs) * 1000;
    int added = 0;
    // Only whole steps are taken and the remainder carries over. With 60 s steps and 150 s
    // elapsed, two records are added, lastMs moves 120 s, and 30 s remain.
    while (nowMs - feed.lastMs >= stepMs) {
        feed.lastMs += stepMs;
        const quint32 n = nextRecordNumber(device.ntRecords);
        // The stamp is the device clock minus the host time still ahead of lastMs. In the example
        // above the records get clock - 90 s and clock - 30 s.
        device.ntRecords.set(n, encodeNtRecord(device.clock().addMSecs(feed.lastMs - nowMs), generatedNtValues(n)));
        ++added;
    }
    return added;
}

void appendNtRecords(Device& device, int count) {
    const QDateTime clock = device.clock();
    for (int i = 0; i < count; ++i) {
        const quint32 n = nextRecordNumber(device.ntRecords);
        // Record i is stamped at clock + 60 x (i - count + 1) seconds. For count 3 that is -120 s,
        // -60 s and 0 s.
        device.ntRecords.set(n, encodeNtRecord(clock.addSecs(60LL * (i - count + 1)), generatedNtValues(n)));
    }
}

void clearNtRecords(Device& device) {
    device.ntRecords = NtRecordStore{};
    // selectedPf goes back to 0 along with the emptied store.
    device.selectedPf = 0;
}

void addNtRecordFeed(OperationTable& table) {
    const OperationTable base = table;
    // Catching up before the previous handler answers lets the read include the due records. The
    // count returned is not used.
    table.set(fn::kReadRegisters, [base](Device& d, const QByteArray& r) {
        catchUpNtFeed(d);
        return base.handle(d, r);
    });
}

std::optional<bool> applyNtStoreLine(Device& device, const QString& key, const QString& value, const QString& baseDir,
                                     QString* why) {
    if (key == QLatin1String("records")) {
        if (!value.startsWith(QLatin1String("file:"))) return *why = QStringLiteral("records needs file:PATH"), false;
        // "file:" is stripped, and the path is taken relative to baseDir.
        return loadNtRecordFile(device.ntRecords, QDir(baseDir).filePath(value.mid(5).trimmed()), why);
    }
    if (key == QLatin1String("generate")) return applyGenerate(device, value, why);
    if (key == QLatin1String("record_every")) {
        bool ok = false;
        const int secs = value.toInt(&ok);
        if (!ok || secs < 0) return *why = QStringLiteral("record_every must be a number of seconds"), false;
        startNtFeed(device, secs);
        return true;
    }
    // nullopt tells the caller that this key belongs elsewhere.
    return std::nullopt;
}

QString runNtCommand(std::vector<Device*> devices, const QString& line) {
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty()) return QStringLiteral("error: empty command");
    // Only Tarsel NT devices match. An unparsable address finds none.
    auto find = [&](const QString& text) -> Device* {
        const auto a = deviceAddress(text);
        for (Device* d : devices)
            if (a && d->address == *a && d->family == Family::TarselNT) return d;
        return nullptr;
    };
    if (w[0] == QLatin1String("clear-records") && w.size() <= 2) {
        int cleared = 0;
        for (Device* d : devices) {
            if (d->family != Family::TarselNT) continue;
            // With an unknown ADDR, find returns null, no device matches, and the reply is the
            // error below.
            if (w.size() == 2 && d != find(w[1])) continue;
            clearNtRecords(*d);
            ++cleared;
        }
        if (cleared == 0) return QStringLiteral("error: no such Tarsel NT device");
        return QStringLiteral("ok cleared %1").arg(cleared);
    }
    if (w[0] == QLatin1String("add-records") && w.size() == 3) {
        Device* d = find(w[1]);
        bool ok = false;
        const int n = w[2].toInt(&ok);
        if (!d) return QStringLiteral("error: no such Tarsel NT device");
        // Counts from 1 to 100000 are accepted. Because at least one record is added, newest() is
        // set for the reply.
        if (!ok || n < 1 || n > 100000) return QStringLiteral("error: bad count");
        appendNtRecords(*d, n);
        return QStringLiteral("ok newest %1").arg(*d->ntRecords.newest());
    }
    return QStringLiteral("error: unknown command (clear-records [ADDR], add-records ADDR N)");
}

}  // namespace tarsel::sim
