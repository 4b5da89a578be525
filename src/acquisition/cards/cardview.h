#pragma once
// What a card import shows in its window while it runs: the status line,
// the details text, the plant caption, the progress bar. Every member does
// nothing by default, so the headless driver and the tests pass a bare
// view (or none) and read the import's result instead.
#include <QString>

namespace tarsel::cards {

class CardView {
public:
    virtual ~CardView() = default;
    // lblStatus
    virtual void setStatus(const QString&) {}
    // lblDetallesAvanzado
    virtual void setDetails(const QString&) {}
    // lblPlanta: plant key, "-" and name
    virtual void setPlant(const QString&) {}
    // downloadBar1: `done` of `total` (total > 0)
    virtual void setProgress(qint64 /*done*/, qint64 /*total*/) {}
};

// Calls a view that may be absent.
inline void showStatus(CardView* v, const QString& t) { if (v) v->setStatus(t); }
inline void showDetails(CardView* v, const QString& t) { if (v) v->setDetails(t); }
inline void showPlant(CardView* v, const QString& t) { if (v) v->setPlant(t); }
inline void showProgress(CardView* v, qint64 done, qint64 total) { if (v && total > 0) v->setProgress(done, total); }

}  // namespace tarsel::cards
