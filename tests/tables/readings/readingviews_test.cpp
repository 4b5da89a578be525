// Every view's decision on one stored reading, for the values around each
// code: the graph's gap rule, the table's cell and its counter rule, and
// the statistics' rule must stay as they are.
#include "chart/series.h"
#include "tables/crosstab.h"
#include "tables/statistics.h"
#include "viewer/samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tarsel {
namespace {

// The NaN and infinity cases, with their near-infinite neighbours ±1e39, show what each view does
// with a value that is no finite reading.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Nine significant digits reveal float rounding: 32000.1 narrowed to float prints as 32000.0996,
// while the double path prints 32000.1.
std::string num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// An absent value prints as "-", so a reading a view drops reads as a dash in the expected line.
std::string opt(const std::optional<float>& v) { return v ? num(*v) : "-"; }
std::string opt(const std::optional<double>& v) { return v ? num(*v) : "-"; }

// graph plain|energy|minaro ; table cell plain|energy, counter ; table source
// recorder|minaro ; statistics recorder|minaro|supervision
std::string decisions(double v) {
    // Each graph rule set is tried on the same row; "+" is added only when rowValue keeps a value
    // and inRange accepts it, with the rule's energy flag passed to inRange. For 32000.1 only the
    // energy rule prints "+".
    chart::SeriesRow row;
    row.value = v;
    row.numeric = true;
    std::string s;
    for (const chart::RowRules r : {chart::RowRules{false, false, false, nullptr},
                                    chart::RowRules{true, false, false, nullptr},
                                    chart::RowRules{false, false, true, nullptr}}) {
        const std::optional<float> g = chart::rowValue(row, r);
        s += opt(g);
        s += g && chart::inRange(*g, r.energy) ? "+ " : " ";
    }
    // The table cell and the counter test see the value narrowed to float, while the source and
    // statistics columns below see the double.
    const float f = float(v);
    s += "| " + std::to_string(int(tables::displayCell(f, {}).kind)) + " " +
         std::to_string(int(tables::displayCell(f, {false, true, {}}).kind)) + " " +
         (tables::isCounterReading(f) ? "c" : "-");
    // In the expected lines Minaro turns NaN and negatives from -2000 down into -32768, while
    // -1999.9 passes; the recorder source keeps every value as given.
    viewer::Sample sample;
    sample.value = v;
    sample.numeric = true;
    s += " | " + opt(tables::tableSourceValue(viewer::DataSource::Ts1000, sample)) + " " +
         opt(tables::tableSourceValue(viewer::DataSource::Minaro, sample));
    s += " |";
    // The three letters follow the order Ts1000, Minaro, Zhq, each asked with the same numeric
    // StatRow.
    for (const viewer::DataSource src :
         {viewer::DataSource::Ts1000, viewer::DataSource::Minaro, viewer::DataSource::Zhq})
        s += tables::isValidReading(src, tables::StatRow{v, true, true}) ? " y" : " n";
    return s;
}

// One input value and the whole decision line it must give, compared as a single string so any
// changed field fails the case.
struct Case {
    double value;
    const char* expected;
};

TEST(ReadingViews, EveryViewDecidesAsBeforeAroundEachCode) {
    // The values sit on and a tenth beside the codes 32767, 32536, 3276.8, -2000 and 999996 to
    // 1000000, so each neighbour shows on which side a rule changes.
    const Case cases[] = {
        {0, "0+ 0+ 0+ | 7 8 c | 0 0 | y y y"},
        {1.5, "1.5+ 1.5+ 1.5+ | 7 8 c | 1.5 1.5 | y y y"},
        {-1.5, "-1.5+ -1.5+ -1.5+ | 7 8 c | -1.5 -1.5 | y y y"},
        {2, "2+ 2+ 2+ | 7 8 c | 2 2 | y y y"},
        {32000, "32000+ 32000+ 32000+ | 7 8 c | 32000 32000 | y y y"},
        {32000.1, "32000.0996 32000.0996+ 32000.0996 | 7 8 c | 32000.1 32000.1 | y y y"},
        {32766.9, "32766.9004 32766.9004+ 32766.9004 | 7 8 c | 32766.9 32766.9 | y y y"},
        {32767, "32767 - 32767 | 3 3 - | 32767 32767 | n n n"},
        {32767.1, "32767.0996 32767.0996+ 32767.0996 | 7 8 c | 32767.1 32767.1 | y y y"},
        {32768, "32768 32768+ 32768 | 7 8 c | 32768 32768 | n n n"},
        {32536, "32536 32536+ 32536 | 2 2 - | 32536 32536 | n n n"},
        {32535.9, "32535.9004 32535.9004+ 32535.9004 | 7 8 c | 32535.9 32535.9 | y y y"},
        {3276.8, "3276.80005+ 3276.80005+ 3276.80005+ | 7 8 c | 3276.8 3276.8 | n n n"},
        {-3276.8, "-3276.80005 -3276.80005 - | 2 2 - | -3276.8 -32768 | n n n"},
        {-3276.7, "-3276.69995+ -3276.69995+ - | 7 8 c | -3276.7 -32768 | y n y"},
        {-32768, "-32768 -32768 - | 2 2 - | -32768 -32768 | n n n"},
        {-32000, "-32000+ -32000+ - | 7 8 c | -32000 -32768 | y n y"},
        {-32000.1, "-32000.0996 -32000.0996 - | 7 8 c | -32000.1 -32768 | y n y"},
        {-1999.9, "-1999.90002+ -1999.90002+ -1999.90002+ | 7 8 c | -1999.9 -1999.9 | y y y"},
        {-2000, "-2000+ -2000+ - | 7 8 c | -2000 -32768 | y n y"},
        {-2000.1, "-2000.09998+ -2000.09998+ - | 7 8 c | -2000.1 -32768 | y n y"},
        {999989.9, "999989.875 999989.875+ 999989.875 | 7 8 c | 999989.9 999989.9 | y y y"},
        {999990, "999990 - 999990 | 7 8 - | 999990 999990 | n n n"},
        {999995, "999995 - 999995 | 7 8 - | 999995 999995 | n n n"},
        {999996, "- - - | 7 8 - | 999996 999996 | n n n"},
        {999996.5, "- - - | 1 1 - | 999996.5 999996.5 | n n n"},
        {999997, "- - - | 4 4 - | 999997 999997 | n n n"},
        {999998, "- - - | 3 3 - | 999998 999998 | n n n"},
        {999999, "- - - | 2 2 - | 999999 999999 | n n n"},
        {1000000, "- - - | 1 1 - | 1000000 1000000 | n n n"},
        {kNaN, "- - - | 7 8 - | nan -32768 | n n n"},
        {kInf, "- - - | 1 1 - | inf inf | n n n"},
        {-kInf, "-inf -inf - | 7 8 c | -inf -32768 | n n n"},
        {1e39, "- - - | 1 1 - | 1e+39 1e+39 | n n n"},
        {-1e39, "-inf -inf - | 7 8 c | -1e+39 -32768 | n n n"},
    };
    // The failure message names the input through num, the same formatting the line uses.
    for (const Case& c : cases) EXPECT_EQ(decisions(c.value), c.expected) << "value " << num(c.value);
}

// ZHQ/WNC: the table's value for each state and value; the state is also
// what the statistics and the graph ask.
TEST(ReadingViews, SupervisionTableValueByStateAsBefore) {
    // Each state is asked with these four numeric values and one non-numeric sample, giving five
    // fields per line.
    const double values[] = {2, 5, 999999, kNaN};
    std::string s;
    // State -1 stands for a null state, with the state field left at 0.
    for (int state = -1; state <= 4; ++state) {
        for (const double v : values) {
            viewer::Sample sample;
            sample.value = v;
            sample.numeric = true;
            sample.stateNull = state < 0;
            sample.state = state < 0 ? 0 : state;
            s += opt(tables::tableSourceValue(viewer::DataSource::Zhq, sample)) + " ";
        }
        // Only the state is set here; its value prints "-" for states 0 to 2 and 32767 otherwise.
        viewer::Sample text;  // a value that is no number
        text.stateNull = state < 0;
        text.state = state < 0 ? 0 : state;
        s += opt(tables::tableSourceValue(viewer::DataSource::Zhq, text)) + "\n";
    }
    // States 0 to 2 pass the value through; no state, 3 and 4 give -32768 for the value 2 and
    // 32767 for 5, 999999, NaN and the non-numeric sample.
    EXPECT_EQ(s,
              "-32768 32767 32767 32767 32767\n"  // no state
              "2 5 999999 nan -\n"                // 0
              "2 5 999999 nan -\n"                // 1
              "2 5 999999 nan -\n"                // 2
              "-32768 32767 32767 32767 32767\n"  // 3
              "-32768 32767 32767 32767 32767\n"); // 4
}

}  // namespace
}  // namespace tarsel
