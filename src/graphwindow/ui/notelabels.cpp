/*
 * Manages the note tag labels on the graph area, keyed by note index in `tags_`. The constructor
 * builds tag 0, hidden, with the design's look. `cargaLblnota` makes any other index from tag 0
 * with `copyOf` the first time it is asked for. `PintaNotas` first removes every tag except 0,
 * then places and captions one tag per mark through `PintaNota`.
 */
#include "graphwindow/ui/notelabels.h"

#include "shell/ui/fullwindow.h"
#include "graphwindow/ui/controlarrays.h"

#include <QLabel>

namespace tarsel::viewer::ui {

NoteLabels::NoteLabels(QWidget* area, QObject* parent) : QObject(parent), area_(area) {
    // The design's tag 0: dark red, white bold number, framed.
    QLabel* l = tarsel::ui::plainLabel(QStringLiteral("1"), area_, QStringLiteral("lblNota(0)"));
    // Size comes from the chart's note-tag twip constants, converted to pixels.
    l->resize(pxOfTwips(chart::kNoteTagWidth), pxOfTwips(chart::kNoteTagHeight));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setAutoFillBackground(true);
    setBackground(l, 0x0000C0);
    setForeground(l, 0xFFFFFF);
    QFont f(QStringLiteral("Small Fonts"));
    f.setPointSizeF(6.75);
    f.setBold(true);
    l->setFont(f);
    l->setCursor(Qt::WhatsThisCursor);
    l->hide();
    tags_[0] = l;
}

QLabel* NoteLabels::lblNota(int index) const {
    const auto it = tags_.find(index);
    return it == tags_.end() ? nullptr : it->second.data();
}

void NoteLabels::RemoveNotes() {
    // `erase` returns the next iterator, so the loop stays valid while it removes entries. Tag 0
    // is kept because every other tag is made from it.
    for (auto it = tags_.begin(); it != tags_.end();) {
        if (it->first == 0) {
            if (it->second) it->second->hide();
            ++it;
            continue;
        }
        // Deleted only if still alive; a label that was already destroyed shows as a null
        // `QPointer`.
        if (it->second) delete it->second.data();
        it = tags_.erase(it);
    }
}

QLabel* NoteLabels::cargaLblnota(int index) {
    // A negative index yields nullptr, so `PintaNota` skips that mark.
    if (index < 0) return nullptr;
    QLabel* l = lblNota(index);
    if (!l) {
        l = copyOf(lblNota(0), QStringLiteral("lblNota(%1)").arg(index));
        tags_[index] = l;
    }
    // Tag 0 is shown too when a mark uses index 0.
    l->show();
    l->raise();
    return l;
}

void NoteLabels::PintaNota(const chart::NoteMark& mark) {
    QLabel* l = cargaLblnota(mark.tagIndex);
    if (!l) return;
    l->move(pxOfTwips(mark.tagLeft), pxOfTwips(mark.tagTop));
    l->setToolTip(tarsel::ui::plainToolTip(mark.tooltip));
    l->setText(mark.caption);
}

void NoteLabels::PintaNotas(const std::vector<chart::NoteMark>& marks) {
    RemoveNotes();
    for (const chart::NoteMark& m : marks) PintaNota(m);
}

}  // namespace tarsel::viewer::ui
