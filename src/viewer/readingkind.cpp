/*
 * Sorts a stored reading into a kind. The recorder rule checks NaN, -infinity, the codes above
 * 999996, the fault range and the word codes. The Minaro rule checks its own no-link range first.
 * The supervision rule weighs a state together with its value.
 */
#include "viewer/readingkind.h"

#include <cmath>

namespace tarsel::viewer {

using namespace readingcode;

ReadingKind recorderCodeReading(double value) {
    if (std::isnan(value)) return ReadingKind::NotANumber;
    // Compared as stored (single precision): a number beyond its range is
    // an infinity of its sign, -1e39 as much as +1e39.
    const float f = float(value);
    // This is checked before the code ranges because -infinity matches none of them and would
    // otherwise come out as Value.
    if (std::isinf(f) && f < 0) return ReadingKind::MinusInfinity;
    // +infinity lands here and, matching none of the three codes, is a BlankCode.
    if (f > kBlankAbove) {
        if (f == kNoLink) return ReadingKind::NoLink;
        if (f == kError) return ReadingKind::Error;
        if (f == kUnknown) return ReadingKind::Unknown;
        return ReadingKind::BlankCode;
    }
    if (f == kBlankAbove) return ReadingKind::TopFaultCode;
    if (f >= kFaultFrom) return ReadingKind::FaultCode;
    if (f == kWordNoLink || f == kWordLowest || f == kTenthNoLink) return ReadingKind::WordNoLink;
    if (f == kWordError) return ReadingKind::WordError;
    if (f == kWordOver || f == kTenthOver) return ReadingKind::WordOver;
    return ReadingKind::Value;
}

ReadingKind minaroReading(double value) {
    // -infinity is at most -2000, so it becomes MinaroNoLink before the recorder rule sees it.
    if (value <= kMinaroNoLinkAtMost) return ReadingKind::MinaroNoLink;
    return recorderReading(value);
}

StateKind supervisionState(bool stateNull, int state, bool numeric, double value) {
    const bool noLink = numeric && value == kStateNoLinkValue;
    if (stateNull) return noLink ? StateKind::MissingNoLink : StateKind::MissingError;
    if (state < kStateNoLinkFrom) return StateKind::Good;
    return noLink ? StateKind::NoLink : StateKind::Error;
}

}  // namespace tarsel::viewer
