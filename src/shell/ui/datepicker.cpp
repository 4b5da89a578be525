/*
 * Builds the date picker: five caption and combo pairs from one table, OK and CANCEL, then one of
 * two fixed layouts. open writes the five edit texts, records which period box is edited, and
 * shows the frame at a point. values reads the texts back in the same day, month, year, hour,
 * minute order. OK hides the frame, then emits accepted; CANCEL only hides it. placeFor derives
 * the opening point from two widgets so the fields under the title bar line up with the calling
 * button.
 */
#include "shell/ui/datepicker.h"

#include "shell/language.h"
#include "shell/ui/fullwindow.h"
#include "shell/ui/tarselwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace tarsel::ui {
namespace {

// Converts a rectangle given in twips to pixels, each of the four values through px.
QRect twipsRect(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

}  // namespace

DatePicker::DatePicker(QWidget* parent, const QString& name, Look look) : QFrame(parent) {
    setObjectName(name);
    setAutoFillBackground(true);
    hide();
    // One row per field ties together the member pointers to fill, the GRAPHIC translation key of
    // the caption, the object names and the items, so the loop builds all five the same way.
    const struct {
        QLabel** label;
        QComboBox** box;
        const char* key;
        const char* labelName;
        const char* boxName;
        QStringList items;
    } parts[] = {
        {&lblCalDay, &cmbDay, "52", "lblCalDay", "cmbDay", period::pickerDays()},
        {&lblCalMonth, &cmbMonth, "53", "lblCalMonth", "cmbMonth", period::pickerMonths()},
        {&lblCalYear, &cmbYear, "54", "lblCalYear", "cmbYear", period::pickerYears()},
        {&lblCalHour, &cmbHour, "55", "lblCalHour", "cmbHour", period::pickerHours()},
        {&lblCalMinute, &cmbMinute, "56", "lblCalMinute", "cmbMinute", period::pickerMinutes()},
    };
    for (const auto& p : parts) {
        *p.label = plainLabel(Translate(QStringLiteral("GRAPHIC"), QString::fromLatin1(p.key)), this,
                              QString::fromLatin1(p.labelName));
        auto* box = *p.box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(p.boxName));
        // Editable with NoInsert: any text can be typed or set by open, but it is never added to
        // the item list.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(p.items);
    }
    btnOkCalendar = new QPushButton(QStringLiteral("OK"), this);
    btnOkCalendar->setObjectName(QStringLiteral("btnOkCalendar"));
    btnCancelCalendar = new QPushButton(QStringLiteral("CANCEL"), this);
    btnCancelCalendar->setObjectName(QStringLiteral("btnCancelCalendar"));
    // Both layouts position the caption and combo members, so they run only after the loop has
    // created them.
    if (look == Look::TitleBar) layOutTitleBar();
    else layOutForm();

    // Hides before emitting, so a handler of accepted already sees the picker hidden.
    connect(btnOkCalendar, &QPushButton::clicked, this, [this] {
        hide();
        emit accepted();
    });
    connect(btnCancelCalendar, &QPushButton::clicked, this, &QWidget::hide);
}

void DatePicker::layOutTitleBar() {
    setFrameShape(QFrame::StyledPanel);
    // kBar is the title bar's height and kPitch the step between fields: the fifth field starts at
    // 6 + 4 * 62 = 254 and, 58 wide, ends at 312 inside the 320-pixel width.
    constexpr int kBar = 18, kPitch = 62;
    resize(320, 96 + kBar);
    barCalendar = new QLabel(this);
    barCalendar->setObjectName(QStringLiteral("barCalendar"));
    barCalendar->setGeometry(0, 0, width(), kBar);
    barCalendar->setStyleSheet(QStringLiteral("background: #5a6270;"));
    QLabel* labels[] = {lblCalDay, lblCalMonth, lblCalYear, lblCalHour, lblCalMinute};
    QComboBox* boxes[] = {cmbDay, cmbMonth, cmbYear, cmbHour, cmbMinute};
    for (int i = 0; i < 5; ++i) {
        labels[i]->setGeometry(6 + i * kPitch, 6 + kBar, 60, 18);
        boxes[i]->setGeometry(6 + i * kPitch, 26 + kBar, 58, 24);
    }
    btnOkCalendar->setGeometry(92, 60 + kBar, 64, 26);
    btnCancelCalendar->setGeometry(164, 60 + kBar, 72, 26);
}

void DatePicker::layOutForm() {
    setFrameShape(QFrame::Box);
    // The selector matches this frame by object name only, so the white background and border do
    // not pass to the combos and buttons inside.
    setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid #5a6270; }").arg(objectName()));
    resize(px(3690), px(2190));
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);
    lblCalTitle = plainLabel(QStringLiteral("Impostazione oraria"), this, QStringLiteral("lblCalTitle"));
    lblCalTitle->setGeometry(twipsRect(240, 135, 3435, 255));
    // Day, month and year on the left, hour and minute on the right.
    const struct {
        QLabel* label;
        QComboBox* box;
        // Caption position lx, ly and combo position bx, by with width bw, all in twips; every
        // caption is 700 by 285 and every combo 330 high.
        int lx, ly, bx, by, bw;
    } parts[] = {
        {lblCalDay, cmbDay, 60, 600, 780, 555, 735},        {lblCalMonth, cmbMonth, 45, 900, 765, 915, 735},
        {lblCalYear, cmbYear, 45, 1275, 765, 1245, 915},    {lblCalHour, cmbHour, 2055, 750, 2745, 660, 735},
        {lblCalMinute, cmbMinute, 2040, 1065, 2745, 1005, 735},
    };
    for (const auto& p : parts) {
        p.label->setGeometry(twipsRect(p.lx, p.ly, 700, 285));
        p.box->setGeometry(twipsRect(p.bx, p.by, p.bw, 330));
    }
    btnOkCalendar->setGeometry(twipsRect(915, 1755, 945, 300));
    btnCancelCalendar->setGeometry(twipsRect(1965, 1755, 975, 300));
}

void DatePicker::open(const period::PickerValues& v, bool end, const QPoint& at) {
    end_ = end;
    cmbDay->setEditText(v.day);
    cmbMonth->setEditText(v.month);
    cmbYear->setEditText(v.year);
    cmbHour->setEditText(v.hour);
    cmbMinute->setEditText(v.minute);
    // The property target names the box being edited: txtTo for the end, txtFrom for the start.
    setProperty("target", end ? QStringLiteral("txtTo") : QStringLiteral("txtFrom"));
    move(at);
    show();
    raise();
}

period::PickerValues DatePicker::values() const {
    return {cmbDay->currentText(), cmbMonth->currentText(), cmbYear->currentText(), cmbHour->currentText(),
            cmbMinute->currentText()};
}

QPoint DatePicker::placeFor(const QWidget* beside, const QWidget* button) const {
    QWidget* parent = parentWidget();
    // x is 3 pixels right of beside's right edge, mapped into the picker's parent.
    const int x = beside->mapTo(parent, QPoint(beside->width() + 3, 0)).x();
    // Only the title bar look has barCalendar; the form look uses 0, so its top meets the button's
    // top. Example: a button top at 200 with an 18-pixel bar gives y 182.
    const int bar = barCalendar ? barCalendar->height() : 0;
    return {x, button->mapTo(parent, QPoint(0, 0)).y() - bar};
}

}  // namespace tarsel::ui
