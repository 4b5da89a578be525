// The Tarsel NT download and the automatic download cycle from a shell,
// through the download window's controller as the program runs them.
#include "command.h"

#include "acquisition/autocycle/autocycle.h"
#include "acquisition/autocycle/controllerhost.h"
#include "acquisition/download/downloadcontroller.h"
#include "acquisition/nt/ntdownload.h"
#include "devicelink/operations.h"
#include "platform/messages.h"
#include "shell/context.h"
#include "shell/plantlist.h"

#include <QObject>

using namespace tarselctl;

namespace {

constexpr const char* kDownloadUsage =
    "download-nt [ADDR [PORT]] - one manual Tarsel NT download of the recorder at ADDR (e.g. D2; the "
    "configured one when missing); PORT (ip:port) counts in multi-IP mode, else config.ini [config] port is "
    "used; prints what the run did";
constexpr const char* kAutoUsage =
    "auto [N] - N automatic download cycles (default 1) over the devices of config.ini [AUTO], then end; "
    "prints one line per device visited";

// The program's context and the download window's controller, loaded as
// the window loads them; none when config.ini can't be read.
std::shared_ptr<tarsel::download::DownloadController> loadController() {
    if (!loadSettings()) return nullptr;
    tarsel::AppContext& c = tarsel::ctx();
    tarsel::setAcquisitionLogFolder(c.gWorkPath);
    tarsel::PlantList::current().createIfMissing(c.gMode);
    tarsel::messagePresenter();  // boxes are printed, never shown
    auto controller = std::make_shared<tarsel::download::DownloadController>();
    controller->Form_Load();
    return controller;
}

int downloadNt(const QStringList& args) {
    if (args.size() > 2) return usage(kDownloadUsage);
    if (!args.isEmpty() && !tarsel::addressByte(args[0])) return usage(kDownloadUsage);
    const auto controller = loadController();
    if (!controller) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    if (!args.isEmpty()) c.gAddr = args[0].toUpper();
    if (args.size() > 1) c.gPort = args[1];
    controller->isAuto = false;
    tarsel::nt::NtDownload& nt = controller->autoHost().ntDownload();
    nt.DescargaIncrementalNT(controller->isAuto, tarsel::nt::kManualRow);
    const tarsel::nt::NtRunReport& r = nt.lastRun();
    out() << "plant " << r.plantKey << '\n'
          << "first " << r.first << '\n'
          << "newest " << r.newest << '\n'
          << "records-read " << r.recordsRead << '\n'
          << "rows-stored " << r.rowsStored << '\n'
          << "records-skipped " << r.recordsSkipped << '\n'
          << "last-downloaded-block "
          << (r.plantKey.isEmpty() ? 0 : tarsel::PlantList::current().lastDownloadedBlock(r.plantKey)) << '\n'
          << "completed " << (r.completed ? "yes" : "no") << Qt::endl;
    if (!r.error.isEmpty()) err() << r.error << Qt::endl;
    return r.completed ? 0 : 1;
}

int autoCycles(const QStringList& args) {
    int cycles = 1;
    if (args.size() > 1) return usage(kAutoUsage);
    if (args.size() == 1) {
        bool ok = false;
        cycles = args[0].toInt(&ok);
        if (!ok || cycles < 1 || cycles > 10000) return usage(kAutoUsage);
    }
    const auto controller = loadController();
    if (!controller) return 1;
    tarsel::AppContext& c = tarsel::ctx();
    tarsel::autocycle::AutoCycle& cycle = controller->autoHost().cycle();
    // Every error a visit kept is printed (each of them, the same text again
    // too), and a
    // cycle in which a download failed ends the command non-zero.
    const int errorsBefore = tarsel::automaticErrorCount();
    int errorsSeen = errorsBefore;
    QObject::connect(&cycle, &tarsel::autocycle::AutoCycle::deviceVisited, &cycle,
                     [&](int row, const QString& address, const QString& port, const QString& result) {
                         out() << "row " << row << ' ' << address << (port.isEmpty() ? QString() : ' ' + port) << ": "
                               << (result.isEmpty() ? QStringLiteral("no data") : result) << Qt::endl;
                         for (const QString& e : tarsel::automaticErrorsSince(errorsSeen))
                             out() << "  error: " << e << Qt::endl;
                         errorsSeen = tarsel::automaticErrorCount();
                     });
    // The cycle visits rows only while automatic download is on; the
    // setting in config.ini is left as it is.
    c.gAutoDownloadActive = true;
    for (int i = 0; i < cycles; ++i) cycle.lblFalta_Click();
    cycle.ActivarDesactivarLecturas(false);
    out() << "devices " << c.gNumAutoDevices << '\n' << "cycles " << cycle.cyclesRun() << Qt::endl;
    // Errors kept outside a visit (the end of the cycles) are printed too:
    // every error counted is printed.
    for (const QString& e : tarsel::automaticErrorsSince(errorsSeen)) out() << "error: " << e << Qt::endl;
    const int failed = tarsel::automaticErrorCount() - errorsBefore;
    if (failed > 0) {
        const QString unlogged = tarsel::acquisitionLogFault();
        err() << failed << " error(s) in the automatic download: "
              << (unlogged.isEmpty() ? QStringLiteral("see acquisition.log") : "not logged: " + unlogged) << Qt::endl;
    }
    return cycle.cyclesRun() == cycles && failed == 0 ? 0 : 1;
}

static Registrar r1("download-nt", kDownloadUsage, downloadNt);
static Registrar r2("auto", kAutoUsage, autoCycles);

}  // namespace
