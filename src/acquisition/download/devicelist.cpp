/*
 * Reads and writes the automatic download list kept in config.ini sections AUTO, IP and LASTAUTO,
 * each keyed by a decimal address 0..255, and turns it into device grid rows and configuration
 * editor rows. refreshTable and fillEditor both walk the addresses in ascending order and skip
 * empty AUTO keys, so grid row n and editor row n show the same nth stored device. saveEditor goes
 * the other way: it turns each editor row into an address, writes serials, blanks stored addresses
 * that no row names, and records next revisions in the plant list only after the config.ini update
 * succeeded. List dates are parsed as naive wall-clock values and compared with a naive "now".
 */
#include "acquisition/download/devicelist.h"

#include "platform/db.h"
#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/context.h"
#include "shell/general.h"
#include "shell/language.h"
#include "shell/plantlist.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarsel::download {
namespace {

const QString kAuto = QStringLiteral("AUTO");
const QString kIp = QStringLiteral("IP");
const QString kLastAuto = QStringLiteral("LASTAUTO");
// Addresses are one byte, the FAA in the high nibble and the DEA in the low one, so every list
// loop scans 0..255.
constexpr int kAddresses = 256;
// A last automatic run older than this many days turns its grid cell red.
constexpr int kLastRunRedDays = 3;

// Config keys are the address in decimal, so address 75 is read from key "75".
QString configKey(const QString& section, int address) {
    return ReadINI(configIniPath(), section, QString::number(address));
}

// A number typed in an editor cell (the locale's decimal separator allowed).
std::optional<double> cellNumber(const QString& text) {
    if (!IsNumeric(text)) return std::nullopt;
    QString t = text.trimmed();
    if (!ctx().gSepDec.isEmpty()) t.replace(ctx().gSepDec, QStringLiteral("."));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The serial a row stores under its address: the one shown, or the
// placeholder while none is read (fewer than 6 characters).
QString storedSerial(const EditorRow& row) { return row.serial.size() >= 6 ? row.serial : kUnknownSerial; }

// A grid cell holding a whole number 0..15.
std::optional<int> nibbleCell(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 0 || v > 15) return std::nullopt;
    return v;
}

}  // namespace

QString addressText(int address) {
    // Each nibble becomes one upper-case hex digit: 75 gives 75 >> 4 = 4 and 75 & 15 = 11, so the
    // result is "4B". The masks drop any bits above 255.
    return QString::number((address >> 4) & 15, 16).toUpper() + QString::number(address & 15, 16).toUpper();
}

QString addressKey(const QString& addr) {
    bool ok = false;
    // Parsed in base 16 and returned in decimal, so "4B" gives "75". Text that is not hexadecimal
    // gives an empty key.
    const uint v = addr.trimmed().toUInt(&ok, 16);
    return ok ? QString::number(v) : QString();
}

QString autoSerial(int address) { return configKey(kAuto, address); }
QString autoIp(int address) { return configKey(kIp, address); }
QString lastAuto(int address) { return configKey(kLastAuto, address); }

// Reads config.ini once per address, 256 reads per count.
int countAutoDevices() {
    int n = 0;
    for (int a = 0; a < kAddresses; ++a)
        if (!autoSerial(a).isEmpty()) ++n;
    return n;
}

std::optional<QDateTime> parseListDate(const QString& text) {
    // Date and time are parsed apart and joined as a naive value: a time
    // that the machine's zone skips (02:30 on the day summer time starts)
    // is still a time of the recorder.
    static const struct {
        const char *date, *time;  // time "": a date alone
    } kForms[] = {{"yyyy-MM-dd", "HH:mm:ss"}, {"yyyy-MM-dd", "HH:mm"}, {"yyyy-MM-dd", ""},
                  {"yyyy/MM/dd", "HH:mm:ss"}, {"yyyy/MM/dd", "HH:mm"}, {"yyyy/MM/dd", ""},
                  {"yyyy/M/d", "H:mm:ss"},    {"yyyy/M/d", "H:mm"},    {"yyyy/M/d", ""},
                  {"yyyy-M-d", "H:mm:ss"},    {"yyyy-M-d", "H:mm"},    {"yyyy-M-d", ""},
                  {"dd/MM/yyyy", "HH:mm:ss"}, {"dd/MM/yyyy", "HH:mm"}, {"dd/MM/yyyy", ""},
                  {"d/M/yyyy", "H:mm:ss"},    {"d/M/yyyy", "H:mm"},    {"d/M/yyyy", ""}};
    // The text splits at its first blank. Text with no blank only tries the date-alone forms and
    // gets midnight.
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1);
    for (const auto& form : kForms) {
        // A form is tried only when it has a time exactly when the text has one.
        if (timePart.isEmpty() != (*form.time == '\0')) continue;
        const QDate d = QDate::fromString(datePart, QString::fromLatin1(form.date));
        const QTime tm = timePart.isEmpty() ? QTime(0, 0) : QTime::fromString(timePart, QString::fromLatin1(form.time));
        // The first form whose date and time both parse wins. No month-first form exists, so a
        // slash date with the year last is always read day first.
        if (d.isValid() && tm.isValid())
            return db::makeDate(d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second());
    }
    return std::nullopt;
}

std::array<GridColumn, kGridColumns> FormatTable() {
    std::array<GridColumn, kGridColumns> c;
    const QString section = QStringLiteral("AUTODOWNLOAD");
    // Columns 0..4 take their headers from translation keys 2..6 of AUTODOWNLOAD.
    c[0] = {500, CellAlign::Default, Translate(section, QStringLiteral("2"))};
    c[1] = {500, CellAlign::Default, Translate(section, QStringLiteral("3"))};
    c[2] = {1000, CellAlign::LeftTop, Translate(section, QStringLiteral("4"))};
    c[3] = {1700, CellAlign::LeftTop, Translate(section, QStringLiteral("5"))};
    c[4] = {1300, CellAlign::CenterTop, Translate(section, QStringLiteral("6"))};
    const QString probes = joinPath(appDir(), QStringLiteral("probenames.ini"));
    // Probe n fills column 4 + n, so probes 1..8 take columns 5..12 and column 13 is left for
    // IP:PORT.
    for (int n = 1; n <= 8; ++n) {
        QString name = ReadINI(probes, QStringLiteral("PROBE"), QString::number(n));
        if (name.isEmpty()) name = QStringLiteral("Sonda ") + QString::number(n);
        c[4 + n] = {900, CellAlign::LeftCenter, name};
    }
    c[13] = {2000, CellAlign::CenterTop, QStringLiteral("IP:PORT")};
    return c;
}

void refreshTable(QList<DeviceRow>& rows, int numDevices, const QDateTime& now) {
    // A negative count counts as zero. Trimming or appending keeps the rows already present with
    // their cells.
    const int count = qMax(0, numDevices);
    while (rows.size() > count) rows.removeLast();
    while (rows.size() < count) rows.append(DeviceRow{});
    if (count < 1) return;
    const PlantList plants = PlantList::current();
    const QLocale locale = QLocale::system();
    const QDateTime wallNow = db::naive(now);  // the stored dates are naive wall-clock values
    int next = 0;
    // A count that no longer matches the stored keys (config.ini edited by
    // hand) fills only the rows the grid has.
    for (int a = 0; a < kAddresses && next < count; ++a) {
        const QString serial = autoSerial(a);
        if (serial.isEmpty()) continue;
        DeviceRow& row = rows[next++];
        // The nibbles are shown in decimal: address 210 shows "13" and "2", which selectRow reads
        // back through nibbleCell.
        row[0] = {QString::number(a >> 4), false};
        row[1] = {QString::number(a & 15), false};
        row[2] = {serial, false};

        // Red is cleared first so a row whose date no longer parses is not left red.
        row[3].red = false;
        if (const auto last = parseListDate(lastAuto(a))) {
            row[3].text = last->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
            row[3].red = *last < wallNow.addDays(-kLastRunRedDays);
        }

        // With no next revision the plant name is shown instead. A value that parses as a date is
        // shown as a local date and turns red once it has passed; any other text is shown as it
        // is.
        QString rev = plants.nextRev(serial);
        if (rev.isEmpty()) rev = plants.plantName(serial);
        row[4].red = false;
        if (const auto date = parseListDate(rev)) {
            row[4].text = locale.toString(date->date(), QStringLiteral("dd MMM yyyy"));
            row[4].red = *date < wallNow;
        } else {
            row[4].text = rev;
        }
        row[13] = {autoIp(a), false};
    }
}

std::optional<RowSelection> selectRow(const DeviceRow& row) {
    // Both cells must hold 0..15. "13" and "2" give 13 * 16 + 2 = 210, selected as "D2".
    const auto faa = nibbleCell(row[0].text);
    const auto dea = nibbleCell(row[1].text);
    if (!faa || !dea) return std::nullopt;
    RowSelection s;
    s.addr = addressText(*faa * 16 + *dea);
    s.plantCaption = QStringLiteral("Seleccionada TS1000:") + row[0].text + QLatin1Char(':') + row[1].text;
    const QString ip = row[13].text;
    // An empty IP column leaves port unset, so the caller keeps its current port.
    if (!ip.isEmpty()) {
        s.port = ip;
        s.plantCaption += QStringLiteral("  ") + ip;
    }
    return s;
}

void fillEditor(ConfigEditor& editor, const QString& port, int baud) {
    const PlantList plants = PlantList::current();
    int row = 0;
    // At most kEditorRows devices are loaded. Later stored devices are not shown, and unused
    // editor rows are left as they were.
    for (int a = 0; a < kAddresses && row < kEditorRows; ++a) {
        const QString serial = autoSerial(a);
        if (serial.isEmpty()) continue;
        EditorRow& r = editor.rows[row++];
        // The DEA cell holds the whole decimal address. saveEditor sets every FAA to "0", so the
        // address is read back as 0 * 16 + DEA.
        r.dea = QString::number(a);
        r.serial = serial;
        r.proxRev = plants.nextRev(serial);
    }
    editor.comPort = port;
    editor.comPortWide = port.size() > 3;
    // Shown as "<rate> None 1". saveEditor reads back only the first space-separated word.
    editor.baud = QString::number(baud) + QStringLiteral(" None 1");
    ++editor.revision;
}

SaveOutcome saveEditor(ConfigEditor& editor, const QString& currentPort) {
    const QString config = configIniPath();
    PlantList plants = PlantList::current();
    // With every FAA at "0", a row's address is its DEA value alone. Revision counts this change
    // made by the program.
    for (EditorRow& r : editor.rows) r.faa = QStringLiteral("0");
    ++editor.revision;
    // The address each row names, or -1.
    std::array<int, kEditorRows> rowAddress;
    for (int i = 0; i < kEditorRows; ++i) {
        const auto faa = cellNumber(editor.rows[i].faa);
        const auto dea = cellNumber(editor.rows[i].dea);
        rowAddress[i] = -1;
        if (faa && dea) {
            // Fractions are rounded to the nearest whole number. Non-numeric cells and results
            // outside 0..255 give -1: DEA "210" gives 210, an empty cell gives -1.
            const double a = std::nearbyint(*faa * 16 + *dea);
            if (a >= 0 && a < kAddresses) rowAddress[i] = static_cast<int>(a);
        }
    }
    // The list, the port and the baud rate go into config.ini in one save;
    // the addresses to blank are those the file holds under the save's
    // lock.
    // A row's next revision belongs to its recorder: none is stored for a
    // device whose serial is not read yet (typed now, or stored with the
    // placeholder), which would share one section of every such device.
    std::vector<std::pair<QString, QString>> nextRevs;
    for (int i = 0; i < kEditorRows; ++i) {
        // Only the first row naming an address counts. A later duplicate stores no revision, and
        // listChanges also stops at the first match.
        const bool first = rowAddress[i] >= 0 &&
                           std::find(rowAddress.begin(), rowAddress.begin() + i, rowAddress[i]) == rowAddress.begin() + i;
        const QString serial = storedSerial(editor.rows[i]);
        if (first && serial != kUnknownSerial) nextRevs.emplace_back(serial, editor.rows[i].proxRev);
    }
    // Runs on the file's current view inside the update. Each address that a row names gets that
    // row's serial, or the placeholder. A stored address that no row names is blanked. Addresses
    // that are neither named nor stored are left alone.
    const auto listChanges = [&](const ini::View& now, ini::Batch& changes) {
        for (int a = 0; a < kAddresses; ++a) {
            const QString old = now.read(kAuto, QString::number(a));
            bool found = false;
            for (int i = 0; i < kEditorRows; ++i) {
                if (rowAddress[i] != a) continue;
                changes.set(kAuto, QString::number(a), storedSerial(editor.rows[i]));
                found = true;
                break;
            }
            if (!old.isEmpty() && !found) changes.set(kAuto, QString::number(a), QString());
        }
    };
    ini::Batch settings;
    SaveOutcome out;
    const QString t = editor.comPort;
    const qint64 portValue = leadingNumber(t).value_or(0);
    // A port is taken when its leading number is positive and either below 17 (COM 1..16) or the
    // text has a non-empty field 4 when split at dots, and only when it differs from currentPort.
    if (portValue > 0 && (portValue < 17 || !GetField(t, QStringLiteral("."), 4).isEmpty()) && t != currentPort) {
        settings.set(QStringLiteral("config"), QStringLiteral("port"), t);
        out.port = t;
    }
    // Only the first word of the cell is read, bounded to 0..int32 max with 0 as the default. A
    // rate of 0 is not saved.
    const qint64 baud = numericSetting(editor.baud.section(QLatin1Char(' '), 0, 0), 0, 0,
                                       std::numeric_limits<qint32>::max());
    if (baud > 0) {
        settings.set(QStringLiteral("config"), QStringLiteral("baud"), QString::number(baud));
        out.baud = static_cast<int>(baud);
    }
    // Port and baud are replayed inside the same update, so the list and the settings are written
    // together or not at all.
    const bool saved = ini::update(config, [&](const ini::View& now, ini::Batch& changes) {
        listChanges(now, changes);
        for (const ini::Batch::Change& c : settings.changes()) changes.set(c.section, c.key, c.value);
    });
    // Revisions are stored only after config.ini was saved. The first failing write's reason is
    // kept. A failed save clears port and baud so the caller applies neither.
    if (saved) {
        for (const auto& [serial, rev] : nextRevs)
            if (!plants.setNextRev(serial, rev) && out.revisionsError.isEmpty())
                out.revisionsError = ini::lastErrorOr(plants.file());
    } else {
        out.error = ini::lastErrorOr(config);
        out.port.reset();
        out.baud.reset();
    }
    // The count is re-read from the file whether or not the save succeeded.
    out.numDevices = countAutoDevices();
    return out;
}

}  // namespace tarsel::download
