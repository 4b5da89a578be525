#include "tables/tableview.h"

#include "platform/messages.h"
#include "shell/context.h"
#include "viewer/viewerwork.h"

#include <QFileInfo>

namespace tarsel::tables {

bool workDbStillTooLarge(const QString& path, const std::function<void()>& reset) {
    if (QFileInfo(path).size() <= kWorkDbLimit) return false;
    if (reset) reset();
    QFileInfo again(path);
    again.refresh();
    return again.size() > kWorkDbLimit;
}

QString workDbSizeMessage(int language) {
    if (language == 34)
        return QStringLiteral("Tamaño máximo de base de datos temporal alcanzado.\r\nPor favor, reinicie el gráfico.");
    return QStringLiteral("TempData DB maximum size reached\r\nPlease reopen the software");
}

QString buildFailureText(const TableBuild& build) {
    return QString::number(build.errorNumber) + QLatin1Char(' ') + build.error;
}

TableView::TableView(viewer::GraphState& state) : state_(state) {
    settings = [](const viewer::GraphState& s) { return TableSettings::fromContext(s); };
    resetWorkDb = [this] { viewer::CopyDataMdb(state_); };
    message = [](const QString& text) { platformMessage(text); };
}

bool TableView::PintaTabla() {
    const QString work = workDbPath.isEmpty() ? viewer::workDatabasePath() : workDbPath;
    if (workDbStillTooLarge(work, resetWorkDb) && message) message(workDbSizeMessage(ctx().gLanguage));
    const TableSettings s = settings(state_);
    TableBuild b = buildTable(state_, s);
    if (b.status != TableBuild::Status::Built) {
        // What the grid showed belongs to an earlier period, selection or
        // plant: it is emptied (the grid shows its empty-table row), and
        // the table stays due, so a print or export meets the failure
        // again and writes nothing. A missing Minaro database says nothing.
        if (b.status == TableBuild::Status::Failed && message) message(buildFailureText(b));
        table_ = CrossTab{};
        texts_ = s.texts;
        state_.tableStale = true;
        if (changed) changed();
        return false;
    }
    // The other probes are shown; the ones that could not be read are named.
    if (!b.problems.isEmpty() && message) message(b.error);
    // The last selected entry's type stays in the state, as the graph leaves it.
    for (int i : state_.selectedRows()) state_.isEnergyProbe = isEnergyUnit(state_.probes[size_t(i)].unit, s.energyEnabled);
    table_ = std::move(b.table);
    texts_ = s.texts;
    state_.tableStale = false;
    if (changed) changed();
    return true;
}

bool TableView::ensureTable() {
    if (!state_.tableStale) return true;
    return PintaTabla();
}

const CrossTab& TableView::table() const {
    static const CrossTab none;
    return table_ ? *table_ : none;
}

bool TableView::fillWorkTable(db::Database& work, QString* error) const {
    if (workDbStillTooLarge(work.path(), {})) {
        if (error) *error = workDbSizeMessage(ctx().gLanguage);
        return false;
    }
    return table().writeWorkTable(work, texts_, error);
}

}  // namespace tarsel::tables
