// Record viewer commands: the alarm list and the audit trail of a plant,
// one row per line with "|" between the shown columns, and the CSV file
// each window exports.
#include "command.h"

#include "platform/paths.h"
#include "records/alarmlist.h"
#include "records/audittrail.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QHash>

using namespace tarselctl;

namespace {

// Holds the positional plant key plus each option value, keyed by the option name with its "--"
// prefix.
struct RecordArgs {
    QString plant;
    QHash<QString, QString> options;
};

// <plant> followed by "--name value" pairs among `allowed`.
bool parse(const QStringList& a, const QStringList& allowed, RecordArgs& out) {
    // The plant must come first, so "--data x plant" is rejected as a usage error.
    if (a.isEmpty() || a[0].startsWith("--")) return false;
    out.plant = a[0];
    // The options are parsed from the second argument on, restricted to the command's own
    // `allowed` list.
    if (!namedOptions(a, 1, allowed, out.options)) return false;
    // Malformed --from/--to dates are rejected here, before any settings are loaded, and so are
    // reported as usage errors.
    for (const QString& limit : {QStringLiteral("--from"), QStringLiteral("--to")})
        if (out.options.contains(limit) && !tarsel::records::tagDate(out.options[limit])) return false;
    return true;
}

// The plant folder under the data root (--data, else the configured one)
// of the loaded settings; "" after a message when the key is refused
// (`code` 2) or the folder can't be entered (`code` 1).
QString plantFolderOf(const RecordArgs& r, int* code) {
    // The override is written into the shared context. Both callers load the settings first, so
    // this value replaces the configured root rather than being replaced by it.
    if (r.options.contains("--data"))
        tarsel::ctx().gDataPath = tarsel::normalizeSeparators(r.options["--data"]);
    return enterPlant(r.plant, code);
}

void print(const QStringList& cells) { out() << cells.join('|') << "\n"; }

// --csv FILE: writes the window's export; false after a message.
template <class Write>
bool exportTo(const RecordArgs& r, Write write) {
    // With no --csv option nothing is written and the export counts as done.
    if (!r.options.contains("--csv")) return true;
    QString error;
    // The separators come from the context, so the CSV follows the configured list and decimal
    // separators.
    if (write(r.options["--csv"], tarsel::viewcsv::contextSeparators(), &error)) return true;
    err() << "export failed: " << error << Qt::endl;
    return false;
}

const char* kAlarmsUse =
    "alarms <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] [--resource NAME] [--csv FILE]";

static Registrar alarms("alarms", "alarms <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] "
                                  "[--resource NAME] [--csv FILE] - the plant's alarm list",
                        [](const QStringList& a) {
                            RecordArgs r;
                            if (!parse(a, {"--data", "--from", "--to", "--resource", "--csv"}, r))
                                return usage(kAlarmsUse);
                            if (!loadSettings()) return 1;
                            // Preset to 1. The helper reports 2 for a refused key and 1 for a
                            // folder that can't be entered.
                            int code = 1;
                            const QString folder = plantFolderOf(r, &code);
                            // An empty folder means the helper has already printed its message, so
                            // only the code is returned.
                            if (folder.isEmpty()) return code;
                            using namespace tarsel::records;
                            // value() gives an empty string for any absent option, so a missing
                            // limit or resource reaches the filter as "".
                            const AlarmFilter filter{r.options.value("--from"), r.options.value("--to"),
                                                     r.options.value("--resource")};
                            // The alarm texts follow the context's language, and the two ALARMS
                            // strings are translated at this point before being passed to the
                            // reader.
                            const AlarmList list = readAlarms(
                                tarsel::joinPath(folder, "alarms.mdb"), filter,
                                loadAlarmTexts(tarsel::ctx().gLanguage),
                                {tarsel::tr_("ALARMS", "50"), tarsel::tr_("ALARMS", "51")});
                            // A read error stops the command before any row is printed or any CSV
                            // is written.
                            if (!list.error.isEmpty()) {
                                err() << "alarms.mdb: " << list.error << Qt::endl;
                                return 1;
                            }
                            for (const AlarmRow& row : list.rows) print(alarmCells(row));
                            // The rows are already on stdout when the export runs, so a failed
                            // export still leaves the listing printed and only changes the exit
                            // code to 1.
                            const bool exported = exportTo(r, [&](const QString& f, const auto& seps, QString* e) {
                                return writeAlarmsCsv(f, list.rows, alarmHeaders(), seps, e);
                            });
                            return exported ? 0 : 1;
                        });

const char* kAuditUse =
    "audit <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] [--type 001|002|003] [--csv FILE]";

static Registrar audit("audit", "audit <plant> [--data <root>] [--from \"yyyy/mm/dd HH:MM\"] [--to ...] "
                                "[--type 001|002|003] [--csv FILE] - the plant's audit trail",
                       [](const QStringList& a) {
                           RecordArgs r;
                           if (!parse(a, {"--data", "--from", "--to", "--type", "--csv"}, r))
                               return usage(kAuditUse);
                           // The type is checked here because parse() only knows option names.
                           // Only empty, "001", "002" or "003" pass.
                           const QString type = r.options.value("--type");
                           if (!type.isEmpty() && type != "001" && type != "002" && type != "003")
                               return usage(kAuditUse);
                           if (!loadSettings()) return 1;
                           int code = 1;
                           const QString folder = plantFolderOf(r, &code);
                           if (folder.isEmpty()) return code;
                           using namespace tarsel::records;
                           const AuditFilter filter{r.options.value("--from"), r.options.value("--to"), type};
                           // The audit trail draws on both system.mdb and config.mdb, and
                           // Translate is passed as the text lookup.
                           const AuditTrail trail = readAuditTrail(
                               tarsel::joinPath(folder, "system.mdb"), tarsel::joinPath(folder, "config.mdb"),
                               filter, [](const QString& s, const QString& k) { return tarsel::Translate(s, k); });
                           // Unlike the alarm list, an audit trail error doesn't stop the command:
                           // whatever rows were read are still printed and exported.
                           if (!trail.error.isEmpty()) err() << "audit trail: " << trail.error << Qt::endl;
                           for (const AuditRow& row : trail.rows) print(auditCells(row));
                           const bool exported = exportTo(r, [&](const QString& f, const auto& seps, QString* e) {
                               return writeLegalCsv(f, trail.rows, auditHeaders(), seps, e);
                           });
                           // Exits with 0 only when the export worked and no read error was
                           // reported.
                           return exported && trail.error.isEmpty() ? 0 : 1;
                       });

}  // namespace
