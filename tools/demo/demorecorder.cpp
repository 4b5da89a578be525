#include "demo/demorecorder.h"

#include "platform/rootowner.h"
#include "platform/userfile.h"
#include "support/blockbuilder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cmath>

namespace tarsel::demo {

using test::BlockBuilder;
using test::BlockDate;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMinutesPerDay = 1440;
// Room left at the end of a block for the records of one more minute
// (every byte escaped at worst).
constexpr int kBlockReserve = 160;
constexpr int kEnergyAddress = 18;
constexpr int kEnergyModel = 12;
constexpr double kMeterStart = 1250.0;  // kWh on the meter at the first sample

// A fixed pseudo-random number in [0, 1) for (a, b).
double noise(qint64 a, int b) {
    quint64 x = quint64(a) * 0x9E3779B97F4A7C15ull + quint64(b) * 0xC2B2AE3D27D4EB4Full;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    return double(x >> 11) / double(1ull << 53);
}

// A slow wander of amplitude 1: the fixed numbers of each day joined by a
// cosine, so the weather changes from day to day without jumps.
double wander(qint64 minute, int channel) {
    const qint64 day = minute / kMinutesPerDay;
    const double f = double(minute % kMinutesPerDay) / kMinutesPerDay;
    const double a = noise(day, channel) * 2 - 1, b = noise(day + 1, channel) * 2 - 1;
    const double w = (1 - std::cos(f * kTwoPi / 2)) / 2;
    return a + (b - a) * w;
}

// A compressor's cycle: the temperature falls from `high` to `low` during
// the first third of `period` minutes, then rises back.
double cycle(qint64 minute, int period, int shift, double low, double high) {
    const double phase = double((minute + shift) % period) / period;
    const double t = phase < 1.0 / 3 ? 1 - 3 * phase : (phase - 1.0 / 3) * 1.5;
    return low + (high - low) * t;
}

// A defrost starting at the given hours: `rise` degrees up over `length`
// minutes, then back over as many.
double defrost(int minuteOfDay, std::initializer_list<int> hours, int length, double rise) {
    for (int h : hours) {
        const int d = minuteOfDay - h * 60;
        if (d >= 0 && d < length) return rise * d / length;
        if (d >= length && d < 2 * length) return rise * (2 * length - d) / length;
    }
    return 0;
}

bool workingHours(int minuteOfDay) { return minuteOfDay >= 7 * 60 && minuteOfDay < 19 * 60; }

// The activity of the working day: 0 at night, 1 from 8:00 to 19:00, an
// hour's ramp in the morning and in the evening.
double activity(int minuteOfDay) {
    const double up = (minuteOfDay - 7 * 60) / 60.0, down = (20 * 60 - minuteOfDay) / 60.0;
    return std::clamp(std::min(up, down), 0.0, 1.0);
}

// The door: during working hours opened twice an hour for 1 to 4 minutes;
// once a day, at 11 o'clock, it is left open for 9 minutes.
int doorOpenFor(qint64 minute) {  // minutes it has been open, 0 = closed
    const int m = int(minute % kMinutesPerDay);
    if (!workingHours(m)) return 0;
    const qint64 day = minute / kMinutesPerDay;
    const int hour = m / 60, inHour = m % 60;
    if (hour == 11) {
        const int start = 5 + int(noise(day, 7) * 30);
        return inHour >= start && inHour < start + 9 ? inHour - start + 1 : 0;
    }
    for (int k = 0; k < 2; ++k) {
        const int start = k * 30 + int(noise(day * 24 + hour, 10 + k) * 24);
        const int length = 1 + int(noise(day * 24 + hour, 20 + k) * 4);
        if (inHour >= start && inHour < start + length) return inHour - start + 1;
    }
    return 0;
}

// How much the door has warmed the cold room (degrees), fading after it
// closed.
double doorWarmth(qint64 minute) {
    double w = 0;
    for (int back = 0; back < 20 && back <= minute; ++back)
        if (doorOpenFor(minute - back) > 0) w += 0.35 * std::exp(-back / 6.0);
    return w;
}

// One minute of the plant.
struct Minute {
    std::array<double, 8> probe{};
    bool doorOpen = false;
    bool doorAlarm = false;
    std::array<int, 8> alarmCode{};
    double power = 0;  // kW drawn during this minute
};

Minute plantAt(qint64 minute) {
    Minute out;
    const int m = int(minute % kMinutesPerDay);
    const qint64 day = minute / kMinutesPerDay;
    const double daylight = std::sin(kTwoPi * (double(m) / kMinutesPerDay - 0.375));  // peak at 15:00
    const double outside = 12 + 6.5 * daylight + 3 * wander(minute, 1);
    const double door = doorWarmth(minute);
    const double jitter = noise(minute, 2) - 0.5;

    const double room1 = cycle(minute, 36, 0, 1.0, 3.4) + defrost(m, {2, 10, 18}, 20, 5.0) + door;
    const double room2 = cycle(minute, 48, 17, 3.0, 5.2) + defrost(m, {4, 12, 20}, 20, 4.5) + 0.3 * door;
    double freezer = cycle(minute, 60, 29, -22.5, -18.5) + defrost(m, {0, 6, 12, 18}, 25, 16.0);
    // The second day at 15:00 the freezer's door stays ajar for 40 minutes.
    const bool ajar = day == 1 && m >= 15 * 60 && m < 15 * 60 + 40;
    if (ajar) freezer += 8.0 * (m - 15 * 60) / 40.0;
    const double dispatch = 7 + 3 * activity(m) + 0.5 * outside / 10 + 0.4 * jitter;
    const double product = 2.6 + 0.3 * std::sin(kTwoPi * m / kMinutesPerDay) + 0.2 * wander(minute, 3) +
                           0.08 * door;
    const double humidity = 86 + 1.5 * std::sin(kTwoPi * double(minute % 36) / 36) - 8 * std::min(door, 1.5) +
                            0.8 * jitter;
    const double load = 0.3 + 0.3 * activity(m) + 0.3 * (daylight + 1) / 2;
    const double machine = 21 + 0.45 * (outside - 12) + 4 * load + 0.3 * jitter;

    out.probe = {room1 + 0.1 * jitter, room2 + 0.1 * jitter, freezer + 0.2 * jitter, dispatch,
                 product, humidity, outside + 0.2 * jitter, machine};
    const int open = doorOpenFor(minute);
    out.doorOpen = open > 0;
    out.doorAlarm = open > 5;
    out.alarmCode[2] = ajar && m >= 15 * 60 + 20 ? 2 : 0;  // freezer high
    out.power = 3.2 + 4.5 * load + 0.8 * (noise(minute, 4) - 0.5);
    return out;
}

// A probe value with one decimal as the recorder's word.
int word1(double value) { return 32768 + int(std::lround(value * 10)); }

BlockDate blockDate(const QDate& d) { return BlockDate{d.year(), d.month(), d.day()}; }

int timeOf(const QDateTime& t) { return test::timeWord(t.time().hour(), t.time().minute(), 0); }

void writeConfiguration(BlockBuilder& b, const QDateTime& at) {
    using test::ProbeSpec;
    constexpr int kC = 0, kHR = 2, kKWh = 7;
    const std::vector<ProbeSpec> probes = {
        {kC, 1, true, QStringLiteral("COLD ROOM1")}, {kC, 1, true, QStringLiteral("COLD ROOM2")},
        {kC, 1, true, QStringLiteral("FREEZER")},    {kC, 1, true, QStringLiteral("DISPATCH")},
        {kC, 1, true, QStringLiteral("PRODUCT")},    {kHR, 1, true, QStringLiteral("HUMIDITY")},
        {kC, 1, true, QStringLiteral("OUTSIDE")},    {kC, 1, true, QStringLiteral("MACHINE RM")},
    };
    b.probeConfig(timeOf(at), blockDate(at.date()), test::probeConfigWords(probes, {QStringLiteral("DOOR")}));
    const test::NetDeviceSpec meter{kEnergyAddress, kEnergyModel, 0, QStringLiteral("METER"),
                                    {test::NetProbeSpec{kKWh, true, QStringLiteral("ENERGY")}}};
    b.net1Config(timeOf(at), blockDate(at.date()), test::net1ConfigWords({meter}));
    b.configEnd(timeOf(at));
}

void writeAlarmState(BlockBuilder& b, const QDateTime& at, const Minute& s) {
    b.alarmEvent(timeOf(at), s.doorOpen ? 1 : 0, s.doorAlarm ? 1 : 0, s.alarmCode);
}

}  // namespace

QDateTime DemoSpan::first() const {
    return QDateTime(end.date().addDays(-days), QTime(0, 0), Qt::UTC);
}

qint64 DemoSpan::samples() const {
    const QDateTime last(end.date(), QTime(end.time().hour(), end.time().minute()), Qt::UTC);
    return first().secsTo(last) / 60 + 1;
}

DemoRecording demoBlocks(const DemoSpan& span) {
    DemoRecording rec;
    QList<QByteArray>& blocks = rec.blocks;
    BlockBuilder b;
    bool open = false;
    Minute previous;
    double meter = kMeterStart;
    const QDateTime first = span.first();
    const qint64 count = span.samples();
    for (qint64 i = 0; i < count; ++i) {
        const QDateTime at = first.addSecs(i * 60);
        const Minute now = plantAt(i);
        if (open && b.pos() > test::kImageSize - kBlockReserve) {
            blocks << b.image();
            b = BlockBuilder();
            open = false;
        }
        if (!open) {
            b.header(timeOf(at), blockDate(at.date()));
            if (blocks.isEmpty()) writeConfiguration(b, at);
            // Each block starts with the alarm and input states in force.
            writeAlarmState(b, at, now);
            open = true;
        } else {
            if (at.time() == QTime(0, 0)) b.header(timeOf(at), blockDate(at.date()));
            if (now.doorOpen != previous.doorOpen || now.doorAlarm != previous.doorAlarm ||
                now.alarmCode != previous.alarmCode)
                writeAlarmState(b, at, now);
        }
        std::vector<int> words;
        for (double v : now.probe) words.push_back(word1(v));
        b.sample(timeOf(at), words);
        meter += now.power / 60;
        b.net1Samples(timeOf(at), {word1(meter)});
        if (i == 0) rec.meterFirst = std::lround(meter * 10) / 10.0;
        rec.meterLast = std::lround(meter * 10) / 10.0;
        previous = now;
    }
    if (open) blocks << b.image();
    return rec;
}

bool writeDemoCard(const QString& cardRoot, const DemoSpan& span, QString* error, DemoRecording* recording) {
    const QString folder = cardRoot + QStringLiteral("/TSDATA/") + kDemoCardFolder + QStringLiteral("/bin");
    if (!rootowner::makePath(folder)) {
        if (error) *error = QStringLiteral("cannot make %1").arg(folder);
        return false;
    }
    const DemoRecording rec = demoBlocks(span);
    const QList<QByteArray>& blocks = rec.blocks;
    for (int i = 0; i < blocks.size(); ++i) {
        // The card numbers its files from 7 (block 0).
        const QString file = folder + QStringLiteral("/%1.bin").arg(i + 7);
        QString why;
        if (!userfile::writeWhole(file, blocks[i], &why)) {
            if (error) *error = QStringLiteral("cannot write %1: %2").arg(file, why);
            return false;
        }
    }
    if (recording) *recording = rec;
    return true;
}

}  // namespace tarsel::demo
