/*
 * Builds the audit-trail viewer on top of RecordWindow and runs a first query from the
 * constructor. The constructor adds a second heading and a type combo under the shared period
 * rows, moves the refresh button below them, sets the default period and fills the type list.
 * GetData reads the trail for the period tags and the chosen type into trail_, turns each row into
 * grid cells and hands them to showRows. Export writes trail_.rows, so it writes what the last
 * query read.
 */
#include "records/ui/legalwindow.h"

#include "platform/clock.h"
#include "platform/db.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"

#include <QPointer>

namespace tarsel::records::ui {
namespace {
using tarsel::ui::plainLabel;
}  // namespace

LegalWindow::LegalWindow(const QString& plantId) : RecordWindow(window::kLegal, 1710, true, plantId) {
    setWindowTitle(tr_("LEGAL", "1"));
    lblHeader->setText(tr_("LEGAL", "1"));

    lblFilter2 = plainLabel(tr_("GRAPHIC", "19"), info, QStringLiteral("lblFilter2"));
    lblFilter2->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // The second heading alone, the type filter right under it.
    placeFilterRow(3, lblFilter2, nullptr);
    // The type row sits one caption height plus the 60-twip gap below row 3's top. With row 3 at
    // 330 + 3 × 615 = 2175, that is 2175 + 255 + 60 = 2490 twips.
    const int typeTop = filterRowTop(3) + kCaptionHeight + 60;
    lblResource = plainLabel(tr_("LEGAL", "5"), info, QStringLiteral("lblResource"));
    cmbType = new QComboBox(info);
    cmbType->setObjectName(QStringLiteral("cmbType"));
    placeTwips(lblResource, kFilterLeft, typeTop, kFilterWidth, kCaptionHeight);
    placeTwips(cmbType, kFilterLeft, typeTop + kCaptionHeight, kFilterWidth, kBoxHeight);
    // The refresh button goes one full filter row below the type caption, at 2490 + 615 = 3105
    // twips. This replaces the row-3 position the base constructor gave it.
    placeRefresh(typeTop + kFilterRowHeight);
    flxData->setTextElideMode(Qt::ElideRight);
    SetCharset(this);  // the filters added here too

    PeriodControls* p = period();
    // A quick range queries at once.
    connect(p, &PeriodControls::quickRangeChosen, this, [this] { btnRefreshAll_Click(); });

    // Load: the quick ranges showing the custom item, the last 365 days,
    // every type, the list.
    p->fillQuickRanges(QLatin1Char('5'));
    // The default period ends now and starts 365 days earlier; both boxes get their tag and text
    // through PeriodBox::set.
    const QDateTime end = db::naive(now());
    PeriodBox from, to;
    from.set(end.addDays(-365));
    to.set(end);
    p->setBoxes(from, to);
    // FillCmbType must run before the first query, because GetData reads cmbType's current text as
    // the type filter.
    FillCmbType();
    btnRefreshAll_Click();
}

void LegalWindow::FillCmbType() {
    cmbType->clear();
    cmbType->addItems(auditTypeItems());
    fitFilters();
    // The first item becomes the selected type after fitFilters has widened the panel and set the
    // shared font.
    cmbType->setCurrentIndex(0);
}

void LegalWindow::GetData() {
    // showWorking returns false when the window was deleted or is unloading while events ran;
    // nothing is read then.
    if (!showWorking()) return;
    const PeriodControls* p = period();
    // The filter takes the period models' tags, not the boxes' texts, together with the combo's
    // visible text.
    trail_ = readAuditTrail(plantFile(QStringLiteral("system.mdb")), plantFile(QStringLiteral("config.mdb")),
                            AuditFilter{p->from.tag, p->to.tag, cmbType->currentText()},
                            [](const QString& s, const QString& k) { return Translate(s, k); });
    QList<QStringList> rows;
    rows.reserve(trail_.rows.size());
    for (const AuditRow& r : trail_.rows) rows << auditCells(r);
    // An empty trail_.error counts as success; otherwise the LEGAL/100 text is shown with the
    // reason after the rows are set.
    showRows(std::move(rows), tr_("LEGAL", "100"), trail_.error);
}

void LegalWindow::Volver_click() { WindowModel::instance().transfer(this, window::kControlPanel); }

bool LegalWindow::writeExport(const QString& path, QString* error) {
    return writeLegalCsv(path, trail_.rows, auditHeaders(), viewcsv::contextSeparators(), error);
}

}  // namespace tarsel::records::ui
