/*
 * Builds the plant registry: a top bar with up to five buttons, a left frame with a hidden search
 * field and the plant list, and a right frame with the chosen plant's key, name, free text and
 * eight probe fields. LoadPlants fills the list from registry::loadPlants and keeps each full
 * entry in the item's UserRole data. A click hands that entry to registry::selectPlant, which
 * fills the details. Save, delete and export work from the details and the stored entries and tell
 * their results in message boxes. The name and free text stay read-only until
 * registry::plantChosen accepts txtSerial's text.
 */
#include "shell/registry/ui/plantregistrywindow.h"

#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/registry/plantexport.h"
#include "shell/registry/plantregistry.h"
#include "shell/registry/plantremoval.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace tarsel::ui {
namespace {

// Frame sizes and gaps in twips, turned into pixels by px.
constexpr int kFrame1Width = 6300;  // twips
constexpr int kFrame2Width = 7800;
constexpr int kFrameGap = 500;
constexpr int kFrameTop = kFrameGap;  // below the top bar
constexpr int kSmallGap = 8;          // pixels, on a small screen
const QString kTitle = QStringLiteral("Tarsel 1000");

// A bold, dark-blue label used for the two frame headings.
QLabel* caption(const QString& text, QWidget* parent, const QString& name) {
    QLabel* l = plainLabel(text, parent, name);
    l->setStyleSheet(QStringLiteral("color: #123456; font-weight: bold;"));
    return l;
}

}  // namespace

PlantRegistryWindow::PlantRegistryWindow()
    : FullWindow(window::kPlants, 5, ButtonBarRules{false, true}) {
    const AppContext& c = ctx();
    setWindowTitle(tr_("PLANTLIST", "1"));

    // The top bar: back, save, delete, search (mode "MINARO"), export.
    addTopButton(kBack, Picture::Back, tr_("GENERAL", "1"), 0);
    QStyle* st = QApplication::style();
    const struct {
        int index;
        QStyle::StandardPixmap pixmap;
        QString text;
    } extra[] = {{kSave, QStyle::SP_DialogSaveButton, tr_("GENERAL", "7")},
                 {kDelete, QStyle::SP_TrashIcon, tr_("GENERAL", "8")},
                 {kSearch, QStyle::SP_FileDialogContentsView, QString()},
                 {kExport, QStyle::SP_DialogOpenButton, tr_("GRAPHIC", "6")}};
    // One flag decides both the search button's visibility and where the export button sits.
    const bool minaro = c.gMode == QLatin1String("MINARO");
    for (const auto& e : extra) {
        // Without the search button, export takes its place.
        const int slot = e.index == kExport && !minaro ? kSearch : e.index;
        // Each extra button is created with the back picture, which is then replaced by a 36 x 36
        // standard style icon.
        TopButton b = addTopButton(e.index, Picture::Back, e.text, slot);
        b.picture->setPixmap(st->standardIcon(e.pixmap).pixmap(36, 36));
        // Outside mode "MINARO" the search button is still created in slot 3 but hidden, so the
        // export button shows in that slot.
        if (e.index == kSearch) {
            // Enzoom: the search button exists in mode "MINARO" only.
            b.picture->setObjectName(QStringLiteral("Enzoom"));
            b.picture->setVisible(minaro);
            b.caption->setVisible(minaro);
            buttons().button(kSearch)->setVisible(minaro);
        }
    }

    buildFrames();
    // The KRVT picture goes in grid row 8, below the probe rows 4 to 7; the static_cast holds only
    // because buildFrames has already given Frame2 a QGridLayout.
    if (c.gMode == QLatin1String("KRVT")) {
        auto* imgKRVT = new QLabel(Frame2);
        imgKRVT->setObjectName(QStringLiteral("imgKRVT"));
        imgKRVT->setPixmap(picture(Picture::ProductKRVT, QSize(160, 80)));
        static_cast<QGridLayout*>(Frame2->layout())->addWidget(imgKRVT, 8, 0, 1, 4, Qt::AlignRight);
    }
    fitWorkArea();
    SetCharset(this);
    // LoadPlants needs List1 and TXTBusca, which buildFrames created.
    LoadPlants();
    PintaBtn(kNoButton);
}

void PlantRegistryWindow::buildFrames() {
    Frame1 = makeFrame(this, QStringLiteral("Frame1"));
    auto* l1 = new QVBoxLayout(Frame1);
    l1->addWidget(caption(tr_("PLANTLIST", "1"), Frame1, QStringLiteral("lblPlantList")));
    TXTBusca = new QLineEdit(Frame1);
    TXTBusca->setObjectName(QStringLiteral("TXTBusca"));
    TXTBusca->setVisible(false);
    l1->addWidget(TXTBusca);
    List1 = new QListWidget(Frame1);
    List1->setObjectName(QStringLiteral("List1"));
    l1->addWidget(List1, 1);

    Frame2 = makeFrame(this, QStringLiteral("Frame2"));
    auto* g = new QGridLayout(Frame2);
    g->addWidget(caption(tr_("PLANTLIST", "2"), Frame2, QStringLiteral("lblFrame2")), 0, 0, 1, 4);
    g->addWidget(plainLabel(tr_("PLANTLIST", "3"), Frame2, QStringLiteral("lblSerial")), 1, 0);
    // The key field starts with registry::kNoPlant and is never enabled, so the key is changed
    // only by a list click or clearDetails.
    txtSerial = new QLineEdit(registry::kNoPlant, Frame2);
    txtSerial->setObjectName(QStringLiteral("txtSerial"));
    txtSerial->setEnabled(false);
    g->addWidget(txtSerial, 1, 1, 1, 3);
    g->addWidget(plainLabel(tr_("PLANTLIST", "4"), Frame2, QStringLiteral("lblName")), 2, 0);
    txtName = new QLineEdit(registry::kNoPlant, Frame2);
    txtName->setObjectName(QStringLiteral("txtName"));
    g->addWidget(txtName, 2, 1, 1, 3);
    g->addWidget(plainLabel(tr_("PLANTLIST", "5"), Frame2, QStringLiteral("lblOther")), 3, 0, Qt::AlignTop);
    txtOther = new QPlainTextEdit(registry::kNoPlant, Frame2);
    txtOther->setObjectName(QStringLiteral("txtOther"));
    g->addWidget(txtOther, 3, 1, 1, 3);
    for (int i = 0; i < 8; ++i) {
        // Two columns of four probes: i = 5 gives row 5, label column 2 and edit column 3,
        // labelled "P6:" but named txtSonda5.
        const int row = 4 + i % 4, col = (i / 4) * 2;
        g->addWidget(plainLabel(QStringLiteral("P%1:").arg(i + 1), Frame2, QStringLiteral("Label%1").arg(i + 1)),
                     row, col);
        txtSonda[i] = new QLineEdit(Frame2);
        txtSonda[i]->setObjectName(QStringLiteral("txtSonda%1").arg(i));
        g->addWidget(txtSonda[i], row, col + 1);
    }
    // The free-text row takes the spare height.
    g->setRowStretch(3, 1);
    setDetailsEditable();

    connect(List1, &QListWidget::itemClicked, this, &PlantRegistryWindow::List1_Click);
    // Every change to the search text reloads the whole list with the new filter.
    connect(TXTBusca, &QLineEdit::textChanged, this, [this] { LoadPlants(); });
}

void PlantRegistryWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    // Frame1 is null until buildFrames has run.
    if (!Frame1) return;
    // Two frames side by side, centred below the top bar. Where they do not
    // fit (an 800 x 600 screen) both give up width in proportion, and the
    // gaps shrink, so the whole of the details stays on the screen.
    int w1 = px(kFrame1Width), w2 = px(kFrame2Width), gap = px(kFrameGap);
    // The frames never start under the lateral panel; 8 pixels are kept clear of it.
    const int minLeft = lateral()->width() + kSmallGap;
    int top = px(kTopBarHeight) + px(kFrameTop);
    if (minLeft + w1 + gap + w2 + kSmallGap > width()) {
        gap = kSmallGap;
        top = px(kTopBarHeight) + kSmallGap;
        const int both = width() - minLeft - gap - kSmallGap;
        // The space left is split in the 6300 : 7800 ratio: with both = 700, w1 = 700 * 6300 /
        // 14100 = 312 and w2 = 388.
        w1 = both * kFrame1Width / (kFrame1Width + kFrame2Width);
        w2 = both - w1;
    }
    const int left = qMax(minLeft, (width() - w1 - w2 - gap) / 2);
    // At least px(3000) high, but the qMin below still stops the frames 8 pixels above the
    // window's bottom.
    const int h = qMax(px(3000), height() - top - gap);
    Frame1->setGeometry(left, top, w1, qMin(h, height() - top - kSmallGap));
    Frame2->setGeometry(left + w1 + gap, top, w2, qMin(h, height() - top - kSmallGap));
}

// txtName_KeyPress / txtOther_KeyPress: no typing before a plant is chosen.
void PlantRegistryWindow::setDetailsEditable() {
    // The key field itself stays disabled; only the name and the free text follow the choice.
    const bool chosen = registry::plantChosen(txtSerial->text());
    txtName->setReadOnly(!chosen);
    txtOther->setReadOnly(!chosen);
}

QStringList PlantRegistryWindow::entries() const {
    QStringList out;
    // Takes the raw entries from UserRole, with their TABs, not the text shown.
    for (int i = 0; i < List1->count(); ++i) out << List1->item(i)->data(Qt::UserRole).toString();
    return out;
}

void PlantRegistryWindow::LoadPlants() {
    // The list is emptied first; the details of the chosen plant are kept.
    List1->clear();
    const registry::PlantListing listing = registry::loadPlants(TXTBusca->text());
    for (const QString& entry : listing.entries) {
        // Only the shown text has its TABs turned into three spaces; UserRole keeps the entry as
        // loaded for selectPlant and for the export.
        auto* item = new QListWidgetItem(QString(entry).replace(QLatin1Char('\t'), QStringLiteral("   ")), List1);
        item->setData(Qt::UserRole, entry);
    }
    if (!listing.error.isEmpty())
        platformMessage(QStringLiteral("Error loading plants") + QLatin1Char('\n') + listing.error);
}

void PlantRegistryWindow::List1_Click(QListWidgetItem* item) {
    if (!item) return;
    const registry::PlantDetails d = registry::selectPlant(item->data(Qt::UserRole).toString());
    txtSerial->setEnabled(false);
    txtSerial->setText(d.key);
    txtName->setText(d.name);
    for (int i = 0; i < 8; ++i) txtSonda[i]->setText(d.probes[i]);
    // CRLF line ends become LF for the plain-text editor.
    txtOther->setPlainText(QString(d.other).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    setDetailsEditable();
    // The fields are filled first, then whatever was not kept is told.
    if (!d.notKept.isEmpty()) myMsg(d.notKept, 48, kTitle);
}

void PlantRegistryWindow::SavePlant() {
    // Without a chosen plant nothing is saved and nothing is told.
    if (!registry::plantChosen(txtSerial->text())) return;
    registry::PlantDetails d;
    d.key = txtSerial->text();
    d.name = txtName->text();
    d.other = txtOther->toPlainText();
    for (int i = 0; i < 8; ++i) d.probes[i] = txtSonda[i]->text();
    if (registry::savePlant(d))
        myMsg(tr_("PLANTLIST", "100"), 65, kTitle);
    else
        myMsg(tr_("PLANTLIST", "105") + QLatin1Char('\n') + ini::lastErrorOr(PlantList::current().file()), 17, kTitle);
}

void PlantRegistryWindow::clearDetails() {
    txtSerial->clear();
    txtName->clear();
    txtOther->clear();
    // Also clears the current plant id of the context; the probe fields keep their text.
    ctx().gPlantId.clear();
    setDetailsEditable();
}

void PlantRegistryWindow::DeletePlant() {
    const QString key = txtSerial->text();
    if (!registry::plantChosen(key)) return;
    QString question = tr_("PLANTLIST", "101");
    question.replace(QStringLiteral("/*plant*/"), key + QLatin1Char(':') + txtName->text());
    QPointer<PlantRegistryWindow> self(this);
    // Checked after the modal box: only Yes continues, and only while the window still exists.
    if (myMsg(question, 36, kTitle) != kAnswerYes || !self) return;

    const registry::RemoveResult r = registry::removePlant(key);
    using registry::RemoveOutcome;
    switch (r.outcome) {
    case RemoveOutcome::Removed:
        // The list is reloaded first, then the details are cleared, which leaves them read-only.
        LoadPlants();
        clearDetails();
        break;
    case RemoveOutcome::InUse:
        // An open file of the plant, or the run that holds the lock (of
        // this plant or, from another process, of any plant of the data
        // folder), named under its own lead-in.
        myMsg(r.detail.isEmpty() ? tr_("PLANTLIST", "102")
                                 : tr_("PLANTLIST", "111") + QLatin1Char('\n') + tr_("LOCK", "24").arg(r.detail),
              65, kTitle);
        break;
    case RemoveOutcome::LockUnusable:
        myMsg(r.detail, 17, kTitle);
        break;
    case RemoveOutcome::ListUnwritable:
        // Nothing was deleted: the plant stays listed and chosen.
        myMsg(tr_("PLANTLIST", "107") + QLatin1Char('\n') + r.detail, 17, kTitle);
        break;
    case RemoveOutcome::Unreadable:
        myMsg(tr_("PLANTLIST", "109") + QLatin1Char('\n') + r.detail, 17, kTitle);
        break;
    case RemoveOutcome::Refused:
        myMsg(tr_("PLANTLIST", "106") + QLatin1Char('\n') + r.detail, 17, kTitle);
        break;
    case RemoveOutcome::NotFound:
        // The list is reloaded because it named a plant that is gone; the details stay as they
        // were.
        LoadPlants();
        myMsg(QStringLiteral("No such plant: ") + r.detail, 17, kTitle);
        break;
    case RemoveOutcome::FolderLeft:
        // Part of the data is gone, the plant stays listed and chosen.
        LoadPlants();
        myMsg(tr_("PLANTLIST", "103") + QLatin1Char('\n') + r.detail, 17, kTitle);
        break;
    case RemoveOutcome::ListNotUpdated:
        // The data are gone: the plant can't be the current one any more.
        LoadPlants();
        clearDetails();
        myMsg(tr_("PLANTLIST", "104") + QLatin1Char('\n') + r.detail, 17, kTitle);
        break;
    }
}

void PlantRegistryWindow::ExportPlantList() {
    // Proposes the fixed export file name on the desktop.
    const QString initial = joinPath(GetDesktopPath(), registry::kExportFileName);
    QPointer<PlantRegistryWindow> self(this);
    const QString target = saveFileDialog(this, tr_("GRAPHIC", "6"), initial, QStringLiteral("CSV files (*.csv)"));
    // An empty target means the dialog was cancelled; self guards against the window closing
    // during the dialog.
    if (target.isEmpty() || !self) return;  // cancelled
    // Only a Yes replaces an existing file.
    if (QFileInfo::exists(target) && myMsg(tr_("GRAPHIC", "204"), 36, QStringLiteral("Alert")) != kAnswerYes) return;
    // The overwrite box is modal too, so the window is checked again.
    if (!self) return;
    QString error;
    // Writes the entries in list order, with the list separator of the context between fields.
    if (registry::writePlantList(target, entries(), ctx().gSepList, &error))
        myMsg(tr_("GRAPHIC", "205"), 65, kTitle);
    else
        myMsg(withReason(tr_("GRAPHIC", "206"), error), 65, kTitle);
}

void PlantRegistryWindow::MiBtn_Click(int index) {
    switch (index) {
    case kBack: WindowModel::instance().transfer(this, window::kMainMenu); break;
    case kSave: SavePlant(); break;
    case kDelete: DeletePlant(); break;
    case kSearch:
        // Once shown, the search field stays visible; outside mode "MINARO" this button does
        // nothing.
        if (ctx().gMode == QLatin1String("MINARO")) {
            TXTBusca->setVisible(true);
            TXTBusca->setFocus();
        }
        break;
    case kExport: ExportPlantList(); break;
    default: break;
    }
}

}  // namespace tarsel::ui
