#pragma once
// Builds recorder block images byte by byte for tests, tools and the fuzz
// target: one emitter per record code writes 0xFF, the code and the payload
// with the escape rule (a data byte 0xFF is written FF 01), and tells the
// raw position after each field, from which the expected PF keys follow.
// The image is padded with 0xFF (erased storage) to 65,536 bytes.
//
// The builder and the decoder must never share a mistake: the builder's
// output is checked against byte sequences written out by hand.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <initializer_list>
#include <vector>

namespace tarsel::test {

inline constexpr int kImageSize = 65536;

// Where one record lies in the raw image.
struct RecordMark {
    int code = 0;
    int start = 0;           // the framing 0xFF
    std::vector<int> after;  // raw position after each payload field, in order
    int end = 0;             // raw position after the record
    int field(size_t i) const { return after.at(i); }
};

// A date as the recorder writes it.
struct BlockDate {
    int year = 2001;  // 2000 to 2255
    int month = 1;
    int day = 1;
};

// A clock value of the clock change record (year 2000 to 2255).
struct ClockValue {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// One parameter change entry; each number travels as first x 255 + second.
struct ParameterEntry {
    int group = 0, index = 0, oldValue = 0, newValue = 0;
};

// Time word of a time of day (2-second units); odd seconds round down.
int timeWord(int hour, int minute, int second);
// A number 0 .. 65,279 as the two bytes first x 255 + second.
std::array<int, 2> split255(int value);

class BlockBuilder {
public:
    // ---- raw bytes (no escape rule) ------------------------------------------
    BlockBuilder& raw(std::initializer_list<int> bytes);
    BlockBuilder& raw(const QByteArray& bytes);
    int pos() const { return int(bytes_.size()); }

    // ---- framing and fields --------------------------------------------------
    // Starts a record: 0xFF and the code, raw.
    void frame(int code);
    // Payload fields through the escape rule; each returns the raw position
    // after it.
    int byte(int b);
    int word(int w);
    int date(const BlockDate& d);

    // ---- one emitter per record code ----------------------------------------
    RecordMark endOfData();                                             // FF 00
    RecordMark filler(int a = 0, int b = 0);                            // DC
    RecordMark clockChange(const ClockValue& before, const ClockValue& after, int ignored1 = 0,
                           int ignored2 = 0);                           // E6
    RecordMark parameterChange(int time, const std::vector<ParameterEntry>& entries);  // E7
    // E7 with entries given as their eight bytes each, as they stand.
    RecordMark parameterChangeBytes(int time, const std::vector<std::array<int, 8>>& entries);
    RecordMark configEnd(int time, int ignored = 0);                    // E9
    RecordMark probeConfig(int time, const BlockDate& d, const std::vector<int>& words,
                           int ignored = 0);                            // EA
    RecordMark net1Config(int time, const BlockDate& d, const std::vector<int>& words,
                          int ignored = 0);                             // EB
    RecordMark net2Config(int time, const BlockDate& d, const std::vector<int>& words,
                          int ignored = 0);                             // EC
    // ED: the count is half the number of bytes (rounded up; an odd list
    // leaves the record one byte short, as some tests want).
    RecordMark net1Alarms(int time, const std::vector<int>& bytes);
    RecordMark net1Samples(int time, const std::vector<int>& words);   // EF
    RecordMark header(int time, const BlockDate& d, int w1 = 0, int w2 = 0, int b = 0);       // F1
    RecordMark statusWords(int time, const BlockDate& d, int w1 = 0, int w2 = 0, int b = 0);  // F2
    RecordMark statusChange(int time, const BlockDate& d, int current, int previous, int b = 0);  // F3
    RecordMark timeStamp(int time, const BlockDate& d, int w1 = 0, int w2 = 0, int b = 0);    // F7
    RecordMark power(int time, const BlockDate& d, int w1 = 0, int w2 = 0, int b = 0);        // F8
    RecordMark sample(int time, const std::vector<int>& words, int ignored = 0);              // FA
    RecordMark alarmEvent(int time, int inputs, int alarms, const std::array<int, 8>& codes,
                          int ignored = 0);                             // FB
    RecordMark threeWords(int a = 0, int b = 0, int c = 0);             // FC
    RecordMark notUsed();                                               // FD
    RecordMark timeMark(int time, int ignored = 0);                     // FE
    // 0xFF and any code, without payload (unknown codes).
    RecordMark code(int code);

    const QByteArray& bytes() const { return bytes_; }
    // The bytes padded with 0xFF to 65,536 (longer content is kept whole).
    QByteArray image() const;

private:
    RecordMark begin(int code);
    RecordMark& mark(RecordMark& m, int after);
    QByteArray bytes_;
};

// ---- configuration words -----------------------------------------------------
// Ten characters (codes 32 to 95; others become "?") packed 6 bits each into
// four words, as the recorder sends names. Shorter names are padded with
// blanks.
std::array<int, 4> packName(const QString& name);

struct ProbeSpec {
    int unit = 0;  // unit code 0 to 31
    int decimals = 1;
    bool enabled = true;
    QString name;
};
// The words of a probe configuration record for these probes and inputs.
std::vector<int> probeConfigWords(const std::vector<ProbeSpec>& probes, const QStringList& inputs);

struct NetProbeSpec {
    int unit = 0;
    bool enabled = true;
    QString name;
};
struct NetDeviceSpec {
    int address = 1;
    int model = 0;
    int alarmBits = 0;
    QString name;
    std::vector<NetProbeSpec> probes;
};
// The words of a Network1 configuration record for these devices.
std::vector<int> net1ConfigWords(const std::vector<NetDeviceSpec>& devices);

}  // namespace tarsel::test
