#pragma once
// The viewers' date picker (the graph window's and the record viewers'
// `Calendar`): five editable combos under their captions lblCalDay ..
// lblCalMinute (day, month, year, hour, minute), OK and CANCEL. It opens on
// the five values of one of the two period boxes (txtFrom, txtTo); OK
// hides it and tells `accepted`, CANCEL only hides it. The values are read
// and applied by the window with the rules of shell/periodtext.h.
//
// Two looks: the graph window's has a title bar `barCalendar` across its
// top and the captions in a row above their fields; the record viewers'
// has the title line `lblCalTitle` and the captions beside their fields in
// two columns, in a small font on white.
#include "shell/periodtext.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QPushButton;

namespace tarsel::ui {

class DatePicker : public QFrame {
    Q_OBJECT
public:
    enum class Look { TitleBar, Form };

    // A hidden picker named `name` in `parent`.
    DatePicker(QWidget* parent, const QString& name, Look look);

    // Shows the picker on `start` for the end box (txtTo) or the start box
    // (txtFrom), its top-left corner at `at` (in its parent), raised.
    void open(const period::PickerValues& start, bool end, const QPoint& at);
    bool editingEnd() const { return end_; }
    period::PickerValues values() const;
    // Where the picker opens for `button` beside the panel `beside`: right
    // of it, the title bar's height above the button's top, so the fields
    // under the bar stand level with the button.
    QPoint placeFor(const QWidget* beside, const QWidget* button) const;

    QLabel* barCalendar = nullptr;  // the title bar look's
    QLabel* lblCalTitle = nullptr;  // the form look's
    QLabel *lblCalDay, *lblCalMonth, *lblCalYear, *lblCalHour, *lblCalMinute;
    QComboBox *cmbDay, *cmbMonth, *cmbYear, *cmbHour, *cmbMinute;
    QPushButton *btnOkCalendar, *btnCancelCalendar;

signals:
    void accepted();

private:
    void layOutTitleBar();
    void layOutForm();
    bool end_ = false;
};

}  // namespace tarsel::ui
