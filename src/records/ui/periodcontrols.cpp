/*
 * Builds and drives the shared period filter. The constructor lays out the quick-range combo and
 * the From/To boxes with their ".." buttons in the filter panel, and wires the buttons, the date
 * picker and the combo to the handlers. The PeriodBox members from and to hold the period, and
 * showBoxes copies their texts into the line edits. So every change (setBoxes, picker OK, quick
 * range) updates the models first and the widgets after. Free helpers place widgets in twips on
 * the panel's row grid and choose combo fonts in which entries are read whole.
 */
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


// Combos are editable by default so fillQuickRanges can show the text "2", which is not one of the
// items; NoInsert keeps typed text from becoming a new entry.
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

// Row 0 starts at 330 twips and each row is 615 below the previous one, so row 2 starts at 1560
// and row 3 at 2175.
int filterRowTop(int row) { return kFirstFilterTop + row * kFilterRowHeight; }

namespace {
constexpr int kEditMargins = 2 * 2 + 1;  // a line edit's margins and its cursor
constexpr int kMinEntryPixels = 8;

// The width of the box's edit field, less a line edit's margins.
int entryRoom(QComboBox* box) {
    // The style is asked for the edit field's rect of a combo with this box's size, editability
    // and frame, so the room follows the platform style rather than a fixed arrow width.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    return box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() -
           kEditMargins;
}

QStringList entries(QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// Fonts start from the parent panel's font, so a font already shrunk onto the box never becomes
// the starting size for a later fit.
QFont panelFont(QComboBox* box) { return box->parentWidget() ? box->parentWidget()->font() : box->font(); }
}  // namespace

QFont entriesFont(QComboBox* box) {
    const QStringList e = entries(box);
    // Every entry is given the same room, the edit field's width, and 8 px is passed as the
    // smallest size fitTexts may pick.
    return tarsel::ui::fitTexts(panelFont(box), e, QList<int>(e.size(), entryRoom(box)), 1, kMinEntryPixels).font;
}

void setBoxFont(QComboBox* box, const QFont& font) {
    box->setFont(font);
    // Only editable combos have a line edit, and it needs its own setFont.
    if (QLineEdit* edit = box->lineEdit()) edit->setFont(font);
}

void fitEntries(QComboBox* box) { setBoxFont(box, entriesFont(box)); }

// Measures at a fixed pixel size rather than the fitted font. For example, a widest entry of 180
// px in 150 px of room gives 30; with 200 px of room it gives 0.
int entriesShortfall(QComboBox* box, int pixelSize) {
    QFont f = panelFont(box);
    f.setPixelSize(pixelSize);
    const QFontMetrics fm(f);
    int widest = 0;
    for (const QString& e : entries(box)) widest = qMax(widest, fm.horizontalAdvance(e));
    return qMax(0, widest - entryRoom(box));
}

void placeFilterRow(int row, QLabel* caption, QWidget* box) {
    const int top = filterRowTop(row);
    placeTwips(caption, kFilterLeft, top, kFilterWidth, kCaptionHeight);
    // A null box places the caption alone, as LegalWindow does for its heading on row 3.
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
        // The box stops kPickerWidth (300 twips) short of the panel width, and the ".." button
        // fills exactly that gap.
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

    // The picker's parent is the whole window, not the narrow panel, so it can extend past the
    // panel; openPicker therefore maps its position into window coordinates.
    Calendar = new tarsel::ui::DatePicker(window, QStringLiteral("Calendar"), tarsel::ui::DatePicker::Look::Form);

    connect(btnFrom, &QPushButton::clicked, this, [this] { btnFrom_Click(); });
    connect(btnTo, &QPushButton::clicked, this, [this] { btnTo_Click(); });
    connect(Calendar, &tarsel::ui::DatePicker::accepted, this, [this] { btnOkCalendar_Click(); });
    // activated fires only on a user's choice, not on setCurrentIndex in fillQuickRanges, so
    // filling the list starts no query.
    connect(cmbQuickSel, &QComboBox::activated, this, [this](int) { cmbQuickSel_Click(); });
}

void PeriodControls::fillQuickRanges(QChar initial) {
    cmbQuickSel->clear();
    cmbQuickSel->setEditText(QStringLiteral("2"));
    for (const char* key : {"25", "26", "27", "28", "29"}) {
        const QString item = Translate(QStringLiteral("GRAPHIC"), QString::fromLatin1(key));
        cmbQuickSel->addItem(item);
        // Later matches override earlier ones, so the last item starting with `initial` is the one
        // shown.
        if (item.startsWith(initial)) cmbQuickSel->setCurrentIndex(cmbQuickSel->count() - 1);
    }
    // Without a matching item the combo keeps the text "2".
    bool matched = false;
    for (int i = 0; i < cmbQuickSel->count(); ++i) matched = matched || cmbQuickSel->itemText(i).startsWith(initial);
    // Adding the first item to an empty combo makes it current and replaces the edit text, so "2"
    // must be set again when no item matched.
    if (!matched) cmbQuickSel->setEditText(QStringLiteral("2"));
    fitEntries(cmbQuickSel);
    // The cursor goes back to 0 so a long entry shows its start in the narrow box.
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
    // Any box other than txtFrom maps to the `to` model.
    const PeriodBox& b = box == txtFrom ? from : to;
    // The picker opens to the right of the button, 50 twips plus one pixel further, converted from
    // panel to window coordinates.
    const QPoint at = info_->mapTo(window_, button->geometry().topRight() + QPoint(px(50) + 1, 0));
    // `box == txtTo` tells the picker it edits the end; btnOkCalendar_Click reads that back
    // through editingEnd to choose the model.
    Calendar->open(pickerStart(b.tag, now()), box == txtTo, at);
}

void PeriodControls::btnOkCalendar_Click() {
    Calendar->hide();
    // When pickedDate yields nothing, both models stay unchanged, yet pickerClosed is still
    // emitted.
    if (const auto picked = pickedDate(Calendar->values())) {
        PeriodBox& b = Calendar->editingEnd() ? to : from;
        b.set(*picked);
        showBoxes();
    }
    emit pickerClosed();
}

// Cancel only hides the picker: no model changes and no signal is emitted.
void PeriodControls::btnCancelCalendar_Click() { Calendar->hide(); }

void PeriodControls::cmbQuickSel_Click() {
    // quickRangeChosen is emitted even when applyQuickRange declines, so a connected window
    // re-queries with the unchanged period.
    if (applyQuickRange(cmbQuickSel->currentText(), now(), from, to)) showBoxes();
    emit quickRangeChosen();
}

}  // namespace tarsel::records::ui
