#pragma once
// The graph window's period: what the period boxes and the quick selection
// say, the period the frame last drew, the stretch of recording the range
// buttons chose, the range picked with the mouse, and whether a reload or
// a continuity check is due. Its setters are its only writers, and each
// setter that changes a value tells the one listener (the window's
// controller, which has the period panel show it), so no command has to
// remember to show the period after it ran.
//
// A copy (printing, export, a test) takes the values and no listener: it
// never tells the screen.
//
// Dates are naive wall-clock values (QDateTime with the Qt::UTC spec).
#include "shell/periodtext.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <functional>

namespace tarsel::viewer {

// The "no PF limit" bounds.
inline constexpr qint64 kPfOpenFrom = 0;
inline constexpr qint64 kPfOpenTo = 999999999;

// A period box: the display text in the user's locale and the canonical
// tag "yyyy/mm/dd HH:MM" that every reader uses.
using PeriodBox = tarsel::period::PeriodBox;

// The lowest and highest PF of the keyed recorder rows a drawing read (a
// row stored without a key, PF 0, is not counted); a drawing that read none
// leaves the empty range (kPfOpenTo, 0).
struct PfRange {
    qint64 lowest = kPfOpenTo, highest = 0;
    bool operator==(const PfRange&) const = default;
};

// The period a drawing shows (chart::drawnPeriod takes it: the mouse-picked
// range while zoomed, else the boxes' tags) and, in the model, the one the
// screen's frame last drew. The time axis of an empty or reversed period
// runs one second from its start.
struct DrawnPeriod {
    QDateTime start, end;      // as taken (end may be at or before start)
    double spanDays = 0;       // start to end
    double spanMinutes = 0;    // start to axisEnd
    QDateTime axisEnd;         // end, or start + 1 s for an empty or reversed period
    bool operator==(const DrawnPeriod&) const = default;
};

class PeriodModel {
public:
    PeriodModel() = default;
    // Values only: a copy has no listener, and assigning keeps this one's.
    PeriodModel(const PeriodModel& o) : v_(o.v_) {}
    PeriodModel& operator=(const PeriodModel& o) {
        if (this != &o && !(v_ == o.v_)) {
            v_ = o.v_;
            changed();
        }
        return *this;
    }

    // The one listener, told after each change (an empty one: nobody).
    void setListener(std::function<void()> listener) { listener_ = std::move(listener); }

    // ---- the boxes and the quick selection ----------------------------------
    // The period read is the boxes' tags and the PF bounds; the other facts
    // are their own, not copies of it.
    const PeriodBox& from() const { return v_.from; }
    const PeriodBox& to() const { return v_.to; }
    void setFrom(const PeriodBox& b) { write(v_.from, b); }
    void setTo(const PeriodBox& b) { write(v_.to, b); }
    void setBoxes(const PeriodBox& from, const PeriodBox& to) { write(v_.from, from, v_.to, to); }
    // The text of the quick-selection box.
    const QString& quickSel() const { return v_.quickSel; }
    void setQuickSel(const QString& t) { write(v_.quickSel, t); }
    // [CONFIG] CalcIniDate; "TODAY" starts the automatic lab range.
    const QString& quickSelText() const { return v_.quickSelText; }
    void setQuickSelText(const QString& t) { write(v_.quickSelText, t); }
    // The automatic lab range (tags) as the last search found it.
    const QString& dateFromText() const { return v_.dateFromText; }
    const QString& dateToText() const { return v_.dateToText; }
    void setFoundRange(const QString& from, const QString& to) { write(v_.dateFromText, from, v_.dateToText, to); }

    // ---- what the frame last drew ---------------------------------------------
    const DrawnPeriod& drawn() const { return v_.drawn; }
    const QDateTime& startDate() const { return v_.drawn.start; }
    const QDateTime& endDate() const { return v_.drawn.end; }
    double spanDays() const { return v_.drawn.spanDays; }
    double spanMinutes() const { return v_.drawn.spanMinutes; }
    void setDrawn(const DrawnPeriod& d) { write(v_.drawn, d); }
    // What the screen's last repaint read (the continuity check's stretch).
    const PfRange& drawnPf() const { return v_.drawnPf; }
    void setDrawnPf(const PfRange& r) { write(v_.drawnPf, r); }

    // ---- due work ---------------------------------------------------------------
    // A change of the period never reloads by itself: the reload is pending.
    bool refreshPending() const { return v_.refreshPending; }
    void setRefreshPending(bool b) { write(v_.refreshPending, b); }
    bool continuityPending() const { return v_.continuityPending; }
    void setContinuityPending(bool b) { write(v_.continuityPending, b); }
    // The 10-second automatic reload runs.
    bool autoRefresh() const { return v_.autoRefresh; }
    void setAutoRefresh(bool b) { write(v_.autoRefresh, b); }

    // ---- the stretch of recording a range button chose ----------------------------
    qint64 pfFrom() const { return v_.pfFrom; }
    qint64 pfTo() const { return v_.pfTo; }
    bool pfLimited() const { return v_.pfFrom != kPfOpenFrom || v_.pfTo != kPfOpenTo; }
    void setPf(qint64 from, qint64 to) { write(v_.pfFrom, from, v_.pfTo, to); }
    void openPf() { setPf(kPfOpenFrom, kPfOpenTo); }
    // The breaks the continuity check found and which range buttons (X, 1,
    // 2, 3) they show.
    const std::array<qint64, 5>& rangeBreaks() const { return v_.rangeBreaks; }
    const std::array<bool, 4>& rangeVisible() const { return v_.rangeVisible; }
    void setRanges(const std::array<qint64, 5>& breaks, const std::array<bool, 4>& visible) {
        write(v_.rangeBreaks, breaks, v_.rangeVisible, visible);
    }

    // ---- the range picked with the mouse -----------------------------------------
    // In zoom or delete mode, "yyyy/mm/dd HH:MM:SS"; "" = none. The boxes
    // get its tags and keep their texts.
    const QString& zoomFromText() const { return v_.zoomFromText; }
    const QString& zoomToText() const { return v_.zoomToText; }
    void setZoomRange(const QString& from, const QString& to) { write(v_.zoomFromText, from, v_.zoomToText, to); }
    // Ends the zoom (the drawn period is the boxes' again); the end text is
    // only read with a start.
    void clearZoomFrom() { write(v_.zoomFromText, QString()); }
    void clearZoomRange() { setZoomRange(QString(), QString()); }
    // The boxes' dates when zoom or delete mode began (zoom mode gives them
    // back when it ends); an invalid date: no date in the box.
    const QDateTime& savedFrom() const { return v_.savedFrom; }
    const QDateTime& savedTo() const { return v_.savedTo; }
    void setSaved(const QDateTime& from, const QDateTime& to) { write(v_.savedFrom, from, v_.savedTo, to); }

private:
    struct Values {
        PeriodBox from, to;
        QString quickSel, quickSelText;
        QString dateFromText, dateToText;
        DrawnPeriod drawn;
        PfRange drawnPf;
        bool refreshPending = false, continuityPending = false, autoRefresh = false;
        qint64 pfFrom = kPfOpenFrom, pfTo = kPfOpenTo;
        std::array<qint64, 5> rangeBreaks{};
        std::array<bool, 4> rangeVisible{};
        QString zoomFromText, zoomToText;
        QDateTime savedFrom, savedTo;
        bool operator==(const Values&) const = default;
    };

    template <class T>
    void write(T& field, const T& value) {
        if (field == value) return;
        field = value;
        changed();
    }
    // Two values written together tell the listener once.
    template <class A, class B>
    void write(A& a, const A& va, B& b, const B& vb) {
        if (a == va && b == vb) return;
        a = va;
        b = vb;
        changed();
    }
    void changed() {
        if (listener_) listener_();
    }

    Values v_;
    std::function<void()> listener_;
};

}  // namespace tarsel::viewer
