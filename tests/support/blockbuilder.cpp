/*
 * Builds byte images of record blocks for tests. Each record opens with an unescaped 0xFF and its
 * code byte. Fields follow as single bytes, as words written high byte first, or as dates, and a
 * 0xFF written as a field byte gets a 0x01 after it. Each record method returns a RecordMark with
 * the record's start, the position after each field and its end, so a test can cut or inspect the
 * image at those points. image() pads the result with 0xFF. The free functions build the
 * configuration words, which hold names packed six bits per character.
 */
#include "support/blockbuilder.h"

namespace tarsel::test {

// Seconds of the day halved, with odd seconds dropped: 1:00:01 gives 3601 / 2 = 1800.
int timeWord(int hour, int minute, int second) { return (hour * 3600 + minute * 60 + second) / 2; }

// Base-255 digits: 600 gives {2, 90}, since 2 * 255 + 90 = 600.
std::array<int, 2> split255(int value) { return {value / 255, value % 255}; }

BlockBuilder& BlockBuilder::raw(std::initializer_list<int> bytes) {
    // Written as given with no escape, unlike byte(), so a 0xFF here is not followed by 0x01.
    for (int b : bytes) bytes_.append(char(b & 0xFF));
    return *this;
}

BlockBuilder& BlockBuilder::raw(const QByteArray& bytes) {
    bytes_.append(bytes);
    return *this;
}

// The record start is written unescaped, so begin() can find the code byte at start + 1.
void BlockBuilder::frame(int code) {
    bytes_.append(char(0xFF));
    bytes_.append(char(code & 0xFF));
}

// Keeps the low 8 bits. A 0xFF takes two bytes (FF 01), so byte(0x1FF) writes FF 01. Returns the
// position after what it wrote, which mark() expects.
int BlockBuilder::byte(int b) {
    b &= 0xFF;
    bytes_.append(char(b));
    if (b == 0xFF) bytes_.append(char(0x01));
    return pos();
}

// Each half is escaped on its own: word(0xFF00) writes FF 01 00.
int BlockBuilder::word(int w) {
    byte((w >> 8) & 0xFF);
    return byte(w & 0xFF);
}

// Day, month, then the year as an offset from 2000: 2024 is written as 24.
int BlockBuilder::date(const BlockDate& d) {
    byte(d.day);
    byte(d.month);
    return byte(d.year - 2000);
}

// start is the position of the 0xFF and end is the position just after the code byte. mark() later
// moves end past each field.
RecordMark BlockBuilder::begin(int code) {
    RecordMark m;
    m.code = code;
    m.start = pos();
    frame(code);
    m.end = pos();
    return m;
}

// after is the position returned by byte(), word() or date(), so marks follow the order in which
// fields were written.
RecordMark& BlockBuilder::mark(RecordMark& m, int after) {
    m.after.push_back(after);
    m.end = after;
    return m;
}

RecordMark BlockBuilder::endOfData() { return begin(0x00); }

RecordMark BlockBuilder::filler(int a, int b) {
    RecordMark m = begin(0xDC);
    mark(m, byte(a));
    return mark(m, byte(b));
}

RecordMark BlockBuilder::clockChange(const ClockValue& before, const ClockValue& after,
                                     int ignored1, int ignored2) {
    RecordMark m = begin(0xE6);
    mark(m, byte(ignored1));
    mark(m, byte(ignored2));
    // Before and after values are interleaved field by field: year before, year after, month
    // before, and so on.
    const int a[6] = {before.year - 2000, before.month, before.day, before.hour, before.minute, before.second};
    const int b[6] = {after.year - 2000, after.month, after.day, after.hour, after.minute, after.second};
    for (int i = 0; i < 6; ++i) {
        mark(m, byte(a[i]));
        mark(m, byte(b[i]));
    }
    return m;
}

RecordMark BlockBuilder::parameterChange(int time, const std::vector<ParameterEntry>& entries) {
    std::vector<std::array<int, 8>> bytes;
    for (const ParameterEntry& e : entries) {
        std::array<int, 8> b{};
        // Each value becomes a base-255 pair, so a newValue of 600 is written as 2, 90.
        const int values[4] = {e.group, e.index, e.oldValue, e.newValue};
        for (int i = 0; i < 4; ++i) {
            const auto pair = split255(values[i]);
            b[size_t(2 * i)] = pair[0];
            b[size_t(2 * i + 1)] = pair[1];
        }
        bytes.push_back(b);
    }
    return parameterChangeBytes(time, bytes);
}

RecordMark BlockBuilder::parameterChangeBytes(int time, const std::vector<std::array<int, 8>>& entries) {
    RecordMark m = begin(0xE7);
    mark(m, word(time));
    for (const auto& e : entries) {
        // The eight bytes of an entry get no marks of their own; a single mark follows each entry.
        for (int b : e) byte(b);
        mark(m, pos());  // one mark per entry: its PF position
    }
    return m;
}

RecordMark BlockBuilder::configEnd(int time, int ignored) {
    RecordMark m = begin(0xE9);
    mark(m, word(time));
    return mark(m, byte(ignored));
}

RecordMark BlockBuilder::probeConfig(int time, const BlockDate& d, const std::vector<int>& words, int ignored) {
    RecordMark m = begin(0xEA);
    mark(m, word(time));
    mark(m, date(d));
    mark(m, byte(ignored));
    // The word count precedes the words and is not checked against any limit.
    mark(m, word(int(words.size())));
    for (int w : words) mark(m, word(w));
    return m;
}

RecordMark BlockBuilder::net1Config(int time, const BlockDate& d, const std::vector<int>& words, int ignored) {
    RecordMark m = probeConfig(time, d, words, ignored);
    // Reuses the probeConfig layout and overwrites only the code byte, which sits at start + 1
    // because frame() never escapes.
    bytes_[m.start + 1] = char(0xEB);
    m.code = 0xEB;
    return m;
}

RecordMark BlockBuilder::net2Config(int time, const BlockDate& d, const std::vector<int>& words, int ignored) {
    RecordMark m = probeConfig(time, d, words, ignored);
    bytes_[m.start + 1] = char(0xEC);
    m.code = 0xEC;
    return m;
}

RecordMark BlockBuilder::net1Alarms(int time, const std::vector<int>& bytes) {
    RecordMark m = begin(0xED);
    mark(m, word(time));
    // Counts the alarm bytes in words, rounding up: 5 bytes give 3.
    mark(m, word(int(bytes.size() + 1) / 2));
    for (int b : bytes) mark(m, byte(b));
    return m;
}

RecordMark BlockBuilder::net1Samples(int time, const std::vector<int>& words) {
    RecordMark m = begin(0xEF);
    mark(m, word(time));
    mark(m, word(int(words.size())));
    for (int w : words) mark(m, word(w));
    return m;
}

namespace {
// The five records of the same layout: time, date, two words, one byte.
RecordMark timeDate(BlockBuilder& b, RecordMark m, int time, const BlockDate& d, int w1, int w2, int x) {
    // Replaces the marks with the ends of the five fields. The mark from begin() has none to lose.
    m.after = {b.word(time), b.date(d), b.word(w1), b.word(w2), b.byte(x)};
    m.end = m.after.back();
    return m;
}
}  // namespace

RecordMark BlockBuilder::header(int time, const BlockDate& d, int w1, int w2, int b) {
    return timeDate(*this, begin(0xF1), time, d, w1, w2, b);
}
RecordMark BlockBuilder::statusWords(int time, const BlockDate& d, int w1, int w2, int b) {
    return timeDate(*this, begin(0xF2), time, d, w1, w2, b);
}
RecordMark BlockBuilder::statusChange(int time, const BlockDate& d, int current, int previous, int b) {
    return timeDate(*this, begin(0xF3), time, d, current, previous, b);
}
RecordMark BlockBuilder::timeStamp(int time, const BlockDate& d, int w1, int w2, int b) {
    return timeDate(*this, begin(0xF7), time, d, w1, w2, b);
}
RecordMark BlockBuilder::power(int time, const BlockDate& d, int w1, int w2, int b) {
    return timeDate(*this, begin(0xF8), time, d, w1, w2, b);
}

RecordMark BlockBuilder::sample(int time, const std::vector<int>& words, int ignored) {
    RecordMark m = begin(0xFA);
    mark(m, word(time));
    mark(m, byte(ignored));
    for (int w : words) mark(m, word(w));
    return m;
}

RecordMark BlockBuilder::alarmEvent(int time, int inputs, int alarms, const std::array<int, 8>& codes,
                                    int ignored) {
    RecordMark m = begin(0xFB);
    mark(m, word(time));
    mark(m, byte(ignored));
    mark(m, byte(inputs));
    mark(m, byte(alarms));
    for (int c : codes) mark(m, byte(c));
    return m;
}

RecordMark BlockBuilder::threeWords(int a, int b, int c) {
    RecordMark m = begin(0xFC);
    mark(m, word(a));
    mark(m, word(b));
    return mark(m, word(c));
}

RecordMark BlockBuilder::notUsed() { return begin(0xFD); }

RecordMark BlockBuilder::timeMark(int time, int ignored) {
    RecordMark m = begin(0xFE);
    mark(m, word(time));
    return mark(m, byte(ignored));
}

RecordMark BlockBuilder::code(int c) { return begin(c); }

QByteArray BlockBuilder::image() const {
    QByteArray out = bytes_;
    // Shorter contents are padded with 0xFF up to kImageSize; longer contents are returned uncut.
    if (out.size() < kImageSize) out.append(QByteArray(kImageSize - out.size(), char(0xFF)));
    return out;
}

// ---- configuration words -------------------------------------------------------

std::array<int, 4> packName(const QString& name) {
    // The first ten characters are used, padded with spaces. Any character outside 32..95 becomes
    // '?', and each is stored as its value minus 32, which fits in 6 bits. The 60 bits spread over
    // four words, with c4 and c7 split across word boundaries. For example, "A" gives c0 = 33 and
    // the rest 0, so the first word is 33 << 6 = 2112.
    int c[10];
    for (int i = 0; i < 10; ++i) {
        const int ch = i < name.size() ? name.at(i).unicode() : ' ';
        c[i] = (ch >= 32 && ch <= 95 ? ch : '?') - 32;
    }
    return {
        (c[0] << 6) | c[1],
        (c[2] << 10) | (c[3] << 4) | (c[4] >> 2),
        ((c[4] & 0x03) << 14) | (c[5] << 8) | (c[6] << 2) | (c[7] >> 4),
        ((c[7] & 0x0F) << 12) | (c[8] << 6) | c[9],
    };
}

std::vector<int> probeConfigWords(const std::vector<ProbeSpec>& probes, const QStringList& inputs) {
    const int p = int(probes.size()), d = int(inputs.size());
    // Four header words, then 12 words per probe, then 5 per input. w[1] keeps only the low 4 bits
    // of each count, so 17 probes are recorded as 1.
    std::vector<int> w(size_t(4 + 12 * p + 5 * d), 0);
    w[1] = ((p & 0x0F) << 4) | ((d & 0x0F) << 8);
    for (int i = 0; i < p; ++i) {
        const ProbeSpec& s = probes[size_t(i)];
        const size_t base = size_t(4 + 12 * i);
        // Unit goes in bits 0-4, decimals in bits 10-11 and enabled in bit 15. The packed name
        // occupies words 8-11 of the probe's slot.
        w[base] = (s.unit & 0x1F) | ((s.decimals & 0x03) << 10) | (s.enabled ? 0x8000 : 0);
        const auto name = packName(s.name);
        for (size_t k = 0; k < 4; ++k) w[base + 8 + k] = name[k];
    }
    for (int i = 0; i < d; ++i) {
        const size_t base = size_t(4 + 12 * p + 5 * i);
        const auto name = packName(inputs.at(i));
        // Each input's name fills words 1-4 of its 5-word slot; word 0 stays zero.
        for (size_t k = 0; k < 4; ++k) w[base + 1 + k] = name[k];
    }
    return w;
}

std::vector<int> net1ConfigWords(const std::vector<NetDeviceSpec>& devices) {
    const int n = int(devices.size());
    // Eleven header words, then one offset per device. Each device's block is appended and its
    // start is stored in w[11 + i]. For example, one device with two probes starts at 12 and takes
    // 11 + 5 * 2 = 21 words, for 33 words in all.
    std::vector<int> w(size_t(11 + n), 0);
    w[1] = n & 0xFF;
    for (int i = 0; i < n; ++i) {
        const NetDeviceSpec& dev = devices[size_t(i)];
        const int s = int(w.size());
        w[size_t(11 + i)] = s;
        w.resize(size_t(s + 11 + 5 * int(dev.probes.size())), 0);
        w[size_t(s + 1)] = (int(dev.probes.size()) & 0x3F) << 8;
        w[size_t(s + 2)] = (dev.address & 0xFF) | ((dev.alarmBits & 0x3F) << 8);
        w[size_t(s + 6)] = (dev.model & 0xFF) << 8;
        const auto name = packName(dev.name);
        for (size_t k = 0; k < 4; ++k) w[size_t(s + 7) + k] = name[k];
        for (size_t j = 0; j < dev.probes.size(); ++j) {
            const NetProbeSpec& p = dev.probes[j];
            const size_t base = size_t(s + 11) + 5 * j;
            const auto pname = packName(p.name);
            // Unit goes in bits 11-15. The first name word uses at most 12 bits (63 << 6 | 63),
            // which leaves bit 15 free for the enabled flag.
            w[base] = (p.unit & 0x1F) << 11;
            w[base + 1] = pname[0] | (p.enabled ? 0x8000 : 0);
            w[base + 2] = pname[1];
            w[base + 3] = pname[2];
            w[base + 4] = pname[3];
        }
    }
    return w;
}

}  // namespace tarsel::test
