// The one rule per data source that tells a measurement from the codes.
#include "viewer/readingkind.h"

#include <gtest/gtest.h>

#include <limits>

namespace tarsel::viewer {
namespace {

// NaN and the two infinities test the edges that a plain range check would miss.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
using K = ReadingKind;

struct KindCase {
    double value;
    ReadingKind kind;
};

// Boundaries are exact. 32767 is WordError but 32767.1 is Value, and 32536 is WordNoLink but
// 32535.9 is Value. Both 32768 and 3276.8 are WordOver, and both -32768 and -3276.8 are
// WordNoLink. Codes run from 999990 to 999999, 999996.5 is BlankCode, and 1000000, +inf and 1e39
// are BlankCode too.
const KindCase kRecorder[] = {
    {0, K::Value},           {-1.5, K::Value},          {2, K::Value},
    {32000.1, K::Value},     {32766.9, K::Value},       {32767, K::WordError},
    {32767.1, K::Value},     {32768, K::WordOver},      {3276.8, K::WordOver},
    {32536, K::WordNoLink},  {32535.9, K::Value},       {-32768, K::WordNoLink},
    {-3276.8, K::WordNoLink}, {-3276.7, K::Value},      {-32000.1, K::Value},
    {-2000, K::Value},       {-2000.1, K::Value},       {999989.9, K::Value},
    {999990, K::FaultCode},  {999995, K::FaultCode},    {999996, K::TopFaultCode},
    {999996.5, K::BlankCode}, {999997, K::Unknown},     {999998, K::Error},
    {999999, K::NoLink},     {1000000, K::BlankCode},   {kNaN, K::NotANumber},
    {kInf, K::BlankCode},    {-kInf, K::MinusInfinity}, {1e39, K::BlankCode},
    {-1e39, K::MinusInfinity},
};

TEST(ReadingKind, RecorderValuesByKind) {
    for (const KindCase& c : kRecorder)
        EXPECT_EQ(int(recorderReading(c.value)), int(c.kind)) << "value " << c.value;
}

TEST(ReadingKind, MinaroValuesByKind) {
    // Unlike the recorder rule, Minaro counts -2000 and everything below it, down to -inf, as no
    // link. -1999.9 is still a value. The recorder's word and fault codes still apply.
    const KindCase cases[] = {
        {-1999.9, K::Value},          {-2000, K::MinaroNoLink},   {-2000.1, K::MinaroNoLink},
        {-3276.8, K::MinaroNoLink},   {-32768, K::MinaroNoLink},  {-kInf, K::MinaroNoLink},
        {kNaN, K::NotANumber},        {32767, K::WordError},      {32536, K::WordNoLink},
        {999999, K::NoLink},          {999990, K::FaultCode},     {12.5, K::Value},
    };
    for (const KindCase& c : cases) EXPECT_EQ(int(minaroReading(c.value)), int(c.kind)) << "value " << c.value;
}

TEST(ReadingKind, SupervisionStatesByKind) {
    using S = StateKind;
    struct Case {
        bool stateNull;
        int state;
        bool numeric;
        double value;
        StateKind kind;
    };
    // A null state gives MissingNoLink for value 2 and MissingError otherwise. States 0 to 2 are
    // Good whatever the value, even 999999. States 3 and 4 give NoLink only for numeric 2; any
    // other value, NaN or a non-numeric reading gives Error.
    const Case cases[] = {
        {true, 0, true, 2, S::MissingNoLink}, {true, 0, true, 5, S::MissingError},
        {true, 0, false, 0, S::MissingError}, {false, 0, true, 2, S::Good},
        {false, 1, true, 999999, S::Good},    {false, 2, false, 0, S::Good},
        {false, 3, true, 2, S::NoLink},       {false, 3, true, 5, S::Error},
        {false, 4, true, 2, S::NoLink},       {false, 4, true, kNaN, S::Error},
        {false, 3, false, 2, S::Error},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(supervisionState(c.stateNull, c.state, c.numeric, c.value)), int(c.kind))
            << "state " << (c.stateNull ? -1 : c.state) << " value " << c.value;
}

}  // namespace
}  // namespace tarsel::viewer
