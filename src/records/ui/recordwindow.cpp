/*
 * Implements the shared record viewer. The constructor builds the top buttons, the header, the
 * white filter panel with PeriodControls and the refresh button, the read-only grid over
 * RecordModel and the hidden working notice. A refresh calls the subclass's runQuery, which uses
 * showWorking and showRows; btnRefreshAll_Click then recomputes the column widths in FormatTable.
 * layoutContent runs on each resize and after the panel widens, and fitColumns shares the grid's
 * width between the columns. Export and print work on the model's rows through subclass hooks.
 */
#include "records/ui/recordwindow.h"

#include "platform/filefaults.h"
#include "shell/print/programtitle.h"
#include "shell/print/ui/printerselectwindow.h"
#include "records/gridcolumns.h"
#include "shell/ui/charset.h"
#include "tables/tableprint.h"

#include "platform/filedialog.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

namespace tarsel::records::ui {
namespace {
using tarsel::ui::plainLabel;
using tarsel::ui::px;
// The caption of the print, export and read-error message boxes.
const QString kTitle = QStringLiteral("Tarsel 1000");
// The panel's designed place in twips, converted with px wherever it is used.
constexpr int kInfoLeft = 90, kInfoTop = 1530, kInfoWidth = 2520, kInfoHeight = 8745;  // twips
constexpr int kBottomMargin = 300;
// The filter panel widens to at most this share of the window (percent).
constexpr int kInfoMaxShare = 27;
// The smallest font the panel's boxes take while the panel can widen.
constexpr int kReadablePixels = 10;
}  // namespace

RecordWindow::RecordWindow(const QString& name, int gridTop, bool typing, const QString& plantId)
    : FullWindow(name, 4, ButtonBarRules{}), plantId_(plantId), gridTop_(gridTop), infoWidth_(px(kInfoWidth)) {
    lblTopBack = addTopButton(kBack, tarsel::ui::Picture::Back, tr_("GENERAL", "1"), 0).caption;
    lblTopMinimize = addTopButton(kMinimise, tarsel::ui::Picture::Minimise, tr_("GENERAL", "4"), 1).caption;
    TopButton exp = addTopButton(kExport, tarsel::ui::Picture::Back, tr_("GRAPHIC", "6"), 2);
    // Export and print take the Back picture slot, then get standard style icons in its place.
    exp.picture->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(36, 36));
    lblTopExport = exp.caption;
    TopButton prn = addTopButton(kPrint, tarsel::ui::Picture::Back, tr_("GRAPHIC", "7"), 3);
    prn.picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(36, 36));
    lblTopPrint = prn.caption;
    lblTopPrint->setObjectName(QStringLiteral("lblTopPrint"));
    lblTopBack->setObjectName(QStringLiteral("lblTopBack"));
    lblTopMinimize->setObjectName(QStringLiteral("lblTopMinimize"));
    lblTopExport->setObjectName(QStringLiteral("lblTopExport"));

    lblHeader = plainLabel(QString(), this, QStringLiteral("lblHeader"));
    lblHeader->setStyleSheet(QStringLiteral("color: #123456; font-size: 16px; font-weight: bold;"));

    info = new QWidget(this);
    info->setObjectName(QStringLiteral("info"));
    info->setAttribute(Qt::WA_StyledBackground);
    info->setStyleSheet(QStringLiteral("#info { background: white; border: 1px solid #c4ccd6; }"));
    // The designed panel is narrow: its controls use a smaller font.
    QFont small = info->font();
    // Only the panel and its children get the 11 px font; the grid keeps the window's font.
    small.setPixelSize(11);
    info->setFont(small);
    lblFilter = plainLabel(tr_("GRAPHIC", "19"), info, QStringLiteral("lblFilter"));
    lblFilter->setStyleSheet(QStringLiteral("font-weight: bold;"));
    placeTwips(lblFilter, 45, 45, 2190, 285);
    period_ = new PeriodControls(this, info, typing);

    btnRefreshAll = new QToolButton(info);
    btnRefreshAll->setObjectName(QStringLiteral("btnRefreshAll"));
    btnRefreshAll->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnRefreshAll->setToolTip(tr_("GRAPHIC", "37"));
    lblActualiza = plainLabel(tr_("GRAPHIC", "37"), info, QStringLiteral("lblActualiza"));
    lblActualiza->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // By default refresh sits on row 3; windows with more filters call placeRefresh again lower
    // down.
    placeRefresh(filterRowTop(3));
    connect(btnRefreshAll, &QToolButton::clicked, this, [this] { btnRefreshAll_Click(); });

    model_ = new RecordModel(this);
    flxData = new QTableView(this);
    flxData->setObjectName(QStringLiteral("flxData"));
    flxData->setModel(model_);
    flxData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flxData->setSelectionBehavior(QAbstractItemView::SelectRows);
    flxData->verticalHeader()->hide();
    flxData->verticalHeader()->setDefaultSectionSize(20);
    flxData->setWordWrap(false);

    frameRegenerando = plainLabel(tr_("GRAPHIC", "50"), this, QStringLiteral("frameRegenerando"));
    frameRegenerando->setAlignment(Qt::AlignCenter);
    frameRegenerando->setWordWrap(true);
    frameRegenerando->setStyleSheet(QStringLiteral("background: silver; border: 1px solid #5a6270;"));
    // The notice sits at a fixed designed spot over the grid and stays hidden until showWorking.
    placeTwips(frameRegenerando, 5445, 5310, 2220, 825);
    frameRegenerando->hide();

    fitWorkArea();
    SetCharset(this);
    PintaBtn(kNoButton);
}

void RecordWindow::placeRefresh(int top) {
    // The 435-twip button ends flush with the panel's right margin, and the caption runs from the
    // left up to 90 twips short of the button.
    placeTwips(btnRefreshAll, kFilterLeft + kFilterWidth - 435, top, 435, 405);
    placeTwips(lblActualiza, kFilterLeft, top + 90, kFilterWidth - 435 - 90, 285);
}

void RecordWindow::fitFilters() {
    const QList<QComboBox*> boxes = info->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly);
    int shortfall = 0;
    // Widened only as far as a readable font needs: the grid keeps the rest.
    for (QComboBox* b : boxes) shortfall = qMax(shortfall, entriesShortfall(b, kReadablePixels));
    // The panel may grow to the designed width or 27% of the window, whichever is larger; a 1600
    // px window allows 432 px.
    const int widest = qMax(px(kInfoWidth), width() * kInfoMaxShare / 100);
    // extra is capped both by what the lists need and by the room left, so once infoWidth_ reaches
    // the cap later calls add nothing.
    const int extra = qMin(shortfall, qMax(0, widest - infoWidth_));
    if (extra > 0) {
        // What starts at the panel's left widens, what stands right of it
        // (the ".." buttons, the refresh button) moves along.
        for (QWidget* c : info->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QRect g = c->geometry();
            // lblFilter, at 45 twips, also counts as starting at the left and widens.
            if (g.left() <= px(kFilterLeft)) g.setWidth(g.width() + extra);
            else g.translate(extra, 0);
            c->setGeometry(g);
        }
        infoWidth_ += extra;
        // The grid is laid out again so it starts right of the wider panel.
        layoutContent();
    }
    // One font for the panel's boxes: the smallest any list needs.
    int size = info->font().pixelSize();
    // Starting at the panel's font, any box can lower the size: with a panel of 11 px and one list
    // needing 9 px, every box gets 9 px.
    for (QComboBox* b : boxes) size = qMin(size, entriesFont(b).pixelSize());
    QFont shared = info->font();
    shared.setPixelSize(size);
    for (QComboBox* b : boxes) setBoxFont(b, shared);
    // The period line edits take the shared font too, so the panel's filters look alike.
    for (QLineEdit* e : info->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) e->setFont(shared);
}

void RecordWindow::resizeEvent(QResizeEvent* e) {
    FullWindow::resizeEvent(e);
    layoutContent();
}

void RecordWindow::layoutContent() {
    // Everything stands right of the orange side bar.
    const int margin = px(kInfoLeft);
    // Content starts one margin right of the side bar, and never closer than one margin to the
    // window's left edge.
    const int start = qMax(margin, lateral()->geometry().right() + 1 + margin);
    lblHeader->setGeometry(start, px(1125) + 2, qMin(px(9600), width() - start), 24);
    const int bottom = height() - px(kBottomMargin);
    // The panel's height is clipped to the space above the bottom margin, and is 0 when the window
    // is too short.
    info->setGeometry(start, px(kInfoTop), infoWidth_, qMax(0, qMin(px(kInfoHeight), bottom - px(kInfoTop))));
    // The grid right of the filter panel, as wide as the window leaves it.
    const int left = info->geometry().right() + 1;
    flxData->setGeometry(left, px(gridTop_), qMax(0, width() - left - margin), qMax(0, bottom - px(gridTop_)));
    // The grid's width may have changed, so the columns are shared out again.
    fitColumns();
}

void RecordWindow::MiBtn_Click(int index) {
    switch (index) {
    // The button bar is reset before back(), which may hand the screen to another window.
    case kBack: PintaBtn(kNoButton); back(); break;
    case kMinimise: showMinimized(); break;
    case kExport: ExportTable(); break;
    case kPrint: PrintTable(); break;
    default: break;
    }
}

print::PageTitle RecordWindow::pageTitle() const { return print::programPageTitle(plantId_); }

void RecordWindow::PrintTable() {
    // A cancelled printer choice ends here with no message.
    if (!print::choosePrinter(this, true, plantId_)) return;
    QString error;
    std::unique_ptr<print::PrintTarget> target = print::openCurrentPrinter(&error);
    Grid grid = tables::makeGrid(headers(), widths(), model_->rows());
    if (target) tables::widenDateColumn(grid, *target);
    // Both a printer that did not open and a failed print give the same "Printing Error" message.
    if (!target || tables::printTableBands(*target, grid, pageTitle()) == tables::TablePrintOutcome::Failed)
        myMsg(QStringLiteral("Printing Error"), 16, kTitle);
}

void RecordWindow::FormatTable() {
    model_->setHeaders(headers());
    // Each column needs room for its title and its widest text (the audit
    // trail's old and new values, long resource names), up to a limit.
    const QFontMetrics fm = flxData->fontMetrics();
    // Adds 12 px of padding to each text; no column asks for more than 420 px.
    constexpr int kPadding = 12, kMaxColumn = 420;
    neededWidths_.clear();
    for (int c = 0; c < model_->columnCount(); ++c) {
        // The header's size hint is the floor, so a title is never cut by narrow data.
        int widest = flxData->horizontalHeader()->sectionSizeHint(c);
        for (int r = 0; r < model_->rowCount(); ++r) widest = qMax(widest, fm.horizontalAdvance(model_->cell(r, c)) + kPadding);
        neededWidths_ << qMin(kMaxColumn, widest);
    }
    fitColumns();
}

void RecordWindow::fitColumns() {
    // Before the first FormatTable there are no needed widths, so resizes leave the columns alone.
    if (neededWidths_.isEmpty()) return;
    // The grid's inner width, less the scroll bar when the rows need one.
    const int frame = 2 * flxData->frameWidth();
    int room = flxData->width() - frame;
    const int rowsHeight = flxData->verticalHeader()->length();
    // When the rows' total height exceeds the area below the header, a vertical scroll bar will
    // show, and its width is taken from the room.
    if (rowsHeight > flxData->height() - frame - flxData->horizontalHeader()->sizeHint().height())
        room -= flxData->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, flxData);
    QList<int> designed;
    for (int twips : widths()) designed << px(twips);
    const QList<int> w = fitGridColumns(designed, neededWidths_, room);
    for (int c = 0; c < w.size(); ++c) flxData->setColumnWidth(c, w[c]);
}

QString RecordWindow::plantFile(const QString& name) const {
    const QString folder = plantFolder(ctx().gDataPath, plantId_);
    // An empty plant folder gives an empty path rather than a bare file name.
    return folder.isEmpty() ? QString() : joinPath(folder, name);
}

bool RecordWindow::showWorking() {
    frameRegenerando->show();
    frameRegenerando->raise();
    QPointer<RecordWindow> self(this);
    // Runs queued events up to twice, stopping early if the window is deleted or hidden, so the
    // notice can be painted before the blocking read.
    for (int i = 0; i < 2 && self && isVisible(); ++i) QCoreApplication::processEvents();
    return !self.isNull() && !unloading();
}

void RecordWindow::hideWorking() { frameRegenerando->hide(); }

void RecordWindow::showRows(QList<QStringList> rows, const QString& failure, const QString& reason) {
    model_->setRows(std::move(rows));
    hideWorking();
    // The notice is hidden before any error box, so the box never covers a stale "working" notice.
    if (!reason.isEmpty()) reportReadError(failure, reason);
}

void RecordWindow::btnRefreshAll_Click() {
    QPointer<RecordWindow> self(this);
    // runQuery can run events and show messages; self keeps FormatTable from running on a window
    // deleted meanwhile.
    runQuery();
    if (self) FormatTable();
}

void RecordWindow::reportReadError(const QString& text, const QString& reason) {
    myMsg(text + QLatin1Char('\n') + reason, 17, kTitle);
}

void RecordWindow::ExportTable() {
    // An empty list is said to be empty before the file is asked for.
    if (model_->rowCount() == 0) {
        // The empty-list message is shown and the export ends before any file dialog opens.
        myMsg(tr_("GRAPHIC", "36"), 65, kTitle);
        return;
    }
    QPointer<RecordWindow> self(this);
    const QString initial = joinPath(GetDesktopPath(), exportFileName());
    const QString target = saveFileDialog(this, tr_("GRAPHIC", "6"), initial, QStringLiteral("CSV files (*.csv)"));
    // A cancelled dialog, or a window deleted while the dialog was open, ends the export silently.
    if (target.isEmpty() || !self) return;  // cancelled: nothing to say
    // Only a Yes replaces an existing file.
    if (QFileInfo::exists(target) && myMsg(tr_("GRAPHIC", "204"), 36, QStringLiteral("Alert")) != kAnswerYes) return;
    // The alert box runs its own event loop, so the window is checked again before anything is
    // written.
    if (!self) return;
    QString error;
    // An empty list is not exported.
    if (model_->rowCount() > 0 && writeExport(target, &error))
        myMsg(tr_("GRAPHIC", "205"), 65, kTitle);
    else
        myMsg(withReason(tr_("GRAPHIC", "206"), error), 65, kTitle);
}

}  // namespace tarsel::records::ui
