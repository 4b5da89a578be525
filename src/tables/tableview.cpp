#include "tables/tableview.h"

#include "chart/graphpaint.h"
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

QString buildFailureMessage(const TableBuild& build) {
    // The error number of probe files that exist but can't be read; a
    // missing file (53) or a refused name (5) keeps its plain description.
    constexpr int kCannotRead = 3051;
    // A plant that could not be locked was not read at all: the lock is
    // the cause, not its files.
    if (build.plantRefused) return QString::number(build.errorNumber) + QLatin1Char(' ') + chart::lockedPlantText(build.error);
    if (build.errorNumber != kCannotRead) return buildFailureText(build);
    return QString::number(build.errorNumber) + QLatin1Char(' ') + chart::unreadableFilesText(build.error);
}

QString problemsMessage(const TableBuild& build) { return chart::unreadableFilesText(build.problems.join(QLatin1Char('\n'))); }

TableView::TableView(viewer::GraphState& state) : state_(state) {
    settings = [](const viewer::GraphState& s) { return TableSettings::fromContext(s); };
    resetWorkDb = [this] { viewer::CopyDataMdb(state_); };
    // The platform's box: OK alone, no icon, the program's title.
    message = [](const QString& text) { platformMessage(text); };
}

bool TableView::PintaTabla() {
    const QString work = workDbPath.isEmpty() ? viewer::workDatabasePath() : workDbPath;
    if (workDbStillTooLarge(work, resetWorkDb) && message) message(workDbSizeMessage(ctx().gLanguage));
    TableSettings s = settings(state_);
    s.pacing = pacing;
    s.pacing.since = viewer::sliceClockMs();
    if (busy) busy(true);
    TableBuild b;
    bool firstEnded = false;
    {
        viewer::ReadingScope reading(state_.readsRunning);
        // In the window the first screen is shown at once, from a quick
        // read of the first rows; the grid paints it at the first wait of
        // the whole build (before it opens anything). The quick read keeps
        // to the window's slices by the clock alone: when it follows
        // another read (the graph's) it waits before it opens anything, and
        // its eight openings never add up to a stretch of their own.
        if (s.pacing.wait) {
            TableSettings quick = s;
            quick.pacing.sliceRows = 0;
            TableBuild first = buildTable(state_, quick, kFirstScreenRows);
            if (first.status == TableBuild::Status::Built) {
                firstRows_ = std::move(first.table);
                texts_ = s.texts;
                readFailed_ = false;
                if (changed) changed();
            } else {
                // The window went away during one of its waits, or the
                // first screen failed (the plant held past the wait, no
                // probe file read): the whole build would meet the same,
                // after another wait.
                b = std::move(first);
                firstEnded = true;
            }
        }
        if (!firstEnded) b = buildTable(state_, s);
    }
    if (busy) busy(false);
    firstRows_.reset();
    // The window went away during a wait: nothing to show or tell.
    if (b.abandoned) return false;
    if (b.status != TableBuild::Status::Built) {
        // What the grid showed belongs to an earlier period, selection or
        // plant: it is emptied (the grid shows its empty-table row) before
        // the failure is told, so the box never stands over another plant's
        // table; and the table stays due, so a print or export meets the
        // failure again and writes nothing. A missing Minaro database says
        // nothing.
        emptyAfterFailure(s.texts, b.status == TableBuild::Status::Failed);
        if (b.status == TableBuild::Status::Failed && message) message(buildFailureMessage(b));
        return false;
    }
    table_ = std::move(b.table);
    texts_ = s.texts;
    readFailed_ = false;
    state_.probes.setTableStale(false);
    if (changed) changed();
    // The other probes are on the grid while the ones that could not be
    // read are named (the box waits for its answer over the table).
    if (!b.problems.isEmpty() && message) message(problemsMessage(b));
    return true;
}

void TableView::emptyAfterFailure(const TableTexts& texts, bool readFailed) {
    table_ = CrossTab{};
    texts_ = texts;
    readFailed_ = readFailed;
    state_.probes.setTableStale(true);
    if (changed) changed();
}

void TableView::readRefused() { emptyAfterFailure(settings(state_).texts, true); }

bool TableView::ensureTable() {
    if (!state_.probes.tableStale()) return true;
    return PintaTabla();
}

const CrossTab& TableView::table() const {
    static const CrossTab none;
    if (firstRows_) return *firstRows_;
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
