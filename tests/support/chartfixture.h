#pragma once
// A graph state for the chart tests: one day from 2024/03/01 00:00 and one
// Y axis "C" from 0 to 44 by 4 (the frame then puts plotLeft at 500,
// plotRight at 9400 and plotBottom at 5100 in a 10000 x 5700 rectangle).
#include "viewer/graphstate.h"

namespace tarsel::test {

inline viewer::GraphState oneDayOneAxis() {
    viewer::GraphState st;
    st.setNumAxes(1);
    st.setAxisUnit(0, "C");
    st.setAxis(0, 0, 44, 4, st.axisTexts(0));
    st.period.setFrom({st.period.from().text, "2024/03/01 00:00"});
    st.period.setTo({st.period.to().text, "2024/03/02 00:00"});
    return st;
}

}  // namespace tarsel::test
