/*
 * Keeps zoom and delete mode as flags on GraphState, each barred while the other is on. Entering
 * either mode runs saveView, which stores the period tags as dates and turns the axis boxes into
 * axis values. Leaving zoom restores the period and rewrites the boxes from the saved axes;
 * endDeleteMode restores only the period. The other helpers pick the close button's action and
 * flip the /GX size and header state.
 */
#include "viewer/windowcommands.h"

#include "shell/context.h"
#include "shell/periodtext.h"
#include "viewer/viewerload.h"

namespace tarsel::viewer {
namespace {

// A number as the axis boxes show it (the locale's decimal separator).
QString boxText(float v) {
    // Seven significant digits, a float's precision; 2.5f gives "2.5", which a "," separator turns
    // into "2,5".
    QString t = QString::number(v, 'g', 7);
    const QString sep = ctx().gSepDec;
    return sep.isEmpty() ? t : t.replace(QLatin1Char('.'), sep);
}

void restorePeriod(GraphState& st) {
    PeriodBox from = st.period.from(), to = st.period.to();
    // Only a valid saved date replaces a tag; an invalid one leaves the current tag, and the shown
    // text stays in both cases.
    if (st.period.savedFrom().isValid()) from.setTagKeepingText(period::tagText(st.period.savedFrom()));
    if (st.period.savedTo().isValid()) to.setTagKeepingText(period::tagText(st.period.savedTo()));
    st.period.setBoxes(from, to);
}

}  // namespace

bool zoomAllowed(const GraphState& st, bool tableShown) { return !st.deleteMode && !tableShown; }
bool deleteAllowed(const GraphState& st, bool allowDelete) { return allowDelete && !st.zoomMode; }

void saveView(GraphState& st) {
    // A tag that does not read as a date is saved as an invalid QDateTime, which restorePeriod
    // then skips.
    st.period.setSaved(period::tagDate(st.period.from().tag).value_or(QDateTime()),
                       period::tagDate(st.period.to().tag).value_or(QDateTime()));
    const QString sep = ctx().gSepDec;
    for (int i = 0; i < kMaxAxes; ++i) {
        // A box holding a number gives the axis that value.
        const AxisTexts& t = st.axisTexts(i);
        // A box that is not a number in the user's notation keeps the axis's current value, so an
        // empty max box leaves max unchanged.
        const auto number = [&](const QString& text, float current) { return localeNumber(text, sep).value_or(current); };
        st.setAxis(i, number(t.min, st.axisMin(i)), number(t.max, st.axisMax(i)), number(t.inc, st.axisInc(i)), t);
    }
    st.saveAxes();
}

bool Zoom(GraphState& st) {
    // Any zoom range under way is dropped in both directions of the toggle.
    st.period.clearZoomRange();
    st.zoomMode = !st.zoomMode;
    if (st.zoomMode) {
        saveView(st);
        return true;
    }
    restorePeriod(st);
    for (int i = 0; i < kMaxAxes; ++i) {
        const auto [mn, mx, inc] = st.savedAxis(i);
        // The boxes show the saved numbers in canonical form, not the text the user typed.
        st.setAxis(i, mn, mx, inc, {boxText(mn), boxText(mx), boxText(inc)});
    }
    return false;
}

bool AskDeleteData(GraphState& st) {
    st.deleteMode = !st.deleteMode;
    if (st.deleteMode) saveView(st);
    st.period.clearZoomFrom();
    return st.deleteMode;
}

BackAction backAction(const AppContext& c, bool hasCommandLine) {
    if (!hasCommandLine) return BackAction::ToMenu;
    // A nonzero /GX width toggles the size; without one the program ends.
    return c.gGXWidth != 0 ? BackAction::ToggleSize : BackAction::EndProgram;
}

SizeToggle toggleSize(WindowFlags& w, AppContext& c, int shift) {
    if (c.gGXWidth == 0) return SizeToggle::None;
    if (shift == 0) {
        // Any graphSize but "MAX", empty included, counts as small, so the first toggle goes to
        // MAX with the header shown.
        const bool toMax = w.graphSize != QLatin1String("MAX");
        c.gNoHeader = !toMax;
        w.graphSize = toMax ? QStringLiteral("MAX") : QStringLiteral("MIN");
        return SizeToggle::Resized;
    }
    if (shift == 1) {
        c.gNoHeader = !c.gNoHeader;
        return SizeToggle::HeaderSwitched;
    }
    return SizeToggle::None;
}

QRect toggledGeometry(const WindowFlags& w, const AppContext& c) { return screenSizeRect(w.graphSize, c); }

bool toggleHelpMode(WindowFlags& w) {
    w.helpMode = !w.helpMode;
    return w.helpMode;
}

bool legendBeyondArea(int left, int width, int areaWidth) { return left + width > areaWidth; }

// Integer division; a frame wider than the window gives a negative left, e.g. 1000 and 1200 give
// -100.
int centredLeft(int windowWidth, int frameWidth) { return (windowWidth - frameWidth) / 2; }

void endDeleteMode(GraphState& st) {
    st.deleteMode = false;
    st.period.clearZoomFrom();
    restorePeriod(st);
}

}  // namespace tarsel::viewer
