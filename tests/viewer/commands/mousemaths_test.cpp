// The mouse over the graph: readout texts, measuring, the zoom and delete
// selection over the drawn frame.
#include "viewer/mousemaths.h"

#include "platform/db.h"
#include "support/timezone.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace tarsel::viewer {
namespace {

// Builds a QDateTime from a literal text through db::parseDate and dereferences the result, so
// every text passed here must parse.
QDateTime at(const char* text) { return *db::parseDate(QString::fromLatin1(text)); }

// A plot from x 1000 to 11000 twips over 10000 minutes (1 twip a minute),
// its time axis at y 6000, axes 1000 twips high ... 5000 twips high.
GraphState frame() {
    // Sets the default locale to C, so any number text formed through the default QLocale uses a
    // point decimal, as expected texts such as 50.0C need on any machine.
    QLocale::setDefault(QLocale::c());
    GraphState st;
    st.plot.plotLeft = 1000;
    st.plot.plotRight = 11000;
    st.plot.plotBottom = 6000;
    for (int i = 0; i < kAxisSlots; ++i) st.plot.axisRect[i] = {1000, 1000, 1000, 6000};
    st.setNumAxes(3);
    st.setAxisUnits(st.numAxes(), {"C", "%", "bar", "", "", ""});
    for (int k = 0; k < kMaxAxes; ++k) st.setAxis(k, k == 1 ? -50.f : 0.f, st.axisMax(k), st.axisInc(k), st.axisTexts(k));
    // The value range each axis covers over its 5000-twip height: 100 for the first two axes and
    // zero for the rest, which readoutAt replaces with 10.
    st.plot.axisSpan = {100, 100, 0, 0, 0, 0};
    // The drawn period, over the spring-forward night in Berlin.
    { auto drawn = st.period.drawn(); drawn.start = at("2026-03-28 12:00:00"); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.end = st.period.startDate().addSecs(10000 * 60); st.period.setDrawn(drawn); }
    { auto drawn = st.period.drawn(); drawn.spanMinutes = 10000; st.period.setDrawn(drawn); }
    return st;
}

TEST(MouseReadout, ValuesUnitsAndTimeInsideAndOutside) {
    test::inEachTimeZone([] {
        GraphState st = frame();
        // x lies 870 twips past the left edge, so 870 minutes later. y 3500 is 2500 of 5000 twips
        // above the bottom, a fraction of 0.5. That gives 0 + 100 * 0.5 = 50 on axis 0, -50 + 50 =
        // 0 on axis 1 and 0 + 10 * 0.5 = 5 on axis 2.
        const Readout in = readoutAt(st, 1000 + 14 * 60 + 30, 3500);  // 14:30 later: 02:30 on the 29th
        EXPECT_EQ(in.coordY[0], QString::fromUtf8("50.0C"));
        EXPECT_EQ(in.coordY[1], QString::fromUtf8("0.0%"));
        EXPECT_EQ(in.coordY[2], QString::fromUtf8("5.0bar"));  // span 0 read as 10
        EXPECT_EQ(st.plot.axisSpan[2], 10.f);
        EXPECT_EQ(in.coordY[3], " - ");                         // three axes: the fourth shows " - "
        EXPECT_EQ(in.coordX, "29/MAR 02:30");

        // The left edge itself (x 1000) and the time axis (y 6000) count as outside, like x 900.
        // Outside, each value reads " - " followed by its unit, and both time texts read " - ".
        for (auto [x, y] : {std::pair{900.0, 3000.0}, std::pair{1000.0, 3000.0}, std::pair{5000.0, 6000.0}}) {
            const Readout out = readoutAt(st, x, y);
            EXPECT_EQ(out.coordY[0], " - C");
            EXPECT_EQ(out.coordY[1], " - %");
            EXPECT_EQ(out.coordX, " - ");
            EXPECT_EQ(out.diffX, " - ");
        }
    });
}

TEST(MouseReadout, TimeDifferences) {
    const struct {
        double days;
        const char* text;
    } cases[] = {{1 + 2 / 24.0, "1 02:00:00"},  {-(1 + 2 / 24.0), "1 02:00:00"}, {30 / 1440.0, "00:30:00"},
                 {2 + 3.5 / 24, "2 03:30:00"}, {0, "00:00:00"},                {-30 / 1440.0, "00:30:00"}};
    // The text is the size of the difference, with any sign dropped and whole days shown only when
    // there is at least one; 30 / 1440 days is 30 minutes, "00:30:00".
    for (const auto& c : cases) EXPECT_EQ(timeDifferenceText(c.days), c.text) << c.days;
}

TEST(MouseReadout, AMeasureReadsTheSameBothWays) {
    test::inEachTimeZone([] {
        GraphState st = frame();
        // b is 26 * 60 = 1560 twips right of a, which at one twip a minute is 1 day and 2 hours.
        const double a = 2000, b = 2000 + 26 * 60;  // 1 day and 2 hours apart
        // y 5000 is 1000 of 5000 twips above the bottom, so axis 0 stores 0 + 100 * 0.2 = 20 as
        // the start value.
        ASSERT_TRUE(startMeasure(st, a, 5000).inside);
        EXPECT_FLOAT_EQ(st.mouse.measureStartValue[0], 20.f);
        const Readout fwd = readoutAt(st, b, 4000);
        EXPECT_EQ(fwd.diffX, "1 02:00:00");
        EXPECT_EQ(fwd.diffY[0], "20.0");
        const MeasureStart back = startMeasure(st, b, 4000);
        EXPECT_FALSE(back.startX.isEmpty());
        EXPECT_EQ(readoutAt(st, a, 5000).diffX, "1 02:00:00");
        // Measured back from b, the time difference still has no sign, but the value difference
        // does: 20 - 40 = -20.
        EXPECT_EQ(readoutAt(st, a, 5000).diffY[0], "-20.0");
        // A press outside keeps the earlier start.
        const QDateTime kept = st.mouse.measureStartDate;
        // x 500 lies left of the plot, so the press is refused and the stored start date stays.
        EXPECT_FALSE(startMeasure(st, 500, 5000).inside);
        EXPECT_EQ(st.mouse.measureStartDate, kept);
    });
}

TEST(MouseSelection, EndsByTheDrawnPeriodInEitherDirection) {
    test::inEachTimeZone([] {
        GraphState st = frame();
        // selectionTime maps x linearly from plotLeft and plotRight onto the drawn start and end,
        // so 60 twips past the left edge is 3600 seconds later.
        EXPECT_EQ(selectionTime(st, 1000), st.period.startDate());
        EXPECT_EQ(selectionTime(st, 11000), st.period.endDate());
        EXPECT_EQ(selectionTime(st, 1000 + 60), st.period.startDate().addSecs(3600));
        // orderedSpan puts the earlier time first, so a right-to-left drag gives the same span as
        // a left-to-right one.
        const SelectedSpan lr = orderedSpan(selectionTime(st, 3000), selectionTime(st, 7000));
        const SelectedSpan rl = orderedSpan(selectionTime(st, 7000), selectionTime(st, 3000));
        EXPECT_EQ(lr.from, rl.from);
        EXPECT_EQ(lr.to, rl.to);
        EXPECT_EQ(zoomText(lr.from), "2026/03/29 21:20:00");
    });
}

TEST(MouseSelection, LengthClampAndRectangle) {
    GraphState st = frame();
    // A selection needs more than 200 twips of travel in either direction; exactly 200 is too
    // short, 201 is enough.
    EXPECT_FALSE(selectionLongEnough(3000, 3200));
    EXPECT_TRUE(selectionLongEnough(3000, 3201));
    EXPECT_FALSE(selectionLongEnough(3000, 2800));
    EXPECT_TRUE(selectionLongEnough(3000, 2799));
    // Delete drags stay inside the plot; zoom ends may lie right of it.
    EXPECT_EQ(selectionX(st, 500, true), 1000);
    EXPECT_EQ(selectionX(st, 15000, true), 11000);
    EXPECT_EQ(selectionX(st, 15000, false), 15000);
    // The rectangle runs from the smaller of dragStartX and the pointer to the larger, from y 1000
    // with a height of 5000.
    st.mouse.dragStartX = 5000;
    EXPECT_EQ(*selectionRect(st, 7000), QRectF(5000, 1000, 2000, 5000));
    EXPECT_EQ(*selectionRect(st, 4000), QRectF(4000, 1000, 1000, 5000));
    EXPECT_FALSE(selectionRect(st, 900));
}

// The minutes deleted, in the locale's short date-and-time text: day first
// in Spanish and in British English; the machine's locale by default.
TEST(MouseSelection, TheQuestionShowsTheMinutesDeletedInTheLocalesText) {
    // Both ends carry seconds, which the question drops: 10:30:59 is shown as 10:30, cut rather
    // than rounded.
    const SelectedSpan s{at("2026-12-12 09:26:45"), at("2026-12-13 10:30:59")};
    const struct {
        QLocale locale;
        const char* from;
        const char* to;
    } cases[] = {
        {QLocale(QLocale::Spanish, QLocale::Spain), "12/12/26 9:26", "13/12/26 10:30"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "12/12/2026 09:26", "13/12/2026 10:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(deleteQuestion(s, c.locale), QString::fromUtf8("¿Confirma eliminación de datos \n  Desde: %1\n"
                                                                 "  Hasta: %2?")
                                                   .arg(QString::fromUtf8(c.from), QString::fromUtf8(c.to)));
    }
    const QLocale machine = QLocale::system();
    EXPECT_EQ(deleteQuestion(s), deleteQuestion(s, machine));
    // Compared against the start cut to its minute, in the system locale's short format.
    EXPECT_TRUE(deleteQuestion(s).contains(machine.toString(at("2026-12-12 09:26:00"), QLocale::ShortFormat)));
}

}  // namespace
}  // namespace tarsel::viewer
