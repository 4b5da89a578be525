#pragma once

// What a stored reading is: a measurement, or one of the codes the
// recorders and the supervision devices write instead. One rule per data
// source; the graph, the table and the statistics each show a kind their
// own way.

namespace tarsel::viewer {

// The numbers a stored reading holds instead of a measurement. Codes are
// compared as the recorder's 32-bit float word.
namespace readingcode {
inline constexpr float kNoLink = 999999.f;       // "NoLnk"
inline constexpr float kError = 999998.f;        // "Err"
inline constexpr float kUnknown = 999997.f;      // "???"
inline constexpr float kBlankAbove = 999996.f;   // other numbers above: a code without a text
inline constexpr float kFaultFrom = 999990.f;    // 999990 and up: fault codes
inline constexpr float kWordNoLink = 32536.f;    // "NoLnk"
inline constexpr float kWordLowest = -32768.f;   // "NoLnk"
inline constexpr float kTenthNoLink = -3276.8f;  // "NoLnk" (a word in tenths)
inline constexpr float kWordError = 32767.f;     // "Err": no data or a fault
inline constexpr float kWordOver = 32768.f;      // no measurement, shown as a number
inline constexpr float kTenthOver = 3276.8f;     // no measurement, shown as a number
inline constexpr double kMinaroNoLinkAtMost = -2000.0;  // Minaro: no link or an error, -2000 and below
inline constexpr int kStateNoLinkFrom = 3;              // ZHQ/WNC: a state of 3 or more
inline constexpr double kStateNoLinkValue = 2;          // ... with this value: no link (any other: an error)
}  // namespace readingcode

enum class ReadingKind {
    Value,             // a measurement
    NotANumber,        // NaN
    MinusInfinity,     // -infinity
    NoLink,            // 999999
    Error,             // 999998
    Unknown,           // 999997
    BlankCode,         // above 999996 and none of the three (+infinity too)
    TopFaultCode,      // 999996
    FaultCode,         // 999990 up to 999996
    WordNoLink,        // 32536, -32768, -3276.8
    WordError,         // 32767
    WordOver,          // 32768, 3276.8
    MinaroNoLink,      // Minaro: -2000 and below (-infinity too)
};

// A recorder's stored value (TS1000 and KRVT files, and a ZHQ/WNC value
// whose state is good or missing).
ReadingKind recorderCodeReading(double value);
inline ReadingKind recorderReading(double value) {
    // Every code lies outside -3276.8 .. 3276.8 (or is no number): most
    // readings are told at once (this runs for every row read).
    const float f = float(value);
    if (f > readingcode::kTenthNoLink && f < readingcode::kTenthOver) return ReadingKind::Value;
    return recorderCodeReading(value);
}
// A Minaro value: its own no-link range, then the recorder's codes.
ReadingKind minaroReading(double value);

// A ZHQ/WNC reading's state. A bad or missing state names no link when the
// value is 2, an error otherwise.
enum class StateKind {
    Good,           // below 3: the value is read as a recorder's
    NoLink,         // 3 or more, value 2
    Error,          // 3 or more, any other value
    MissingNoLink,  // no state, value 2
    MissingError,   // no state, any other value
};
StateKind supervisionState(bool stateNull, int state, bool numeric, double value);
inline bool stateSaysNoLink(StateKind k) { return k == StateKind::NoLink || k == StateKind::MissingNoLink; }

}  // namespace tarsel::viewer
