// Printing without a screen: what the graph window, the alarm list and the
// audit trail print, written to a PDF file as the printer choice's "PDF
// file" entry does. Prints the number of pages written.
#include "chart/graphpaint.h"
#include "graphwindow/graphcontroller.h"
#include "command.h"
#include "graphplant.h"

#include "chart/bitmapexport.h"
#include "chart/extrainfo.h"
#include "chart/seriessource.h"
#include "chart/units.h"
#include "chart/surface_printer.h"
#include "platform/paths.h"
#include "platform/print/qprintertarget.h"
#include "records/alarmlist.h"
#include "records/audittrail.h"
#include "records/period.h"
#include "shell/context.h"
#include "shell/language.h"
#include "shell/print/printerchoice.h"
#include "shell/print/programtitle.h"
#include "shell/general.h"
#include "shell/ui/startup.h"
#include "tables/printcommand.h"
#include "tables/statsexport.h"
#include "tables/statslayout.h"
#include "tables/statsource.h"
#include "tables/tableprint.h"
#include "tables/tableview.h"
#include "viewer/graphstate.h"
#include "viewer/viewerload.h"
#include "viewer/windowlayout.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QHash>

using namespace tarselctl;

namespace {

// This is the text usage() prints when print arguments are refused; the registration further down
// carries its own longer text.
const char* kPrintUse =
    "print <graph|extra|table|alarms|audit> <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] "
    "[--period \"yyyy/mm/dd HH:MM:SS\"] [--select TAG,...] [--pf FROM:TO] [--energy-period 0|1|24] [--stats 1] "
    "--pdf FILE";
const char* kExportUse =
    "export-bmp <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] [--period \"yyyy/mm/dd HH:MM:SS\"] "
    "[--select TAG,...] [--pf FROM:TO] [--energy-period 0|1|24] [--work-area WxH] [--zoomexport N] --out FILE - the graph's BMP picture for a work area of WxH twips "
    "(default: the screen's)";

// what is the first argument, plant the second and pdf the value of --pdf. opt keeps every named
// option.
struct PrintArgs {
    QString what, plant, pdf;
    QHash<QString, QString> opt;
};

// At least the kind and the plant are needed, with options parsed from index 2. --from and --to
// may be left out but must be valid dates when given, and --pdf is required. The kind itself is
// checked by the dispatcher.
bool parsePrint(const QStringList& a, PrintArgs& p) {
    if (a.size() < 2 || a[1].startsWith("--")) return false;
    p.what = a[0];
    p.plant = a[1];
    static const QStringList allowed = kViewerOptions + QStringList{"--pdf", "--stats"};
    if (!namedOptions(a, 2, allowed, p.opt)) return false;
    for (const char* limit : {"--from", "--to"})
        if (p.opt.contains(limit) && !tarsel::records::tagDate(p.opt[limit])) return false;
    p.pdf = p.opt.value("--pdf");
    return !p.pdf.isEmpty();
}

// The grid a record window prints; false after a message.
bool recordGrid(const PrintArgs& p, const QString& folder, tarsel::Grid& grid) {
    using namespace tarsel::records;
    QList<QStringList> rows;
    // Alarms are read from alarms.mdb filtered by the --from and --to options, with the filter's
    // third field empty. Any read error stops the print after a message.
    if (p.what == "alarms") {
        const AlarmList list = readAlarms(tarsel::joinPath(folder, "alarms.mdb"),
                                          AlarmFilter{p.opt.value("--from"), p.opt.value("--to"), QString()},
                                          loadAlarmTexts(tarsel::ctx().gLanguage),
                                          {tarsel::tr_("ALARMS", "50"), tarsel::tr_("ALARMS", "51")});
        if (!list.error.isEmpty()) {
            err() << "alarms.mdb: " << list.error << Qt::endl;
            return false;
        }
        for (const AlarmRow& r : list.rows) rows << alarmCells(r);
        grid = tarsel::tables::makeGrid(alarmHeaders(), alarmWidths(), rows);
        return true;
    }
    // Any kind other than alarms reads the audit trail from system.mdb and config.mdb, translating
    // its texts through Translate.
    const AuditTrail trail = readAuditTrail(
        tarsel::joinPath(folder, "system.mdb"), tarsel::joinPath(folder, "config.mdb"),
        AuditFilter{p.opt.value("--from"), p.opt.value("--to"), QString()},
        [](const QString& s, const QString& k) { return tarsel::Translate(s, k); });
    if (!trail.error.isEmpty()) {
        err() << "audit trail: " << trail.error << Qt::endl;
        return false;
    }
    for (const AuditRow& r : trail.rows) rows << auditCells(r);
    grid = tarsel::tables::makeGrid(auditHeaders(), auditWidths(), rows);
    return true;
}

// Prints `grid` in column bands to the PDF file and tells the pages
// written (0, and no file, for a grid without a column after the date).
// A record list's date column gets the width its dates need. The page
// headers name the plant of `title`.
int printGrid(tarsel::Grid grid, const QString& pdf, bool recordList, const tarsel::print::PageTitle& title) {
    // Grids always print portrait.
    auto target = tarsel::print::QPrinterTarget::pdf(pdf, QPageLayout::Portrait);
    // Only record lists widen the date column, and the width comes from the target.
    if (recordList) tarsel::tables::widenDateColumn(grid, *target);
    int pages = 0;
    const auto outcome = tarsel::tables::printTableBands(*target, grid, title, {}, &pages);
    // Only a Failed outcome is an error; every other outcome reports its page count, 0 included.
    if (outcome == tarsel::tables::TablePrintOutcome::Failed) {
        err() << "printing failed: " << (target->error().isEmpty() ? pdf : target->error()) << Qt::endl;
        return 1;
    }
    out() << "pages " << pages << "\n";
    return 0;
}

// print table: the table view of the selected probes in column bands.
int printTable(const PrintArgs& p) {
    int code = 1;
    if (openPlant(p.plant, p.opt, &code).isEmpty()) return code;
    tarsel::viewer::GraphState state;
    if (!loadGraph(p.opt, state, &code)) return code;
    tarsel::viewer::GraphState* st = &state;
    // The period of the options, not one the load left.
    {
        // A limit given on the command line clears the matching drawn limit to a null QDateTime.
        // Limits not given keep what the load drew.
        tarsel::viewer::DrawnPeriod drawn = st->period.drawn();
        if (p.opt.contains("--from")) drawn.start = QDateTime();
        if (p.opt.contains("--to")) drawn.end = QDateTime();
        st->period.setDrawn(drawn);
    }
    tarsel::tables::TableView view(*st);
    // What the table says (the probes it left out, each named) is told, and
    // the command ends non-zero for it as table-csv does.
    bool told = false;
    view.message = [&told](const QString& t) {
        err() << "message: " << t << Qt::endl;
        told = true;
    };
    // No table at all ends with 1; messages about probes left out only mark the run as told.
    if (!view.PintaTabla()) {
        err() << "no table for plant " << p.plant << Qt::endl;
        return 1;
    }
    // The page title carries the plant id and whether the data source is Ts1000.
    const tarsel::print::PageTitle title{st->plantData.plantId,
                                         st->plantData.dataSource == tarsel::viewer::DataSource::Ts1000};
    const int printed = printGrid(tarsel::tables::tableViewGrid(view), p.pdf, false, title);
    // A failed print returns its own code first; otherwise a told message makes the exit 1.
    return printed != 0 ? printed : told ? 1 : 0;
}

// print graph (with --stats 1: the statistics panel open) and print extra.
int printGraph(const PrintArgs& p) {
    int code = 1;
    if (openPlant(p.plant, p.opt, &code).isEmpty()) return code;
    tarsel::viewer::GraphState state;
    if (!loadGraph(p.opt, state, &code)) return code;
    tarsel::viewer::GraphState* st = &state;
    // extra always implies the statistics panel; graph opens it only with --stats 1.
    const bool extraOnly = p.what == "extra";
    const bool stats = extraOnly || p.opt.value("--stats") == "1";
    tarsel::tables::PrintHooks hooks;
    bool unread = false;  // a probe file the statistics could not read: printed, and the command ends non-zero
    if (stats) {
        // Captions are translated and the panel marked shown before the statistics are computed
        // from the state's own options.
        tarsel::tables::translateStatsCaptions(st->statsPanel);
        st->view.statsShown.set(true);
        const tarsel::tables::StatsRun run =
            tarsel::tables::computeStatistics(*st, tarsel::tables::StatsOptions::fromState(*st));
        // Unreadable files are reported, joined one per line, but printing goes on; unread makes
        // the exit non-zero afterwards.
        if (!run.errors.isEmpty()) err() << tarsel::chart::unreadableFilesText(run.errors.join('\n')) << Qt::endl;
        unread = !run.errors.isEmpty();
        // The extra info is built once and the hook returns that copy each time it is asked.
        const auto info = tarsel::tables::statsExtraInfo(st->statsPanel, p.plant, tarsel::GetPlantName(p.plant));
        hooks.extraInfo = [info] { return info; };
    }
    // The printer name is cleared and the PDF file set, and choosePrinter always accepts, so the
    // job goes to the file without asking.
    tarsel::print::CurrentPrinter& cur = tarsel::print::currentPrinter();
    cur.name.clear();
    cur.pdfFile = p.pdf;
    hooks.choosePrinter = [](bool, const QString&) { return true; };
    QStringList leftOut;
    // Curves that could not be built are collected in leftOut and reported after printing.
    hooks.curves = stateCurves(*st, &leftOut);
    hooks.tell = [](const tarsel::tables::PrintFailure& f) { err() << f.text << Qt::endl; };
    tarsel::tables::PrintOutcome r;
    // extra prints only the extra-info page, on a landscape printer surface. A surface that cannot
    // be opened and a failed job are told apart in the message.
    if (extraOnly) {
        QString why;
        auto page = tarsel::chart::openPrinterSurface(QPageLayout::Landscape, &why);
        r = page ? tarsel::tables::printExtraJob(*page, st->plantData.plantId, hooks) : tarsel::tables::PrintOutcome::Failed;
        if (!page) err() << "printing failed: " << (why.isEmpty() ? p.pdf : why) << Qt::endl;
        else if (r == tarsel::tables::PrintOutcome::Failed)
            err() << "printing failed: " << (page->error().isEmpty() ? p.pdf : page->error()) << Qt::endl;
    } else {
        // The first PrintView field is false, and the second says whether the statistics panel is
        // printed.
        r = tarsel::tables::Imprimir(*st, tarsel::tables::PrintView{false, stats}, hooks);
    }
    if (r != tarsel::tables::PrintOutcome::Printed) return 1;
    // The page count is not measured: it is 2 for graph with statistics and 1 otherwise, extra
    // included.
    out() << "pages " << (stats && !extraOnly ? 2 : 1) << "\n";
    // A page that left a probe out is printed, and the command says so.
    for (const QString& m : leftOut) err() << m << Qt::endl;
    return leftOut.isEmpty() && !unread ? 0 : 1;
}

static Registrar exportBmp("export-bmp", kExportUse, [](const QStringList& a) {
    if (a.isEmpty() || a[0].startsWith("--")) return usage(kExportUse);
    QHash<QString, QString> opt;
    static const QStringList allowed = kViewerOptions + QStringList{"--work-area", "--zoomexport", "--out"};
    if (!namedOptions(a, 1, allowed, opt)) return usage(kExportUse);
    for (const char* limit : {"--from", "--to"})
        if (opt.contains(limit) && !tarsel::records::tagDate(opt[limit])) return usage(kExportUse);
    if (opt.value("--out").isEmpty()) return usage(kExportUse);
    // code lives only in this if; its value is returned when the plant cannot be opened.
    if (int code = 1; openPlant(a[0], opt, &code).isEmpty()) return code;
    tarsel::AppContext& c = tarsel::ctx();
    // --work-area needs two positive integers separated by "x", for example 1920x1080. Without it,
    // a work area already in the context is used as it stands.
    if (opt.contains("--work-area")) {
        const QStringList wh = opt["--work-area"].split('x');
        bool okW = false, okH = false;
        if (wh.size() == 2) {
            c.gWorkAreaWidth = wh[0].toInt(&okW);
            c.gWorkAreaHeight = wh[1].toInt(&okH);
        }
        if (!okW || !okH || c.gWorkAreaWidth <= 0 || c.gWorkAreaHeight <= 0) return usage(kExportUse);
    } else if (c.gWorkAreaWidth <= 0 || c.gWorkAreaHeight <= 0) {
        // The work area of the screen, as the program's start-up takes it.
        if (QScreen* screen = QGuiApplication::primaryScreen()) tarsel::setWorkArea(screen->availableGeometry());
        // No screen, or one whose geometry gives no positive area, ends with 2.
        if (c.gWorkAreaWidth <= 0 || c.gWorkAreaHeight <= 0) {
            err() << "no screen to take the work area from: give --work-area" << Qt::endl;
            return 2;
        }
    }
    // The zoom comes from the stored setting unless --zoomexport gives one; only the number's
    // leading value counts.
    double zoom = tarsel::chart::zoomExportSetting();
    if (opt.contains("--zoomexport")) zoom = tarsel::chart::leadingValue(opt["--zoomexport"]);
    // A zoom refused for this work area ends with 2 before any graph is loaded.
    if (const QString why = tarsel::chart::zoomRefusal(zoom, c.gWorkAreaWidth, c.gWorkAreaHeight,
                                                       tarsel::viewer::design::kBarraTopHeight);
        !why.isEmpty()) {
        err() << why << Qt::endl;
        return 2;
    }
    tarsel::viewer::GraphState state;
    int code = 1;
    if (!loadGraph(opt, state, &code)) return code;
    tarsel::viewer::GraphState* st = &state;
    QStringList leftOut;
    const QImage img = tarsel::chart::composeExportPicture(*st, c.gWorkAreaWidth, c.gWorkAreaHeight,
                                                           tarsel::viewer::design::kBarraTopHeight, zoom,
                                                           stateCurves(*st, &leftOut), nullptr);
    QString error;
    if (!tarsel::chart::saveBmp(img, opt["--out"], &error)) {
        err() << "export failed: " << error << Qt::endl;
        return 1;
    }
    // The picture's size in pixels is printed; curves left out are told afterwards and make the
    // exit 1.
    out() << img.width() << "x" << img.height() << "\n";
    for (const QString& m : leftOut) err() << m << Qt::endl;
    return leftOut.isEmpty() ? 0 : 1;
});

// graph, extra and table open the plant themselves. Any kind other than these and alarms or audit
// prints usage, and record lists open the plant folder here and print with the context's page
// title.
static Registrar printCommand("print", "print <graph|extra|table|alarms|audit> <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] "
                                       "[--period ...] [--select TAG,...] [--pf FROM:TO] [--energy-period 0|1|24] [--stats 1] "
                                       "--pdf FILE - prints what the window prints to a PDF file",
                              [](const QStringList& a) {
                                  PrintArgs p;
                                  if (!parsePrint(a, p)) return usage(kPrintUse);
                                  if (p.what == "graph" || p.what == "extra") return printGraph(p);
                                  if (p.what == "table") return printTable(p);
                                  if (p.what != "alarms" && p.what != "audit") return usage(kPrintUse);
                                  int code = 1;
                                  const QString folder = openPlant(p.plant, p.opt, &code);
                                  if (folder.isEmpty()) return code;
                                  tarsel::Grid grid;
                                  if (!recordGrid(p, folder, grid)) return 1;
                                  return printGrid(grid, p.pdf, true, tarsel::print::contextPageTitle());
                              });

}  // namespace
