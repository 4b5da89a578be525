#pragma once
// Data continuity and the data date range of a plant.
//
// The continuity check walks the plant's event records (system.mdb) of the
// PF stretch drawn last in PF order and finds where the recorded time runs
// backwards (one stretch of time recorded twice). It keeps the PF of the
// first two such breaks; the range buttons then limit the view to one
// stretch between breaks.
//
// The data date range finds the first and last sample of one probe for the
// laboratory's automatic period ("TODAY").
#include "viewer/graphstate.h"

#include <QDateTime>
#include <array>

namespace tarsel::viewer {

// The break finder over (date, PF) rows in PF order. add() takes one row
// and returns false once two breaks are found (no more rows are needed).
// Equal times in a row are no break.
class BreakFinder {
public:
    bool add(const QDateTime& date, qint64 pf);
    // Element 0 stays 0; elements 1 and 2 the breaks' PF; 3 and 4 stay 0.
    const std::array<qint64, 5>& breaks() const { return breaks_; }
    int count() const { return count_; }

private:
    std::array<qint64, 5> breaks_{};
    int count_ = 0;
    QDateTime previous_ = QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
};

// Which range buttons (X, 1, 2, 3) a number of breaks shows.
std::array<bool, 4> rangeButtonsFor(int breaks);

// CheckDataContinuity: opens the PF range; with the check switched on
// (gPeriods) and in the recorder's own modes (not ZHQ, WNC or Minaro,
// which keep no event records), scans the event records
// between the lowest and highest PF of `drawn` (the rows the graph drew
// last), sets rangeBreaks and rangeVisible and
// clears continuityPending. Returns whether breaks were found (the window
// then tells the user and blinks its marker). A missing or unreadable
// system.mdb shows "Error on CheckDataContinuity" and returns false.
bool CheckDataContinuity(GraphState& s, const PfRange& drawn);

// The text of the notice shown when breaks were found (GRAPHIC/207) and
// its title.
QString continuityNoticeText();
inline constexpr const char* kContinuityTitle = "TS1000DM";

// BuscaFechas(tag): with quickSelText "TODAY" (any case), sets dateFromText
// to the first sample of today and dateToText to now, or, with no sample
// today, to the probe's first and last sample ever ("" when it has none).
// Any other setting, or a probe database that can't be read, leaves both
// texts as they were. Texts are "yyyy/MM/dd HH:mm".
void BuscaFechas(GraphState& s, const QString& tag);

}  // namespace tarsel::viewer
