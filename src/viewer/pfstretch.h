#pragma once
// The dates a stretch of recording spans, for the rows stored without a
// record key.
//
// The recorder keys every record by its place in its memory (PF), and a
// range button limits the view to one PF stretch between two breaks of the
// time sequence. The digital inputs are stored by date alone: the decoder
// writes one row per date into digit<n>.mdb and leaves PF at its default 0
// (so do the card imports that store by date). Such a row can't be placed
// in a stretch by its key; it is shown for every stretch whose dates it
// falls in. Plant files stored so far keep working as they are: nothing is
// rewritten, the dates come from the keyed files beside them.
//
// A stretch's dates run from its first keyed record to its last one before
// its upper bound: within a stretch the recorded time only grows, and the
// record at the upper bound (the next break) already carries the next
// stretch's earlier time, so it belongs to the next stretch by date even
// though the PF limits include it in both. The keyed records are those of
// the plant's event and alarm files (system.mdb, alarms.mdb) and of its
// analog and network probe files (probe<n>.mdb, device<FFF>-<n>.mdb); each
// is looked up through its PF index, two rows per file.
#include <QDateTime>
#include <QString>
#include <optional>

namespace tarsel::viewer {

// The earliest and latest date of the keyed records a stretch holds, both
// included (naive dates, as the files store them).
struct StretchDates {
    QDateTime from, to;
};

// The dates of the stretch [pfFrom, pfTo] in the plant folder `folder`;
// nullopt when no keyed record lies in it (then no date-stored row belongs
// to it). Files that can't be read, or have no data table with date and PF,
// are passed over.
std::optional<StretchDates> stretchDates(const QString& folder, qint64 pfFrom, qint64 pfTo);

// Whether a row's PF is a record key: rows stored without one read as 0,
// and every key the recorder gives is above 0.
inline bool isKeyedPf(qint64 pf) { return pf > 0; }

}  // namespace tarsel::viewer
