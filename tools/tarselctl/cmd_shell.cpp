// Shell core commands: INI files, texts, the context, the plant list and
// the small general procedures.
#include "command.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"
#include "shell/summertime.h"
#include "viewer/datafault.h"

#include <QDate>
#include <QFileInfo>
#include <optional>

using namespace tarselctl;

namespace {

// Parsing uses base 0 and checks the range in 64 bits before narrowing, so "0x1F" gives 31, a
// leading 0 reads as octal ("010" gives 8), and "4294967296" is refused instead of wrapping.
std::optional<int> parseInt(const QString& text, int min, int max) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok, 0);  // decimal, 0x.. hexadecimal
    if (!ok || v < min || v > max) return std::nullopt;
    return int(v);
}

// Booleans are printed as "1" or "0" in the context listing.
QString yesNo(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Refused input exits with 2, the same code the plantkey command uses for a refused key.
int refused(const QString& what) {
    err() << "refused: " << what << Qt::endl;
    return 2;
}

// No settings are loaded: the file named in the first argument is read directly.
static Registrar iniGet("ini-get", "ini-get <file> <section> <key> - prints the value (\"\" when missing)",
                        [](const QStringList& a) {
                            if (a.size() != 3) return usage("ini-get <file> <section> <key>");
                            out() << tarsel::ReadINI(a[0], a[1], a[2]) << "\n";
                            return 0;
                        });

static Registrar iniSet("ini-set", "ini-set <file> <section> <key> <value> - writes one key",
                        [](const QStringList& a) {
                            if (a.size() != 4) return usage("ini-set <file> <section> <key> <value>");
                            // Section and key names are validated before the file is touched, so a
                            // refused name writes nothing.
                            if (!tarsel::ini::validName(a[1]) || !tarsel::ini::validName(a[2]))
                                return refused("section or key name");
                            // A CR, LF or NUL in the value is refused because it would break the
                            // one-line key=value form. All three are reported as a line break.
                            if (a[3].contains('\r') || a[3].contains('\n') || a[3].contains(QChar(0)))
                                return refused("value with a line break");
                            if (!tarsel::ini::write(a[0], a[1], a[2], a[3])) {
                                err() << "write failed: " << tarsel::ini::lastErrorOr(a[0]) << Qt::endl;
                                return 1;
                            }
                            out() << "ok\n";
                            return 0;
                        });

static Registrar translate("translate", "translate <section> <key> [language] - prints the text",
                           [](const QStringList& a) {
                               if (a.size() < 2 || a.size() > 3) return usage("translate <section> <key> [language]");
                               if (!loadSettings()) return 1;
                               // The context's language is the default, and an explicit language
                               // must be an integer from 0 to 32767.
                               int language = tarsel::ctx().gLanguage;
                               if (a.size() == 3) {
                                   const auto l = parseInt(a[2], 0, 32767);
                                   if (!l) return refused("language " + a[2]);
                                   language = *l;
                               }
                               out() << tarsel::Translate(a[0], a[1], language) << "\n";
                               return 0;
                           });

static Registrar context("context", "context - prints the application context (no password)",
                         [](const QStringList& a) {
                             if (!a.isEmpty()) return usage("context");
                             if (!loadSettings()) return 1;
                             const tarsel::AppContext& c = tarsel::ctx();
                             // The fields are printed in this order as name=value. The password is
                             // not among them.
                             const std::pair<const char*, QString> fields[] = {
                                 {"gWorkPath", c.gWorkPath},
                                 {"gDataPath", c.gDataPath},
                                 {"gMode", c.gMode},
                                 {"gType", c.gType},
                                 {"gLanguage", QString::number(c.gLanguage)},
                                 {"gCharset", QString::number(c.gCharset)},
                                 {"gSepList", c.gSepList},
                                 {"gSepDec", c.gSepDec},
                                 {"gSepMil", c.gSepMil},
                                 {"gIsNT", yesNo(c.gIsNT)},
                                 {"gAutoMode", yesNo(c.gAutoMode)},
                                 {"gAutoDownloadActive", yesNo(c.gAutoDownloadActive)},
                                 {"gNumAutoDevices", QString::number(c.gNumAutoDevices)},
                                 {"gBypassError", yesNo(c.gBypassError)},
                                 {"gSerialToEthernet", yesNo(c.gSerialToEthernet)},
                                 {"gTerminalClient", yesNo(c.gTerminalClient)},
                                 {"gAllowDelete", yesNo(c.gAllowDelete)},
                                 {"gMultiIP", yesNo(c.gMultiIP)},
                                 {"gResourcesControl", yesNo(c.gResourcesControl)},
                                 {"gEnergyEnabled", yesNo(c.gEnergyEnabled)},
                                 {"gLongNames", yesNo(c.gLongNames)},
                                 {"gCancelBin", yesNo(c.gCancelBin)},
                                 {"gPeriods", yesNo(c.gPeriods)},
                                 {"gMultiInstance", yesNo(c.gMultiInstance)},
                                 {"gAllowUpgrade", yesNo(c.gAllowUpgrade)},
                                 {"gClientPath", c.gClientPath},
                                 {"gPathZhq", c.gPathZhq},
                                 {"gPathZhq2", c.gPathZhq2},
                                 {"gPort", c.gPort},
                             };
                             for (const auto& [name, value] : fields) out() << name << "=" << value << "\n";
                             return 0;
                         });

static Registrar plants(
    "plants", "plants [--data <root>] list|add <key> <name>|remove <key>|note <key> <text> - the plant list",
    [](const QStringList& args) {
        const char* use = "plants [--data <root>] list|add <key> <name>|remove <key>|note <key> <text>";
        QStringList a = args;
        QString root;
        // --data may appear anywhere and is removed together with its value, so "plants list
        // --data /x" leaves ["list"]. With --data the settings are never loaded.
        if (const int i = a.indexOf("--data"); i >= 0) {
            if (i + 1 >= a.size()) return usage(use);
            root = a[i + 1];
            a.remove(i, 2);
        } else {
            if (!loadSettings()) return 1;
            root = tarsel::ctx().gDataPath;
        }
        // After --data is removed, a verb must remain.
        if (a.isEmpty()) return usage(use);
        tarsel::PlantList list(tarsel::normalizeSeparators(root));
        const QString verb = a.takeFirst();
        // Keys refused while loading are listed on stderr, but the listing still exits with 0.
        if (verb == "list" && a.isEmpty()) {
            QStringList refusedKeys;
            for (const QString& key : list.loadPlants(&refusedKeys))
                out() << key << "\t" << list.plantName(key) << "\n";
            for (const QString& key : refusedKeys) err() << "refused key skipped: " << key << Qt::endl;
            return 0;
        }
        // Every other verb takes a key plus at most one more argument.
        if (a.isEmpty() || a.size() > 2) return usage(use);
        const QString key = a[0];
        // The key is validated before any file is created or changed.
        if (!tarsel::isValidPlantKey(key)) return refused("plant key " + key);
        // A save that failed: named with the folder on the list's way that
        // can't be entered (a data folder of a member's umask 077), else
        // with the reason `why` or the save's own.
        auto writeFailed = [&](const QString& why) {
            // A folder on the list file's path that can't be entered is named first, because it
            // explains the failure better than the save's own error.
            const QString closed = tarsel::viewer::closedFolder(QFileInfo(list.file()).path());
            err() << "write failed: "
                  << (!closed.isEmpty() ? list.file() + ": " + tarsel::tr_("FILES", "75").arg(closed)
                      : !why.isEmpty()  ? list.file() + ": " + why
                                        : tarsel::ini::lastErrorOr(list.file()))
                  << Qt::endl;
            return 1;
        };
        using R = tarsel::PlantListResult;
        // Maps each list result to output and an exit code. AlreadyRegistered counts as success,
        // Full prints the list's own addition message, and Failed falls through to the save
        // failure.
        auto report = [&](R r) {
            switch (r) {
            case R::Done: out() << "ok\n"; return 0;
            case R::AlreadyRegistered: out() << "already registered\n"; return 0;
            case R::NotFound: err() << "not found: " << key << Qt::endl; return 1;
            case R::Refused: return refused(key);
            case R::Full: err() << "refused: " << list.additionFault(r) << Qt::endl; return 1;
            case R::Failed: break;
            }
            return writeFailed(QString());
        };
        if (verb == "add" && a.size() == 2) {
            QString why;
            // The list file is created, with "TS1000", before the plant is added. If that creation
            // fails, the add is never attempted.
            if (!list.createIfMissing("TS1000", &why)) return writeFailed(why);
            return report(list.addPlant(key, a[1]));
        }
        if (verb == "remove" && a.size() == 1) return report(list.removePlant(key));
        // setOther only reports success or failure, so its result is mapped onto Done or Failed
        // for report().
        if (verb == "note" && a.size() == 2) return report(list.setOther(key, a[1]) ? R::Done : R::Failed);
        // Any mismatch between verb and argument count ends here, for example "remove k extra".
        return usage(use);
    });

static Registrar summertime("summertime", "summertime <yyyy-mm-dd> - hours added to Tarsel NT times",
                            [](const QStringList& a) {
                                if (a.size() != 1) return usage("summertime <yyyy-mm-dd>");
                                // The format is strict, so "2024-3-1" is refused as an invalid
                                // date.
                                const QDate d = QDate::fromString(a[0], "yyyy-MM-dd");
                                if (!d.isValid()) return refused("date " + a[0]);
                                tarsel::SummerTimeTable table;
                                const auto hours = table.forDate(d);
                                // A date with no value in the table exits with 1 after printing
                                // "no value".
                                if (!hours) {
                                    out() << "no value\n";
                                    return 1;
                                }
                                out() << *hours << "\n";
                                return 0;
                            });

static Registrar getfield("getfield", "getfield <text> <separator> <n> - the n-th field",
                          [](const QStringList& a) {
                              if (a.size() != 3) return usage("getfield <text> <separator> <n>");
                              // n is limited to the signed 16-bit range, -32768 to 32767.
                              const auto n = parseInt(a[2], -32768, 32767);
                              if (!n) return refused("n " + a[2]);
                              out() << tarsel::GetField(a[0], a[1], *n) << "\n";
                              return 0;
                          });

static Registrar wordtohex("wordtohex", "wordtohex <0..65535> - high and low byte in hexadecimal",
                           [](const QStringList& a) {
                               if (a.size() != 1) return usage("wordtohex <0..65535>");
                               // Only values that fit in 16 bits, 0 to 65535, are accepted.
                               const auto v = parseInt(a[0], 0, 65535);
                               if (!v) return refused("value " + a[0]);
                               out() << tarsel::WordToHex(*v) << "\n";
                               return 0;
                           });

static Registrar dosdate("dosdate", "dosdate <timeHi> <timeLo> <dateHi> <dateLo> - packed DOS date-time",
                         [](const QStringList& a) {
                             if (a.size() != 4) return usage("dosdate <timeHi> <timeLo> <dateHi> <dateLo>");
                             int b[4];
                             // Each of the four arguments must be a byte from 0 to 255, taken in
                             // the order timeHi, timeLo, dateHi, dateLo.
                             for (int i = 0; i < 4; ++i) {
                                 const auto v = parseInt(a[i], 0, 255);
                                 if (!v) return refused("byte " + a[i]);
                                 b[i] = *v;
                             }
                             const QDateTime d = tarsel::DosDateTimeToDate(b[0], b[1], b[2], b[3]);
                             // Bytes that are in range can still form an impossible date-time,
                             // which is reported as "not a date" with exit 1.
                             if (!d.isValid()) {
                                 err() << "not a date" << Qt::endl;
                                 return 1;
                             }
                             out() << d.toString("yyyy-MM-dd HH:mm") << "\n";
                             return 0;
                         });

static Registrar plantkey("plantkey", "plantkey <key> - ok or refused (exit 2); creates nothing",
                          [](const QStringList& a) {
                              if (a.size() != 1) return usage("plantkey <key>");
                              // Only the key's form is checked: a refused key exits with 2 and
                              // nothing is created either way.
                              if (!tarsel::isValidPlantKey(a[0])) {
                                  out() << "refused\n";
                                  return 2;
                              }
                              out() << "ok\n";
                              return 0;
                          });

}  // namespace
