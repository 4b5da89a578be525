#pragma once
// What the mouse over the graph reads, as plain functions over the frame
// the screen drew last (st.plot, the axes and the drawn period): the
// time and the value under the pointer, the coordinate readout texts,
// the measured differences, the zoom and delete selection and its
// rectangle. The graph widget only passes positions (twips) in.
//
// Both ends of a selection are mapped with the drawn frame's period
// (startDate..endDate over plotLeft..plotRight), so a press and a release
// use one scale also when the drawn period differs from the boxes (an
// energy probe widens it to whole days). A delete drag is held inside
// the plot.
#include "viewer/graphstate.h"

#include <QDateTime>
#include <QLocale>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

namespace tarsel::viewer {

// Twips per minute along the time axis (0 for an empty period).
double mouseScaleX(const GraphState& st);
// Twips per unit of axis i; an axis span of 0 is read as 10 and kept so.
double mouseScaleY(PlotGeometry& plot, int axis);
// Inside the plot: right of the left axis and above the time axis (strict).
bool insidePlot(const PlotGeometry& plot, double x, double y);
// The time under the pointer (whole milliseconds), from startDate.
QDateTime timeUnder(const GraphState& st, double x);
// The value on axis i under the pointer.
double valueUnder(GraphState& st, int axis, double y);

// The coordinate legend and the difference panel for one pointer place.
struct Readout {
    std::array<QString, kMaxAxes> coordY;  // COORDY(0..3)
    QString coordX;                        // COORDX
    std::array<QString, kMaxAxes> diffY;   // DIFCOORDY(0..3)
    QString diffX;                         // DIFCOORDX
};
Readout readoutAt(GraphState& st, double x, double y);

// A measuring press: the start values (per axis, inside the plot) and the
// start time held to whole seconds. Returns the start-point texts
// (INICOORDY(i), INICOORDX); outside the plot nothing is kept and every
// text is empty.
struct MeasureStart {
    bool inside = false;
    std::array<QString, kMaxAxes> startY;
    QString startX;
};
MeasureStart startMeasure(GraphState& st, double x, double y);

// "1 02:00:00", "00:30:00": a time difference in days without its sign.
QString timeDifferenceText(double days);
// "0.0" with the locale's decimal separator.
QString oneDecimal(double v);

// ---- zoom and delete selection ----------------------------------------------

// The X a selection end is read at: in delete mode held inside the plot,
// in zoom mode only kept from the left of the plot.
double selectionX(const GraphState& st, double x, bool deleting);
// The time a selection end stands for, by the drawn period.
QDateTime selectionTime(const GraphState& st, double x);
// The rectangle shown while dragging from dragStartX to x: the plot's full
// height; nullopt while the pointer is left of the plot.
std::optional<QRectF> selectionRect(const GraphState& st, double x);
// A release that selects: more than 200 twips from where the drag began.
bool selectionLongEnough(double dragStartX, double x);

// The selected period, ordered: the zoom texts "yyyy/MM/dd HH:mm:ss".
struct SelectedSpan {
    QDateTime from, to;
};
SelectedSpan orderedSpan(const QDateTime& a, const QDateTime& b);
QString zoomText(const QDateTime& dt);

// The confirmation of a deletion, naming the span exactly as it will be
// deleted (both ends cut to whole minutes), each end in the locale's short
// date-and-time text (day first in Spanish).
QString deleteQuestion(const SelectedSpan& span, const QLocale& locale = QLocale::system());
inline const QString kDeleteTitle = QStringLiteral("Eliminación de datos");

}  // namespace tarsel::viewer
