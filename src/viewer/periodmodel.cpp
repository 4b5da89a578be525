/*
 * Defines PeriodModel's paired setters: each compares both new values with the held ones and
 * returns when both match, else writes both and calls changed() once, so the listener gets one
 * notice per pair rather than one per field.
 */
#include "viewer/periodmodel.h"

namespace tarsel::viewer {

// Each of these writes two or more values and tells the listener once.

void PeriodModel::setBoxes(const PeriodBox& from, const PeriodBox& to) {
    // The early return keeps an unchanged pair silent; a change in either value alone still writes
    // both and tells once.
    if (v_.from == from && v_.to == to) return;
    v_.from = from;
    v_.to = to;
    changed();
}

void PeriodModel::setFoundRange(const QString& from, const QString& to) {
    if (v_.dateFromText == from && v_.dateToText == to) return;
    v_.dateFromText = from;
    v_.dateToText = to;
    changed();
}

void PeriodModel::setPf(qint64 from, qint64 to) {
    if (v_.pfFrom == from && v_.pfTo == to) return;
    v_.pfFrom = from;
    v_.pfTo = to;
    changed();
}

// The arrays compare element by element, so one differing break or visibility flag counts as a
// change.
void PeriodModel::setRanges(const std::array<qint64, 5>& breaks, const std::array<bool, 4>& visible) {
    if (v_.rangeBreaks == breaks && v_.rangeVisible == visible) return;
    v_.rangeBreaks = breaks;
    v_.rangeVisible = visible;
    changed();
}

void PeriodModel::setZoomRange(const QString& from, const QString& to) {
    if (v_.zoomFromText == from && v_.zoomToText == to) return;
    v_.zoomFromText = from;
    v_.zoomToText = to;
    changed();
}

void PeriodModel::setSaved(const QDateTime& from, const QDateTime& to) {
    if (v_.savedFrom == from && v_.savedTo == to) return;
    v_.savedFrom = from;
    v_.savedTo = to;
    changed();
}

}  // namespace tarsel::viewer
