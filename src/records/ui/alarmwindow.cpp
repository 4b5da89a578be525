/*
 * The alarm window adds a configuration-date combo and a resource combo to the shared record
 * window and fills them from the configuration history. Each period change, whether the picker
 * closes or a quick range is chosen, reads config.mdb again, rebuilds the date list and then the
 * resources; choosing a date rebuilds only the resources. GetAlarms reads alarms.mdb with the
 * period and the chosen resource and keeps the list that the export then writes.
 */
#include "records/ui/alarmwindow.h"

#include "platform/paths.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/ui/charset.h"
#include "shell/ui/windowmodel.h"

#include <QPointer>

namespace tarsel::records::ui {
namespace {
using tarsel::ui::plainLabel;

}  // namespace

AlarmWindow::AlarmWindow(const QString& plantId) : RecordWindow(window::kAlarms, 1575, false, plantId) {
    setWindowTitle(tr_("ALARMS", "1"));
    lblHeader->setText(tr_("ALARMS", "1"));

    lblConfig = plainLabel(tr_("GRAPHIC", "24"), info, QStringLiteral("lblConfig"));
    txtNetwork = new QComboBox(info);
    txtNetwork->setObjectName(QStringLiteral("txtNetwork"));
    txtNetwork->setEditable(true);
    txtNetwork->setInsertPolicy(QComboBox::NoInsert);
    placeFilterRow(3, lblConfig, txtNetwork);
    lblResource = plainLabel(tr_("ALARMS", "4"), info, QStringLiteral("lblResource"));
    cmbDevices = new QComboBox(info);
    cmbDevices->setObjectName(QStringLiteral("cmbDevices"));
    cmbDevices->setEditable(true);
    // Editable with NoInsert, so a typed resource name is used as the filter by GetAlarms without
    // becoming an item.
    cmbDevices->setInsertPolicy(QComboBox::NoInsert);
    placeFilterRow(4, lblResource, cmbDevices);
    placeRefresh(filterRowTop(5));
    connect(txtNetwork, &QComboBox::activated, this, [this](int) { txtNetwork_Click(); });
    SetCharset(this);  // the filters added here too

    PeriodControls* p = period();
    connect(p, &PeriodControls::pickerClosed, this, [this] {
        CalcNetworks();
        LoadResources();
    });
    connect(p, &PeriodControls::quickRangeChosen, this, [this] {
        CalcNetworks();
        LoadResources();
    });

    // Load: the quick ranges, the code texts, the last day, the list.
    p->fillQuickRanges(QLatin1Char('2'));
    // Loaded before the first query, so each row's code is turned into its text.
    alarmTexts_ = loadAlarmTexts(ctx().gLanguage);
    // Each call below can end with the window destroyed, so the guard is checked after every call
    // before the window is used again.
    QPointer<AlarmWindow> self(this);
    p->cmbQuickSel_Click();
    if (!self) return;
    btnRefreshAll_Click();
    if (!self) return;
    // calcNetworks may write defaults into empty period tags, which the later queries then use.
    CalcNetworks();
    LoadResources();
}

void AlarmWindow::readHistory() {
    // The whole history, with the digital, network-probe and network-device tables that
    // loadResources needs.
    history_ = readConfigHistory(plantFile(QStringLiteral("config.mdb")), HistoryTables::All);
    // Told once per visit, not at every period change.
    if (!history_.error.isEmpty() && !configErrorShown_) {
        configErrorShown_ = true;
        reportReadError(tr_("ALARMS", "101"), history_.error);
    }
}

void AlarmWindow::CalcNetworks() {
    // Both combos are cleared first, so on an unreadable config.mdb the date combo stays empty.
    txtNetwork->clear();
    cmbDevices->clear();
    PeriodControls* p = period();
    QPointer<AlarmWindow> self(this);
    readHistory();
    // Checked because readHistory can report an error before the lists are filled.
    if (!self) return;
    const NetworkList n = calcNetworks(history_, p->from, p->to);
    txtNetwork->addItems(n.dates);
    fitFilters();
    // indexOf gives -1 when current is not in the list, leaving no item selected; the edit text
    // then shows current anyway.
    txtNetwork->setCurrentIndex(int(n.dates.indexOf(n.current)));
    txtNetwork->setEditText(n.current);
}

void AlarmWindow::LoadResources() {
    cmbDevices->clear();
    cmbDevices->addItems(loadResources(history_, txtNetwork->currentText()));
    fitFilters();
    // The empty first entry (every resource) is selected and the edit text cleared, so the next
    // query has no resource limit.
    cmbDevices->setCurrentIndex(0);
    cmbDevices->setEditText(QString());
}

void AlarmWindow::GetAlarms() {
    // When showWorking returns false nothing is read and list_ keeps its last rows.
    if (!showWorking()) return;
    const PeriodControls* p = period();
    // list_ keeps the rows, so the export writes exactly what was last shown.
    list_ = readAlarms(plantFile(QStringLiteral("alarms.mdb")),
                       AlarmFilter{p->from.tag, p->to.tag, cmbDevices->currentText()}, alarmTexts_,
                       AlarmWords{tr_("ALARMS", "50"), tr_("ALARMS", "51")});
    QList<QStringList> rows;
    rows.reserve(list_.rows.size());
    for (const AlarmRow& r : list_.rows) rows << alarmCells(r);
    // Any read error goes to showRows together with the rows.
    showRows(std::move(rows), tr_("ALARMS", "100"), list_.error);
}

void AlarmWindow::back() { WindowModel::instance().transfer(this, window::kMainMenu); }

bool AlarmWindow::writeExport(const QString& path, QString* error) {
    // The same header texts as the grid head the file.
    return writeAlarmsCsv(path, list_.rows, alarmHeaders(), viewcsv::contextSeparators(), error);
}

}  // namespace tarsel::records::ui
