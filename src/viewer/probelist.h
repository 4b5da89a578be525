#pragma once
// The probe list of the graph window: the selector's rows and how many of
// them form the current list, the selection string that carries the
// selection across rebuilds and openings, the search box's text (a Minaro
// list), and the mark that the table view must be built again. Its setters
// are its only writers; each setter that changes a value tells the one
// listener (the window's controller, which has the selector show its rows
// again), so no command has to remember to show the selector after it ran.
//
// A copy (printing, export, a test) takes the values and no listener: it
// never tells the screen; assigning keeps this one's listener and tells it
// when a value changed.
#include <QString>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace tarsel::viewer {

inline constexpr quint32 kWhite = 0xFFFFFF;

// One row of the probe selector (what the selector's label arrays hold):
// the display name, its file tag, tooltip, unit or type text, the colours,
// and the digital lane. A row is selected exactly when `colour` is not
// white. Hidden rows keep their index.
struct ProbeRow {
    QString caption;          // display name (plain text, no access-key marker)
    QString tag;              // probe<n>, (*)probe<n>, digit<n>, device<FFF>-<n>; "A"/"D" for
                              // supervision-product rows
    QString tooltip;
    QString unit;             // unit text; "D" for a digital input
    quint32 unitColour = 0;   // text colour of the unit by the probe's type
    quint32 colour = kWhite;  // curve colour; white = not selected
    QString laneTag;          // digital lane number as text ("" = none)
    // Where a supervision product's row is read: the Minaro table or the
    // ZHQ/WNC device database, and the device's column number; "" for
    // recorder rows.
    QString source;
    QString column;
    bool visibilityFlag = false;  // shown bold: its visibility flag was set on (until the list is rebuilt)
    bool visible = true;
    // Position inside the selector's inner panel, millimetres (the rows
    // are one name-label height plus 1 mm apart; see viewer/proberows.h).
    double topMm = 0;
    bool digital() const { return unit == QLatin1String("D"); }

    bool selected() const { return colour != kWhite; }
    bool operator==(const ProbeRow&) const = default;
};

// What a change of the probe list changed, as its listener is told.
enum class ProbeFact {
    Rows,       // the rows or their count: a rebuild, a colour, a lane, a flag
    Selection,  // the selection string
    Search,     // the search text
    Stale,      // the table's stale mark
};

// A rebuild's working copy of the rows and their count, put back at once
// (ProbeList::setRows), so a rebuild tells the listener once.
struct ProbeDraft {
    std::vector<ProbeRow> rows;
    int count = 0;
};

class ProbeList {
public:
    using Rows = std::vector<ProbeRow>;

    ProbeList() = default;
    ProbeList(const ProbeList& o) : v_(o.v_) {}
    ProbeList& operator=(const ProbeList& o) {
        if (this == &o) return *this;
        const Values old = std::move(v_);
        v_ = o.v_;
        if (!(old.rows == v_.rows) || old.count != v_.count) tell(ProbeFact::Rows);
        if (old.selection != v_.selection) tell(ProbeFact::Selection);
        if (old.search != v_.search) tell(ProbeFact::Search);
        if (old.stale != v_.stale) tell(ProbeFact::Stale);
        return *this;
    }

    // The one listener, told after each change (an empty one: nobody).
    void setListener(std::function<void(ProbeFact)> listener) { listener_ = std::move(listener); }

    // ---- the rows -------------------------------------------------------------
    // Every row the selector holds (at least the current list: rows
    // 0..count()-1 form it; the rows after it are hidden and keep their
    // index).
    const Rows& rows() const { return v_.rows; }
    const ProbeRow& operator[](std::size_t i) const { return v_.rows[i]; }
    std::size_t size() const { return v_.rows.size(); }
    bool empty() const { return v_.rows.empty(); }
    const ProbeRow& front() const { return v_.rows.front(); }
    Rows::const_iterator begin() const { return v_.rows.begin(); }
    Rows::const_iterator end() const { return v_.rows.end(); }
    // How many rows form the current list.
    int count() const { return v_.count; }

    // A rebuild: the whole list replaced at once (one tell).
    void setRows(Rows rows, int count) {
        if (rows == v_.rows && count == v_.count) return;
        v_.rows = std::move(rows);
        v_.count = count;
        tell(ProbeFact::Rows);
    }
    ProbeDraft draft() const { return {v_.rows, v_.count}; }
    void setList(ProbeDraft d) { setRows(std::move(d.rows), d.count); }
    // A rebuild's rows put back: told also when they came out as they were,
    // since a rebuild shows its list again (the scroll set-up included).
    void setRebuilt(ProbeDraft d) {
        v_.rows = std::move(d.rows);
        v_.count = d.count;
        tell(ProbeFact::Rows);
    }
    // A row added after the rows held (a fixture's, a tool's list); the
    // count stays the caller's.
    void append(ProbeRow row) {
        v_.rows.push_back(std::move(row));
        tell(ProbeFact::Rows);
    }
    // The same rows, every row kept: the count alone, or the rows alone.
    void setCount(int n) { setRows(v_.rows, n); }
    void setRows(Rows rows) { setRows(std::move(rows), v_.count); }
    // One row's curve colour (white deselects it), digital lane and
    // visibility flag; a row out of the list is left alone.
    void setColour(int row, quint32 colour) { writeRow(row, &ProbeRow::colour, colour); }
    void setLaneTag(int row, const QString& lane) { writeRow(row, &ProbeRow::laneTag, lane); }
    void setVisibilityFlag(int row, bool on) { writeRow(row, &ProbeRow::visibilityFlag, on); }
    // Row k replaced whole; a row out of the list is left alone.
    void setRow(int k, const ProbeRow& row) {
        if (k < 0 || k >= int(v_.rows.size()) || v_.rows[std::size_t(k)] == row) return;
        v_.rows[std::size_t(k)] = row;
        tell(ProbeFact::Rows);
    }

    // ---- the selection string, the search text, the table's mark -------------
    // The selected rows as "name#@colour#@lane#@" records (chart/selection.h).
    const QString& selectionString() const { return v_.selection; }
    void setSelectionString(const QString& s) { write(v_.selection, s, ProbeFact::Selection); }
    // The selector's search box (a Minaro list is built for it).
    const QString& searchText() const { return v_.search; }
    void setSearchText(const QString& s) { write(v_.search, s, ProbeFact::Search); }
    // The table view must be built again before it is shown, exported or
    // printed (a reload or a selection changed what it shows).
    bool tableStale() const { return v_.stale; }
    void setTableStale(bool on) { write(v_.stale, on, ProbeFact::Stale); }

private:
    struct Values {
        Rows rows;
        int count = 0;
        QString selection;
        QString search;
        bool stale = true;
    };

    template <class T>
    void write(T& field, const T& value, ProbeFact fact) {
        if (field == value) return;
        field = value;
        tell(fact);
    }
    template <class T>
    void writeRow(int row, T ProbeRow::*field, const T& value) {
        if (row < 0 || row >= int(v_.rows.size())) return;
        write(v_.rows[std::size_t(row)].*field, value, ProbeFact::Rows);
    }
    void tell(ProbeFact fact) {
        if (listener_) listener_(fact);
    }

    Values v_;
    std::function<void(ProbeFact)> listener_;
};

}  // namespace tarsel::viewer
