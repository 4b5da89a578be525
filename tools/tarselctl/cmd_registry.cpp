// Plant registry and print commands: the registry's list of the current
// mode, deleting a plant with its data, the CSV export, and printing a grid
// to a PDF file.
#include "command.h"

#include "platform/ini.h"
#include "platform/print/qprintertarget.h"
#include "platform/print/recordingtarget.h"
#include "shell/context.h"
#include "shell/print/programtitle.h"
#include "shell/registry/plantexport.h"
#include "shell/registry/plantregistry.h"
#include "shell/registry/plantremoval.h"

using namespace tarselctl;

namespace {

// Prints the message and exits with 1, the code for a failed operation, as opposed to 2 for
// refused input.
int failed(const QString& what) {
    err() << what << Qt::endl;
    return 1;
}

static Registrar list("registry-list", "registry-list [search] - the plant registry's list of the context's mode",
                      [](const QStringList& a) {
                          // The optional single argument is the search text. value(0) yields ""
                          // when it is absent.
                          if (a.size() > 1) return usage("registry-list [search]");
                          if (!loadSettings()) return 1;
                          const auto listing = tarsel::registry::loadPlants(a.value(0));
                          // Entries are printed even when an error was reported, and the error
                          // then makes the exit code 1.
                          for (const QString& e : listing.entries) out() << e << "\n";
                          if (!listing.error.isEmpty()) return failed("Error loading plants: " + listing.error);
                          return 0;
                      });

static Registrar remove("registry-delete", "registry-delete <key> - deletes a plant's folder and list entries",
                        [](const QStringList& a) {
                            if (a.size() != 1) return usage("registry-delete <key>");
                            if (!loadSettings()) return 1;
                            using tarsel::registry::RemoveOutcome;
                            // Each removal outcome maps to one exit code: Removed gives 0, Refused
                            // gives 2, and every other outcome gives 1 with its own message.
                            const auto r = tarsel::registry::removePlant(a[0]);
                            switch (r.outcome) {
                            case RemoveOutcome::Removed: out() << "removed\n"; return 0;
                            case RemoveOutcome::Refused: err() << "refused: " << a[0] << Qt::endl; return 2;
                            case RemoveOutcome::InUse:
                                // An empty detail is replaced by a generic sentence, so the
                                // message never ends in a bare colon.
                                return failed("in use: " + a[0] + ": " +
                                              (r.detail.isEmpty() ? QStringLiteral("a database file of the plant is open")
                                                                  : r.detail));
                            case RemoveOutcome::ListUnwritable: return failed("not deleted: " + r.detail);
                            case RemoveOutcome::Unreadable: return failedOn("not deleted: " + r.detail, r.detail);
                            case RemoveOutcome::LockUnusable: return failed(r.detail);
                            case RemoveOutcome::NotFound: return failed("no such plant: \"" + a[0] + "\"");
                            case RemoveOutcome::FolderLeft: return failed("folder not deleted: " + r.detail);
                            case RemoveOutcome::ListNotUpdated: return failed("list not updated: " + r.detail);
                            }
                            // Reached only for an outcome value that none of the cases above
                            // matches.
                            return 1;
                        });

static Registrar exportList("registry-export", "registry-export <file> - writes the plant list export (CSV)",
                            [](const QStringList& a) {
                                if (a.size() != 1) return usage("registry-export <file>");
                                if (!loadSettings()) return 1;
                                const auto listing = tarsel::registry::loadPlants();
                                QString error;
                                // The list is written with the context's list separator. On
                                // success the number of rows written is printed.
                                if (!tarsel::registry::writePlantList(a[0], listing.entries, tarsel::ctx().gSepList,
                                                                      &error))
                                    return failed("export failed: " + error);
                                out() << "rows " << listing.entries.size() << "\n";
                                return 0;
                            });

static Registrar printGrid(
    "print-grid", "print-grid <rows> <pdf file> [landscape] - prints a sample grid; pages and predicted pages",
    [](const QStringList& a) {
        const char* use = "print-grid <rows> <pdf file> [landscape]";
        // Two or three arguments are accepted, and a third one must be exactly "landscape".
        if (a.size() < 2 || a.size() > 3 || (a.size() == 3 && a[2] != "landscape")) return usage(use);
        bool ok = false;
        const int rows = a[0].toInt(&ok);
        // The row count must be a whole number from 0 to 1000000.
        if (!ok || rows < 0 || rows > 1000000) return usage(use);
        if (!loadSettings()) return 1;
        // The plant id is read from the default INI's DEFAULT/PLANT key into the shared context
        // before printing.
        tarsel::ctx().gPlantId = tarsel::ini::read(tarsel::defaultIniPath(), "DEFAULT", "PLANT");

        tarsel::Grid grid;
        // One 2200-wide date column is followed by four probe columns of 1400 each.
        grid.addColumn("Date", 2200);
        for (int c = 1; c <= 4; ++c) grid.addColumn(QStringLiteral("Probe %1").arg(c), 1400);
        // Each row is derived from r. For r = 75 the time is 01:15 (75/60 = 1, 75%60 = 15), and
        // the other cells are 7.5, -15.0, 75%7 = 5 and 20+75%5 = 20.
        for (int r = 1; r <= rows; ++r)
            grid.addRow({QStringLiteral("2024-03-12 %1:%2").arg(r / 60 % 24, 2, 10, QLatin1Char('0'))
                             .arg(r % 60, 2, 10, QLatin1Char('0')),
                         QString::number(r * 0.1, 'f', 1), QString::number(-r * 0.2, 'f', 1),
                         QString::number(r % 7), QString::number(20 + r % 5)});

        auto target = tarsel::print::QPrinterTarget::pdf(
            a[1], a.size() == 3 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // The recording target mirrors the PDF target's page settings, so printing to it predicts
        // the page count without producing output.
        tarsel::print::RecordingTarget predicted = tarsel::print::RecordingTarget::mirroring(*target);
        const int expected = tarsel::print::printWholeGrid(predicted, grid);
        // The grid is printed twice, first into the recorder and then into the real PDF target.
        const int pages = tarsel::print::printWholeGrid(*target, grid);
        // A negative page count means printing failed. The target's error is shown, or the file
        // name when that error is empty.
        if (pages < 0) return failed("printing failed: " + (target->error().isEmpty() ? a[1] : target->error()));
        out() << "pages " << pages << "\n" << "predicted " << expected << "\n";
        // A mismatch between real and predicted pages exits with 1 even though the PDF was
        // written.
        return pages == expected ? 0 : 1;
    });

}  // namespace
