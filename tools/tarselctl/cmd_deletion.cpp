// Deleting samples: what the graph window runs after its confirmation.
#include "command.h"

#include "platform/db.h"
#include "shell/context.h"
#include "viewer/datadeletion.h"

#include <QFileInfo>

using namespace tarselctl;

namespace {

// "yyyy/MM/dd HH:mm" (or with seconds) as a naive date; invalid otherwise.
QDateTime spanDate(const QString& text) {
    for (const char* f : {"yyyy/MM/dd HH:mm", "yyyy/MM/dd HH:mm:ss"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QString::fromLatin1(f));
        if (dt.isValid()) return tarsel::db::naive(dt);
    }
    return {};
}

static Registrar deleteData(
    "delete-data",
    "delete-data <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" --yes - deletes the "
    "analog samples of the span; prints the rows deleted per file",
    [](const QStringList& a) {
        const QString use = QStringLiteral(
            "delete-data <plant> [--data <root>] --from \"yyyy/mm/dd HH:MM\" --to \"yyyy/mm/dd HH:MM\" --yes");
        QString plant, data, fromText, toText;
        bool havePlant = false, yes = false;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i] == QLatin1String("--data") && i + 1 < a.size()) data = a[++i];
            else if (a[i] == QLatin1String("--from") && i + 1 < a.size()) fromText = a[++i];
            else if (a[i] == QLatin1String("--to") && i + 1 < a.size()) toText = a[++i];
            else if (a[i] == QLatin1String("--yes")) yes = true;
            else if (!havePlant && !a[i].startsWith(QLatin1String("--"))) { plant = a[i]; havePlant = true; }
            else return usage(use);
        }
        const QDateTime from = spanDate(fromText), to = spanDate(toText);
        if (!havePlant || !from.isValid() || !to.isValid()) return usage(use);
        if (!yes) {
            err() << "delete-data: nothing deleted; add --yes to delete the samples of the span" << Qt::endl;
            return 2;
        }
        if (!loadSettings()) return 1;
        tarsel::AppContext& c = tarsel::ctx();
        if (!data.isEmpty()) c.gDataPath = QFileInfo(data).absoluteFilePath();
        const tarsel::viewer::DeleteResult r = tarsel::viewer::DeleteData(c.gDataPath, plant, from, to);
        if (r.outcome != tarsel::viewer::DeleteOutcome::Done) {
            err() << tarsel::viewer::deleteMessage(r) << Qt::endl;
            // A plant or a period that can't be is a refused argument; a
            // run that can't go on (the lock held or unusable, a file
            // failed) failed.
            return r.outcome == tarsel::viewer::DeleteOutcome::Refused ? 2 : 1;
        }
        for (const auto& [file, rows] : r.deleted) out() << file << ": " << rows << "\n";
        // A plant folder without a probe file: nothing was there to delete.
        if (r.deleted.empty()) {
            err() << "nothing to delete: plant " << plant << " has no probe file" << Qt::endl;
            return 1;
        }
        return 0;
    });

}  // namespace
