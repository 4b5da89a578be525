/*
 * Prints the graph window's view and returns an outcome for the caller. Without the table shown,
 * it prints the graph page, and the extra page when statistics are shown, as one landscape job.
 * With the table shown, it first builds the grid, then prints it in bands to the current printer
 * target, then prints the extra page as a separate landscape job. All outside pieces come through
 * PrintHooks: the printer choice, the grid, the panel texts, the cancel flag and the message
 * boxes. The shared print::currentPrinter() state decides whether output goes to a PDF file, and
 * its pdfFile is changed briefly for the extra page.
 */
#include "tables/printcommand.h"

#include "chart/surface_printer.h"
#include "platform/paths.h"
#include "platform/userfile.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/plantline.h"
#include "shell/print/printerchoice.h"
#include "tables/tableprint.h"

namespace tarsel::tables {
namespace {

chart::ExtraInfo extraOf(const PrintHooks& h, const QString& plantId) {
    // A missing extraInfo hook gives an empty ExtraInfo; an empty plant line is always filled from
    // the listed plants.
    chart::ExtraInfo info = h.extraInfo ? h.extraInfo() : chart::ExtraInfo{};
    if (info.plantLine.isEmpty()) info.plantLine = listedPlantLine(plantId);
    return info;
}

PrintOutcome finish(chart::PrinterSurface& page) {
    // A failed end() aborts the job so nothing partial is kept, and reports Failed.
    if (page.end()) return PrintOutcome::Printed;
    page.abort();
    return PrintOutcome::Failed;
}

void tell(const PrintHooks& h, const PrintFailure& failure) {
    if (h.tell) h.tell(failure);
}

// Why the chosen PDF file may not be written (a database), "" when it may
// or when an installed printer is chosen.
QString pdfRefusal() {
    const print::CurrentPrinter& cur = print::currentPrinter();
    // A PDF file is the target only when no installed printer name is set and a file name is.
    return cur.name.isEmpty() && !cur.pdfFile.isEmpty() ? userfile::refusal(cur.pdfFile) : QString();
}

// Why a table print failed: the PDF file's refusal, else what the printer
// said (a PDF file not written whole on a full disk, say).
QString tableReason(const QString& why) {
    const QString refused = pdfRefusal();
    return refused.isEmpty() ? why : refused;
}

// A PDF file that holds the table already: the extra page's file beside
// it ("<name>-extra.pdf"), so the table is not written over.
QString besideTablePdf(const QString& file) {
    QString f = file;
    // The suffix is dropped case-insensitively, so "run.PDF" and "run" both give "run-extra.pdf".
    if (f.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) f.chop(4);
    return f + QStringLiteral("-extra.pdf");
}

}  // namespace

PrintFailure graphPrintFailure(const QString& description) {
    const QString text = description.trimmed();
    // Text that is only whitespace counts as no description.
    return {text.isEmpty() ? QStringLiteral("Printing Error") : text, 17, QStringLiteral("TS1000DM")};
}

PrintFailure tablePrintFailure(const QString& reason) {
    // For example, a reason "disk full" gives "Printing Error: disk full".
    return {reason.isEmpty() ? QStringLiteral("Printing Error") : QStringLiteral("Printing Error: ") + reason, 16,
            QStringLiteral("Tarsel 1000")};
}

QList<chart::PlantNote> plantNotes(const QString& plantId) {
    // A plant without a data folder has no notes; otherwise they come from the folder's notes.ini.
    const QString folder = plantFolder(ctx().gDataPath, plantId);
    return folder.isEmpty() ? QList<chart::PlantNote>{}
                            : chart::readPlantNotes(joinPath(folder, QStringLiteral("notes.ini")));
}

PrintOutcome printGraphJob(chart::PrinterSurface& page, const viewer::GraphState& st, bool withExtra,
                           const PrintHooks& hooks) {
    // A graph page that cannot be drawn returns Failed before finish, and the caller shows the
    // page's error.
    if (!chart::printGraphOn(page, st, hooks.curves)) return PrintOutcome::Failed;
    if (withExtra) {
        page.newPage();
        chart::PrintExtraInfo(page, extraOf(hooks, st.plantData.plantId), plantNotes(st.plantData.plantId));
    }
    return finish(page);
}

PrintOutcome printExtraJob(chart::PrinterSurface& page, const QString& plantId, const PrintHooks& hooks) {
    chart::PrintExtraInfo(page, extraOf(hooks, plantId), plantNotes(plantId));
    return finish(page);
}

PrintOutcome Imprimir(const viewer::GraphState& st, const PrintView& view, const PrintHooks& hooks) {
    // A missing choosePrinter hook counts as a cancelled choice. `hide` is true only on the graph
    // path.
    const auto choose = [&](bool hide) { return hooks.choosePrinter && hooks.choosePrinter(hide, st.plantData.plantId); };
    if (!view.tableShown) {
        if (!choose(true)) return PrintOutcome::Cancelled;
        QString why;
        auto page = chart::openPrinterSurface(QPageLayout::Landscape, &why);
        if (!page) {
            tell(hooks, graphPrintFailure(why));
            return PrintOutcome::Failed;
        }
        const PrintOutcome r = printGraphJob(*page, st, view.statsShown, hooks);
        if (r == PrintOutcome::Failed) tell(hooks, graphPrintFailure(page->error()));
        return r;
    }

    // Without a tableGrid hook, an empty grid is used, which leads to the empty-table notice
    // below.
    const std::optional<Grid> built = hooks.tableGrid ? hooks.tableGrid() : std::optional<Grid>(Grid{});
    if (!built) return PrintOutcome::Failed;
    const Grid& grid = *built;
    // Fewer than two columns, or no row past 0, counts as empty. The check comes before any
    // printer is asked for.
    if (grid.columnCount() < 2 || grid.lastRow() < 1) {
        if (hooks.inform) hooks.inform(Translate(QStringLiteral("GRAPHIC"), QStringLiteral("36")));
        return PrintOutcome::Nothing;
    }
    if (!choose(false)) return PrintOutcome::Cancelled;
    QString why;
    std::unique_ptr<print::PrintTarget> target = print::openCurrentPrinter(&why);
    if (!target) {
        tell(hooks, tablePrintFailure(tableReason(why)));
        return PrintOutcome::Failed;
    }
    // The panel is hidden again after printTableBands whatever its outcome.
    if (hooks.printingPanel) hooks.printingPanel(true);
    // The page header names the window's plant.
    const print::PageTitle title{st.plantData.plantId, st.plantData.dataSource == viewer::DataSource::Ts1000};
    const TablePrintOutcome t = printTableBands(*target, grid, title, hooks.cancelled);
    if (hooks.printingPanel) hooks.printingPanel(false);
    // The error is read before reset() releases the target, and the table job is closed before the
    // extra page's surface opens.
    const QString tableWhy = target->error();
    target.reset();
    if (t == TablePrintOutcome::Failed) tell(hooks, tablePrintFailure(tableReason(tableWhy)));
    // A cancel during the table also skips the extra page.
    if (t == TablePrintOutcome::Cancelled) return PrintOutcome::Cancelled;
    // A failed table has already been told, so it maps to Nothing here.
    if (!view.statsShown) return t == TablePrintOutcome::Printed ? PrintOutcome::Printed : PrintOutcome::Nothing;

    print::CurrentPrinter& cur = print::currentPrinter();
    const QString pdf = cur.pdfFile;
    // Only a table printed whole into a PDF file moves the extra page to the file beside it.
    if (t == TablePrintOutcome::Printed && cur.name.isEmpty() && !pdf.isEmpty()) cur.pdfFile = besideTablePdf(pdf);
    why.clear();
    auto page = chart::openPrinterSurface(QPageLayout::Landscape, &why);
    const PrintOutcome r = page ? printExtraJob(*page, st.plantData.plantId, hooks) : PrintOutcome::Failed;
    if (!page) tell(hooks, tablePrintFailure(tableReason(why)));
    // The chosen file is restored whether or not the extra page printed.
    cur.pdfFile = pdf;
    return r;
}

}  // namespace tarsel::tables
