// Printing without a screen: what the graph window, the alarm list and the
// audit trail print, written to a PDF file as the printer choice's "PDF
// file" entry does. Prints the number of pages written.
#include "command.h"

#include "platform/paths.h"
#include "platform/print/qprintertarget.h"
#include "records/alarmlist.h"
#include "records/audittrail.h"
#include "records/period.h"
#include "shell/context.h"
#include "shell/language.h"
#include "tables/tableprint.h"

#include <QFileInfo>
#include <QHash>

using namespace tarselctl;

namespace {

const char* kPrintUse =
    "print <alarms|audit> <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] --pdf FILE";

struct PrintArgs {
    QString what, plant, pdf;
    QHash<QString, QString> opt;
};

bool parsePrint(const QStringList& a, PrintArgs& p) {
    if (a.size() < 2 || a[1].startsWith("--")) return false;
    p.what = a[0];
    p.plant = a[1];
    static const QStringList allowed{"--data", "--from", "--to", "--pdf"};
    for (int i = 2; i < a.size(); i += 2) {
        if (!allowed.contains(a[i]) || i + 1 >= a.size() || p.opt.contains(a[i])) return false;
        p.opt.insert(a[i], a[i + 1]);
    }
    for (const char* limit : {"--from", "--to"})
        if (p.opt.contains(limit) && !tarsel::records::tagDate(p.opt[limit])) return false;
    p.pdf = p.opt.value("--pdf");
    return !p.pdf.isEmpty();
}

// The grid a record window prints; false after a message.
bool recordGrid(const PrintArgs& p, const QString& folder, tarsel::Grid& grid) {
    using namespace tarsel::records;
    QList<QStringList> rows;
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

static Registrar printCommand("print", "print <alarms|audit> <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] "
                                       "[--to ...] --pdf FILE - prints the window's list to a PDF file",
                              [](const QStringList& a) {
                                  PrintArgs p;
                                  if (!parsePrint(a, p)) return usage(kPrintUse);
                                  if (p.what != "alarms" && p.what != "audit") return usage(kPrintUse);
                                  tarsel::loadProcessContext();
                                  tarsel::AppContext& c = tarsel::ctx();
                                  if (p.opt.contains("--data"))
                                      c.gDataPath = QFileInfo(p.opt["--data"]).absoluteFilePath();
                                  const QString folder = tarsel::plantFolder(c.gDataPath, p.plant);
                                  if (folder.isEmpty()) {
                                      err() << "refused plant key: " << p.plant << Qt::endl;
                                      return 2;
                                  }
                                  c.gPlantId = p.plant;
                                  tarsel::Grid grid;
                                  if (!recordGrid(p, folder, grid)) return 1;
                                  auto target = tarsel::print::QPrinterTarget::pdf(p.pdf, QPageLayout::Portrait);
                                  int pages = 0;
                                  const auto outcome = tarsel::tables::printTableBands(*target, grid, {}, &pages);
                                  if (outcome == tarsel::tables::TablePrintOutcome::Failed) {
                                      err() << "printing failed: " << p.pdf << Qt::endl;
                                      return 1;
                                  }
                                  out() << "pages " << pages << "\n";
                                  return 0;
                              });

}  // namespace
