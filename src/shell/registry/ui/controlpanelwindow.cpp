/*
 * Builds the control panel: a fixed-size frame centred below the top bar, with three picture tiles
 * that have hot buttons laid over them, an editable language combo box and a hidden group box for
 * the CSV export separators. MiBtn_Click sends each button index to its action: the export tile
 * opens the group box filled from the current separators, the language tile shows or hides the
 * combo box, the audit tile moves to the audit-trail window, and back applies the chosen language
 * before returning to the main menu. Saving goes through controlpanel::saveSeparators, and each of
 * its results is told in a message box.
 */
#include "shell/registry/ui/controlpanelwindow.h"

#include "platform/messages.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/mainmenu_logic.h"
#include "shell/registry/controlpanel.h"
#include "shell/ui/charset.h"
#include "shell/ui/placeholderwindow.h"
#include "shell/ui/windowmodel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tarsel::ui {
namespace {

// Sizes are in twips and become pixels through px where they are used.
constexpr int kFrameWidth = 9000;  // twips
constexpr int kFrameHeight = 7800;
constexpr int kTile = 1500;        // picture tiles of buttons 4, 5, 6
const QString kTitle = QStringLiteral("Tarsel 1000");

}  // namespace

ControlPanelWindow::ControlPanelWindow()
    : FullWindow(window::kControlPanel, kCount, ButtonBarRules{true, true}) {
    // Buttons 1 to 3 get the Tag kTagNo before the frame is built; buildFrame later hides them.
    for (int i : {1, 2, 3}) buttons().setTag(i, kTagNo);
    setWindowTitle(tr_("CONTROLPANEL", "1"));
    addTopButton(kBack, Picture::Back, tr_("GENERAL", "1"), 0);
    buildFrame();
    fitWorkArea();
    SetCharset(this);
    PintaBtn(kNoButton);
}

// Lays out the header, the tiles with their captions and hot buttons, the inactive labels and the
// language box, then builds the export group box on the same frame.
void ControlPanelWindow::buildFrame() {
    frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setStyleSheet(QStringLiteral("#frame { background: #f4f6f9; border: 1px solid #c4ccd6; border-radius: 8px; }"));
    frame->resize(px(kFrameWidth), px(kFrameHeight));
    buttons().clearOnMouseMove(frame);  // frame_MouseMove

    QLabel* header = plainLabel(tr_("CONTROLPANEL", "1"), frame, QStringLiteral("lblHeader"));
    header->setStyleSheet(QStringLiteral("color: #123456; font-size: 22px; font-weight: bold;"));
    header->setGeometry(24, 16, px(kFrameWidth) - 48, 36);

    // Three picture tiles with their captions: export settings, language,
    // audit trail; MiBtn 4, 5, 6 lie over them.
    const struct {
        int index;
        Picture pic;
        QString text;
        const char* name;
    } tiles[] = {{kExportConfig, Picture::Table, tr_("CONTROLPANEL", "4"), "lblExportConfig"},
                 {kLanguage, Picture::ControlPanel, tr_("CONTROLPANEL", "2"), "lblLanguage"},
                 {kLegal, Picture::Alarms, tr_("LEGAL", "1"), "lblLegalParameters"}};
    // The highlight frame of a tile goes round its picture and its whole
    // caption (two lines at most), never through the text.
    const int tile = px(kTile), gap = 36, y = 70, captionWidth = tile + 20, pad = 4;
    // Left edge of the first tile, chosen so that the three tiles and the two 36-pixel gaps are
    // centred: with a 600-pixel frame and 100-pixel tiles, x = (600 - 300 - 72) / 2 = 114.
    int x = (px(kFrameWidth) - 3 * tile - 2 * gap) / 2;
    int captionHeight = 0;
    QList<QLabel*> captions;
    for (const auto& t : tiles) {
        auto* pic = new QLabel(frame);
        pic->setPixmap(picture(t.pic, 56));
        pic->setAlignment(Qt::AlignCenter);
        pic->setGeometry(x, y, tile, 64);
        QLabel* cap = plainLabel(t.text, frame, QString::fromLatin1(t.name));
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setWordWrap(true);
        cap->setGeometry(x - 10, y + 68, captionWidth, 34);
        // Tallest wrapped caption, capped at two lines plus 4 pixels: with a 16-pixel line
        // spacing, a caption that would wrap to three lines counts as 36.
        captionHeight = qMax(captionHeight, qMin(cap->heightForWidth(captionWidth), 2 * cap->fontMetrics().lineSpacing() + 4));
        captions << cap;
        x += tile + gap;
    }
    for (int i = 0; i < 3; ++i) {
        QLabel* cap = captions[i];
        // Every caption gets the same height, at least 34, so that the three hot frames line up.
        cap->resize(captionWidth, qMax(captionHeight, 34));
        // A null button leaves that tile with a picture and a caption but no clickable area.
        if (MiBtn* hot = buttons().button(tiles[i].index)) {
            hot->setParent(frame);
            // A one-pixel strip at the picture's top, united with the caption, gives one rectangle
            // running from the picture down to the caption's bottom, which is then grown by pad on
            // every side; raise keeps the button above the labels so that it gets the clicks.
            hot->setGeometry(QRect(cap->x(), y, captionWidth, 1).united(cap->geometry()).adjusted(-pad, -pad, pad, pad));
            hot->raise();
        }
    }
    // Labels without action: the backup caption and the firmware upgrade
    // (its sequence is reached by no control); MiBtn 1 to 3 (Tag "NO").
    QLabel* backup = plainLabel(tr_("CONTROLPANEL", "3"), frame, QStringLiteral("lblbackup"));
    backup->setStyleSheet(QStringLiteral("color: #8a93a0;"));
    backup->setGeometry(24, px(kFrameHeight) - 40, 200, 20);
    QLabel* upgrade = plainLabel(QStringLiteral("Upgrade Device"), frame, QStringLiteral("lblUpgrade"));
    upgrade->setStyleSheet(QStringLiteral("color: #8a93a0;"));
    upgrade->setGeometry(px(kFrameWidth) - 224, px(kFrameHeight) - 40, 200, 20);
    // Unlike the null check at the tiles, this assumes that buttons 1 to 3 exist.
    for (int i : {1, 2, 3}) buttons().button(i)->hide();

    cmbLanguages = new QComboBox(frame);
    cmbLanguages->setObjectName(QStringLiteral("cmbLanguages"));
    cmbLanguages->setEditable(true);  // a typed name matches no entry: nothing changes
    cmbLanguages->addItems(controlpanel::languageNames());
    cmbLanguages->setCurrentIndex(controlpanel::currentLanguageIndex());
    // With no current language (index -1) the edit text is emptied, so the box shows no name; this
    // text is what ApplyChosenLanguage passes on when back is pressed.
    if (cmbLanguages->currentIndex() < 0) cmbLanguages->setEditText(QString());
    // Centred just under the hot frames: below the captions' common height plus both pads and 6
    // pixels.
    cmbLanguages->setGeometry((px(kFrameWidth) - 240) / 2, y + 68 + qMax(captionHeight, 34) + 2 * pad + 6, 240, 28);
    cmbLanguages->hide();

    buildExportFrame();
}

void ControlPanelWindow::buildExportFrame() {
    // A grid of three labelled separator fields, with a row of save, cancel and defaults buttons
    // below; it stays hidden until the export tile is clicked.
    frameExport = new QGroupBox(tr_("CONTROLPANEL", "4"), frame);
    frameExport->setObjectName(QStringLiteral("frameExport"));
    auto* g = new QGridLayout(frameExport);
    // edit is a reference to a member pointer, so each member is set once addRow returns.
    auto addRow = [&](int row, const char* key, const char* label, QLineEdit*& edit, const char* name) {
        g->addWidget(plainLabel(tr_("CONTROLPANEL", key), frameExport, QString::fromLatin1(label)), row, 0);
        edit = new QLineEdit(frameExport);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(80);
        g->addWidget(edit, row, 1);
    };
    addRow(0, "10", "lblSepDec", txtSepDec, "txtSepDec");
    addRow(1, "11", "lblSepMil", txtSepMil, "txtSepMil");
    addRow(2, "12", "lblSepList", txtSepList, "txtSepList");
    btnSave = new QPushButton(tr_("GENERAL", "7"), frameExport);
    btnCancel = new QPushButton(tr_("GENERAL", "11"), frameExport);
    btnGetDefaultCSV = new QPushButton(tr_("GENERAL", "12"), frameExport);
    auto* row = new QHBoxLayout;
    row->addWidget(btnSave);
    row->addWidget(btnCancel);
    row->addWidget(btnGetDefaultCSV);
    g->addLayout(row, 3, 0, 1, 2);
    frameExport->setGeometry((px(kFrameWidth) - 400) / 2, 236, 400, 200);
    frameExport->hide();

    connect(btnSave, &QPushButton::clicked, this, &ControlPanelWindow::btnSave_Click);
    connect(btnCancel, &QPushButton::clicked, this, &ControlPanelWindow::btnCancel_Click);
    connect(btnGetDefaultCSV, &QPushButton::clicked, this, &ControlPanelWindow::btnGetDefaultCSV_Click);
}

// frame is null until buildFrame has run, so a resize before then has nothing to place.
void ControlPanelWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    if (!frame) return;
    const int top = px(kTopBarHeight);
    // Centred below the top bar; on an 800 x 600 screen it still ends on it.
    frame->move((width() - frame->width()) / 2, top + qMax(0, (height() - top - frame->height()) / 2));
}

// Overwrites any unsaved typing; it runs each time the export tile opens the box.
void ControlPanelWindow::LoadExportConfig() {
    const controlpanel::Separators s = controlpanel::current();
    txtSepDec->setText(s.dec);
    txtSepMil->setText(s.mil);
    txtSepList->setText(s.list);
}

void ControlPanelWindow::btnSave_Click() {
    const controlpanel::Separators s{txtSepDec->text(), txtSepMil->text(), txtSepList->text()};
    // myMsg shows a modal box, and its event loop can destroy this window; self is checked before
    // frameExport is touched.
    QPointer<ControlPanelWindow> self(this);
    switch (controlpanel::saveSeparators(s)) {
    // Invalid and Failed leave the box open with the typed values so they can be corrected.
    case controlpanel::SaveResult::Invalid: myMsg(controlpanel::refusal(s), 1, kTitle); break;
    case controlpanel::SaveResult::Failed: myMsg(controlpanel::storeFailureText(), 1, kTitle); break;
    case controlpanel::SaveResult::Saved:
        myMsg(tr_("CONTROLPANEL", "101"), 1, kTitle);
        if (self) frameExport->hide();
        break;
    }
}

// The box is only hidden; the next opening reloads the stored values through LoadExportConfig.
void ControlPanelWindow::btnCancel_Click() { frameExport->hide(); }

void ControlPanelWindow::btnGetDefaultCSV_Click() {
    const controlpanel::Separators s = controlpanel::localeDefaults();
    txtSepDec->setText(s.dec);
    txtSepMil->setText(s.mil);
    txtSepList->setText(s.list);
    // The defaults are stored at once, with the same checks and messages as a manual save.
    btnSave_Click();
}

void ControlPanelWindow::ApplyChosenLanguage() {
    // Passes the combo's text, which may have been typed; only AppliedNotStored is told, and every
    // other result stays silent.
    if (controlpanel::applyChosenLanguage(cmbLanguages->currentText()) ==
        controlpanel::LanguageResult::AppliedNotStored)
        myMsg(controlpanel::storeFailureText(), 1, kTitle);
}

void ControlPanelWindow::LegalParam() { WindowModel::instance().transfer(this, window::kLegal); }

void ControlPanelWindow::MiBtn_Click(int index) {
    switch (index) {
    case kBack: {
        QPointer<ControlPanelWindow> self(this);
        // ApplyChosenLanguage may show a modal box, so the window must still exist before the
        // transfer.
        ApplyChosenLanguage();
        if (self) WindowModel::instance().transfer(this, window::kMainMenu);
        break;
    }
    case kExportConfig:
        frameExport->show();
        // Raised so that the box lies above the tiles and the combo box.
        frameExport->raise();
        LoadExportConfig();
        break;
    case kLanguage: cmbLanguages->setVisible(!cmbLanguages->isVisible()); break;
    case kLegal: {
        QPointer<ControlPanelWindow> self(this);
        // TestDataReady runs first; LegalParam runs only when it returns true and the window still
        // exists.
        if (TestDataReady() && self) LegalParam();
        break;
    }
    default: break;  // 1, 2, 3: no action
    }
}

namespace {
// Stands in for the audit-trail window; Volver_click goes back to the
// control panel.
class AuditTrailPlaceholder : public PlaceholderWindow {
public:
    AuditTrailPlaceholder()
        : PlaceholderWindow(window::kLegal, [] { return Translate(QStringLiteral("LEGAL"), QStringLiteral("1")); }) {}

protected:
    void back() override { WindowModel::instance().transfer(this, window::kControlPanel); }
};
}  // namespace

void registerAuditTrailPlaceholder() {
    // Uses registerDefault for kLegal, where the registry windows use registerWindow.
    WindowModel::instance().registerDefault(window::kLegal, [] { return new AuditTrailPlaceholder; });
}

}  // namespace tarsel::ui
