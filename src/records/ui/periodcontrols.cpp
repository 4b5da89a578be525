#include "records/ui/periodcontrols.h"

#include "platform/clock.h"
#include "shell/language.h"
#include "shell/ui/fittext.h"
#include "shell/ui/fullwindow.h"

#include <QStyle>
#include <QStyleOptionComboBox>

namespace tarsel::records::ui {
namespace {
using tarsel::ui::plainLabel;
using tarsel::ui::px;


QComboBox* combo(QWidget* parent, const QString& name, bool editable = true) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}
}  // namespace

void placeTwips(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

int filterRowTop(int row) { return kFirstFilterTop + row * kFilterRowHeight; }

void fitEntries(QComboBox* box) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    // The edit field, less a line edit's margins and its cursor.
    constexpr int kEditMargins = 2 * 2 + 1, kMinPixels = 8;
    const int room =
        box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() - kEditMargins;
    QStringList entries;
    for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
    const QFont base = box->parentWidget() ? box->parentWidget()->font() : box->font();
    box->setFont(tarsel::ui::fitTexts(base, entries, QList<int>(entries.size(), room), 1, kMinPixels).font);
}

void placeFilterRow(int row, QLabel* caption, QWidget* box) {
    const int top = filterRowTop(row);
    placeTwips(caption, kFilterLeft, top, kFilterWidth, kCaptionHeight);
    if (box) placeTwips(box, kFilterLeft, top + kCaptionHeight, kFilterWidth, kBoxHeight);
}

PeriodControls::PeriodControls(QWidget* window, QWidget* info, bool typing)
    : QObject(window), window_(window), info_(info) {
    // Each filter's caption stands above its box, both as wide as the
    // panel: the captions (longer in some languages than in English) and
    // the period texts are read whole in the narrow panel.
    lblQuickSel = plainLabel(tr_("GRAPHIC", "21"), info, QStringLiteral("lblQuickSel"));
    placeTwips(lblQuickSel, kFilterLeft, filterRowTop(0), kFilterWidth, kCaptionHeight);
    cmbQuickSel = combo(info, QStringLiteral("cmbQuickSel"));
    placeTwips(cmbQuickSel, kFilterLeft, filterRowTop(0) + kCaptionHeight, kFilterWidth, kBoxHeight);

    // A period box: its label, the box and its ".." button on one line.
    auto boxRow = [info](const char* key, const QString& name, int row, QLabel*& label, QLineEdit*& box,
                         QPushButton*& button) {
        label = plainLabel(Translate(QStringLiteral("GRAPHIC"), QString::fromLatin1(key)), info,
                           QStringLiteral("lbl") + name);
        const int top = filterRowTop(row);
        placeTwips(label, kFilterLeft, top, kFilterWidth, kCaptionHeight);
        box = new QLineEdit(info);
        box->setObjectName(QStringLiteral("txt") + name);
        placeTwips(box, kFilterLeft, top + kCaptionHeight, kFilterWidth - kPickerWidth, kBoxHeight);
        button = new QPushButton(QStringLiteral(".."), info);
        button->setObjectName(QStringLiteral("btn") + name);
        placeTwips(button, kFilterLeft + kFilterWidth - kPickerWidth, top + kCaptionHeight, kPickerWidth, kBoxHeight);
    };
    boxRow("22", QStringLiteral("From"), 1, lblFrom, txtFrom, btnFrom);
    boxRow("23", QStringLiteral("To"), 2, lblTo, txtTo, btnTo);
    // Only the picker and the quick ranges change the tags.
    txtFrom->setReadOnly(!typing);
    txtTo->setReadOnly(!typing);

    Calendar = new QFrame(window);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFrameShape(QFrame::Box);
    Calendar->setAutoFillBackground(true);
    Calendar->setStyleSheet(QStringLiteral("#Calendar { background: white; border: 1px solid #5a6270; }"));
    Calendar->resize(px(3690), px(2190));
    Calendar->hide();
    QFont small = Calendar->font();
    small.setPixelSize(11);
    Calendar->setFont(small);
    lblCalTitle = plainLabel(QStringLiteral("Impostazione oraria"), Calendar, QStringLiteral("lblCalTitle"));
    placeTwips(lblCalTitle, 240, 135, 3435, 255);
    const struct {
        QLabel** label;
        QComboBox** box;
        const char* key;
        const char* labelName;
        const char* boxName;
        int lx, ly, bx, by, bw;
        QStringList items;
    } parts[] = {
        {&lblCalDay, &cmbDay, "52", "lblCalDay", "cmbDay", 60, 600, 780, 555, 735, pickerDays()},
        {&lblCalMonth, &cmbMonth, "53", "lblCalMonth", "cmbMonth", 45, 900, 765, 915, 735, pickerMonths()},
        {&lblCalYear, &cmbYear, "54", "lblCalYear", "cmbYear", 45, 1275, 765, 1245, 915, pickerYears()},
        {&lblCalHour, &cmbHour, "55", "lblCalHour", "cmbHour", 2055, 750, 2745, 660, 735, pickerHours()},
        {&lblCalMinute, &cmbMinute, "56", "lblCalMinute", "cmbMinute", 2040, 1065, 2745, 1005, 735,
         pickerMinutes()},
    };
    for (const auto& p : parts) {
        *p.label = plainLabel(Translate(QStringLiteral("GRAPHIC"), QString::fromLatin1(p.key)), Calendar,
                              QString::fromLatin1(p.labelName));
        placeTwips(*p.label, p.lx, p.ly, 700, 285);
        *p.box = combo(Calendar, QString::fromLatin1(p.boxName));
        (*p.box)->addItems(p.items);
        placeTwips(*p.box, p.bx, p.by, p.bw, 330);
    }
    btnOkCalendar = new QPushButton(QStringLiteral("OK"), Calendar);
    btnOkCalendar->setObjectName(QStringLiteral("btnOkCalendar"));
    placeTwips(btnOkCalendar, 915, 1755, 945, 300);
    btnCancelCalendar = new QPushButton(QStringLiteral("CANCEL"), Calendar);
    btnCancelCalendar->setObjectName(QStringLiteral("btnCancelCalendar"));
    placeTwips(btnCancelCalendar, 1965, 1755, 975, 300);

    connect(btnFrom, &QPushButton::clicked, this, [this] { btnFrom_Click(); });
    connect(btnTo, &QPushButton::clicked, this, [this] { btnTo_Click(); });
    connect(btnOkCalendar, &QPushButton::clicked, this, [this] { btnOkCalendar_Click(); });
    connect(btnCancelCalendar, &QPushButton::clicked, this, [this] { btnCancelCalendar_Click(); });
    connect(cmbQuickSel, &QComboBox::activated, this, [this](int) { cmbQuickSel_Click(); });
}

void PeriodControls::fillQuickRanges(QChar initial) {
    cmbQuickSel->clear();
    cmbQuickSel->setEditText(QStringLiteral("2"));
    for (const char* key : {"25", "26", "27", "28", "29"}) {
        const QString item = Translate(QStringLiteral("GRAPHIC"), QString::fromLatin1(key));
        cmbQuickSel->addItem(item);
        if (item.startsWith(initial)) cmbQuickSel->setCurrentIndex(cmbQuickSel->count() - 1);
    }
    // Without a matching item the combo keeps the text "2".
    bool matched = false;
    for (int i = 0; i < cmbQuickSel->count(); ++i) matched = matched || cmbQuickSel->itemText(i).startsWith(initial);
    if (!matched) cmbQuickSel->setEditText(QStringLiteral("2"));
    fitEntries(cmbQuickSel);
    cmbQuickSel->lineEdit()->setCursorPosition(0);
}

void PeriodControls::setBoxes(const PeriodBox& f, const PeriodBox& t) {
    from = f;
    to = t;
    showBoxes();
}

void PeriodControls::showBoxes() {
    txtFrom->setText(from.text);
    txtTo->setText(to.text);
    txtFrom->setCursorPosition(0);
    txtTo->setCursorPosition(0);
}

void PeriodControls::openPicker(QLineEdit* box, QPushButton* button) {
    const PeriodBox& b = box == txtFrom ? from : to;
    const PickerValues v = pickerStart(b.tag, now());
    cmbDay->setEditText(v.day);
    cmbMonth->setEditText(v.month);
    cmbYear->setEditText(v.year);
    cmbHour->setEditText(v.hour);
    cmbMinute->setEditText(v.minute);
    const QPoint at = info_->mapTo(window_, button->geometry().topRight() + QPoint(px(50) + 1, 0));
    Calendar->move(at);
    Calendar->setProperty("target", box->objectName());
    Calendar->show();
    Calendar->raise();
}

void PeriodControls::btnOkCalendar_Click() {
    Calendar->hide();
    const auto picked = pickedDate({cmbDay->currentText(), cmbMonth->currentText(), cmbYear->currentText(),
                                    cmbHour->currentText(), cmbMinute->currentText()});
    if (picked) {
        PeriodBox& b = Calendar->property("target").toString() == txtTo->objectName() ? to : from;
        b.set(*picked);
        showBoxes();
    }
    emit pickerClosed();
}

void PeriodControls::btnCancelCalendar_Click() { Calendar->hide(); }

void PeriodControls::cmbQuickSel_Click() {
    if (applyQuickRange(cmbQuickSel->currentText(), now(), from, to)) showBoxes();
    emit quickRangeChosen();
}

}  // namespace tarsel::records::ui
