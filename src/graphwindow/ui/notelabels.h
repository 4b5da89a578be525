#pragma once
// The note tags `lblNota` on the graph area: tag k shows note k + 1 at the
// foot of its red line, its tooltip the note's date and text (shown as
// plain text). Tag 0 is the design's element and is only hidden; every
// other tag is removed before the notes are drawn again, however many a
// file had.
#include "chart/notes.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

class QLabel;
class QWidget;

namespace tarsel::viewer::ui {

class NoteLabels : public QObject {
    Q_OBJECT
public:
    explicit NoteLabels(QWidget* area, QObject* parent = nullptr);

    // RemoveNotes: tag 0 hidden, all others removed.
    void RemoveNotes();
    // cargaLblnota: tag `index` made (a copy of tag 0) unless it exists,
    // and shown.
    QLabel* cargaLblnota(int index);
    // The tag part of PintaNota: placed, captioned, its tooltip set.
    void PintaNota(const chart::NoteMark& mark);
    // PintaNotas on the widgets: the previous tags removed, then one per mark.
    void PintaNotas(const std::vector<chart::NoteMark>& marks);

    QLabel* lblNota(int index) const;
    int loaded() const { return int(tags_.size()); }

private:
    QWidget* area_;
    std::map<int, QPointer<QLabel>> tags_;
};

}  // namespace tarsel::viewer::ui
