#pragma once
// The period controls that both record viewers share: the quick-range
// combo, the two period boxes with their ".." buttons, and the date picker
// panel `Calendar`. The boxes' tags live in `from` and `to`; the widgets
// only show the texts. Each window connects its own follow-up to
// pickerClosed (after OK) and quickRangeChosen.
#include "records/period.h"
#include "shell/ui/datepicker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>

namespace tarsel::records::ui {

class PeriodControls : public QObject {
    Q_OBJECT
public:
    // Controls of the filter panel `info`; the picker is a child of
    // `window`. `typing` lets the boxes take typed text (shown only).
    PeriodControls(QWidget* window, QWidget* info, bool typing);

    // Fills cmbQuickSel with GRAPHIC/25..29; the text is "2", then the
    // last item whose first character is `initial`.
    void fillQuickRanges(QChar initial);
    void setBoxes(const PeriodBox& f, const PeriodBox& t);
    void showBoxes();  // the models' texts into the boxes

    // Event procedures.
    void btnFrom_Click() { openPicker(txtFrom, btnFrom); }
    void btnTo_Click() { openPicker(txtTo, btnTo); }
    void btnOkCalendar_Click();
    void btnCancelCalendar_Click();
    void cmbQuickSel_Click();

    PeriodBox from, to;

    QLabel *lblQuickSel, *lblFrom, *lblTo;
    QComboBox* cmbQuickSel;
    QLineEdit *txtFrom, *txtTo;
    QPushButton *btnFrom, *btnTo;
    tarsel::ui::DatePicker* Calendar;

signals:
    void pickerClosed();
    void quickRangeChosen();

private:
    void openPicker(QLineEdit* box, QPushButton* button);
    QWidget* window_;
    QWidget* info_;
};

// Places `w` at a designed position in twips.
void placeTwips(QWidget* w, int left, int top, int width, int height);

// The filter panel's rows (twips): each row is a caption with its box
// below it, both as wide as the panel; row 0 is the quick selection, rows 1
// and 2 the period boxes, the windows' own filters follow.
inline constexpr int kFilterLeft = 60, kFilterWidth = 2400, kPickerWidth = 300;
inline constexpr int kCaptionHeight = 255, kBoxHeight = 300;  // the designed 285 with room for the frame
inline constexpr int kFirstFilterTop = 330, kFilterRowHeight = kCaptionHeight + kBoxHeight + 60;
int filterRowTop(int row);
// The caption of row `row` and its box (none: a caption alone).
void placeFilterRow(int row, QLabel* caption, QWidget* box);
// The largest font (the box's panel's at most) in which every entry of
// `box` is read whole.
QFont entriesFont(QComboBox* box);
// After a filter list was filled: the box takes that font.
void fitEntries(QComboBox* box);
// `box` and its edit field (the text it shows) take `font`: the panel's
// style sheet keeps a font set on the box from reaching the edit field.
void setBoxFont(QComboBox* box, const QFont& font);
// How much wider `box` must be to show every entry whole in its panel's
// font at `pixelSize`; 0 when it is wide enough.
int entriesShortfall(QComboBox* box, int pixelSize);

}  // namespace tarsel::records::ui
