/*
 * Reads and writes the plant registry INI file through tarsel::ini. Reads take a fresh snapshot of
 * the file, and single values go through ini::write. Adding and removing a plant depend on the
 * current slots, so they go through ini::update, whose callback gets the reading taken under the
 * save's lock and fills a batch. Slots interprets one such reading: the stored count, the
 * effective count raised by higher slot keys, and lookups by slot or by key. Before anything is
 * written, every plant key is checked with isValidPlantKey and every single-line text with
 * hasLineBreak.
 */
#include "shell/plantlist.h"

#include "platform/crashpoint.h"
#include "platform/filefaults.h"
#include "platform/ini.h"
#include "platform/newfile.h"
#include "platform/privatefiles.h"
#include "platform/paths.h"
#include "platform/rootowner.h"
#include "shell/context.h"
#include "shell/language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace tarsel {

namespace {

const QString kGeneral = QStringLiteral("GENERAL");

// A carriage return, a line feed or a NUL character would break an INI line, so any of them makes
// a text unacceptable as a value.
bool hasLineBreak(const QString& text) {
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')) ||
           text.contains(QChar(0));
}

// Creates `target` with `content` unless it exists; never replaces a file.
// The content goes to a new file first (its folder's owner's when root
// makes it, with the mode of a new file there), which is then linked to its
// name, so no reader ever sees half a file.
bool createNewFile(const QString& target, const QByteArray& content, QString* why) {
    newfile::NewFile f;
    bool ok = f.make(target, newfile::Owner::AsNew);
    if (ok) {
        f.device()->write(content);
        ok = f.sync();
    }
    crashPoint("plantlistcreate");
    // Someone else created it meanwhile: theirs is kept.
    if (ok) ok = f.putIfMissing() != newfile::NewFile::Put::Failed;
    // When make, sync or putIfMissing fails, `why` gets the NewFile's error; on success `why` is
    // left untouched.
    if (!ok && why) *why = f.error();
    return ok;
}

}  // namespace

// The path is fixed here and the file need not exist yet; every member works on this one path.
PlantList::PlantList(const QString& dataRoot)
    : file_(joinPath(dataRoot, QStringList{"data", "plants.lst"})) {}

PlantList PlantList::current() { return PlantList(ctx().gDataPath); }

bool PlantList::exists() const { return QFileInfo(file_).isFile(); }

void PlantList::removeLeftovers() const {
    privatefiles::removeLeftovers(file_);
    // The names an earlier version gave its temporary file: "plants.lst.new"
    // and the number of its process, removed once that process is gone.
    static const QRegularExpression kOld(QStringLiteral("^plants\\.lst\\.new([0-9]{1,10})$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QDir dir = QFileInfo(file_).absoluteDir();
    for (const QString& n : dir.entryList({QStringLiteral("plants.lst.new*")}, QDir::Files | QDir::NoSymLinks)) {
        const QRegularExpressionMatch m = kOld.match(n);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        // The file is kept while its process may still be writing it: it is ours, kill(pid, 0)
        // finds the process alive, or the process exists but may not be signalled (EPERM). The pid
        // > 0 test keeps kill away from 0, which addresses the caller's process group. Example:
        // plants.lst.new4711 with no process 4711 running is removed.
        if (pid > 0 && (pid == ::getpid() || ::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        QFile::remove(dir.filePath(n));
    }
}

bool PlantList::createIfMissing(const QString& mode, QString* why) {
    removeLeftovers();
    // Leftovers are cleared even in MINARO mode, where the file is never created. Any existing
    // entry by that name, even a folder, ends the work here.
    if (mode == QLatin1String("MINARO") || QFileInfo::exists(file_)) return true;
    const QString folder = QFileInfo(file_).absolutePath();
    if (!rootowner::makePath(folder)) {
        // When makePath leaves errno at 0, access denied is reported rather than an empty reason.
        if (why) *why = filefault::systemText(errno != 0 ? errno : EACCES);
        return false;
    }
    // The new list starts with zero slots and uses the file's CR LF line ends.
    return createNewFile(file_, QByteArrayLiteral("[GENERAL]\r\nnumPlants=0\r\n\r\n"), why);
}

QString PlantList::read(const QString& section, const QString& key) const {
    return ini::read(file_, section, key);
}

namespace {

// The list's slots as one reading of the file holds them; a save decides
// its slot from the reading taken under its lock.
class Slots {
public:
    // Holds only a reference, so the View must outlive this object. The temporary snapshots used
    // below do, until the end of their full expressions.
    explicit Slots(const ini::View& v) : v_(v) {}

    // A missing, non-numeric or out-of-range count reads as 0, so the stored count never exceeds
    // kMaxSlots.
    int numPlants() const { return int(numericSetting(v_.read(kGeneral, "numPlants"), 0, 0, PlantList::kMaxSlots)); }
    // numPlants, or the highest slot key present in [GENERAL] when that is
    // higher (a damaged count never hides a slot or lets a new plant
    // overwrite one).
    int count() const {
        int n = numPlants();
        for (const QString& k : v_.keys(kGeneral)) {
            bool ok = false;
            const int i = k.toInt(&ok);
            // Only canonical numbers in 1..kMaxSlots count as slot keys: "05" and "+5" fail the
            // comparison with QString::number, and "40000" is out of range. Example: numPlants=2
            // with keys 1, 2 and 5 gives a count of 5.
            if (ok && i > n && i <= PlantList::kMaxSlots && k == QString::number(i)) n = i;
        }
        return n;
    }
    QString at(int i) const {
        // Out-of-range numbers read nothing rather than looking up keys such as "0" or "-1".
        if (i < 1 || i > PlantList::kMaxSlots) return {};
        return v_.read(kGeneral, QString::number(i));
    }
    int find(const QString& key) const {
        // An empty key would match every blanked slot, so it matches none.
        if (key.isEmpty()) return 0;
        const int n = count();
        // Slots are scanned in order, so the lowest matching slot wins. The match is
        // case-sensitive here, unlike the one in removePlant.
        for (int i = 1; i <= n; ++i)
            if (at(i) == key) return i;
        return 0;
    }

private:
    const ini::View& v_;
};

}  // namespace

// Each of these four takes its own snapshot, so successive calls may see different readings of the
// file. Only the ini::update callbacks below decide from one locked reading.
int PlantList::numPlants() const { return Slots(ini::snapshot(file_)).numPlants(); }

int PlantList::slotCount() const { return Slots(ini::snapshot(file_)).count(); }

QString PlantList::slot(int i) const { return Slots(ini::snapshot(file_)).at(i); }

int PlantList::findSlot(const QString& key) const { return Slots(ini::snapshot(file_)).find(key); }

QString PlantList::additionFault(PlantListResult r) const {
    if (r == PlantListResult::Full)
        return file_ + QStringLiteral(": ") + Translate(QStringLiteral("PLANTLIST"), QStringLiteral("110")).arg(kMaxSlots);
    // Every result other than Full is described by what ini::lastErrorOr gives for this file.
    return ini::lastErrorOr(file_);
}

PlantListResult PlantList::addPlant(const QString& key, const QString& name) {
    // Checked before any lock is taken: a refused key or a name containing a line break writes
    // nothing.
    if (!isValidPlantKey(key) || hasLineBreak(name)) return PlantListResult::Refused;
    // The slot and the "already registered" are decided from the list as
    // read under the save's lock: two additions at once take two slots.
    PlantListResult result = PlantListResult::Done;
    const bool ok = ini::update(file_, [&](const ini::View& now, ini::Batch& changes) {
        const Slots list(now);
        if (list.find(key) > 0) {
            result = PlantListResult::AlreadyRegistered;
            return;
        }
        const int n = list.count();
        if (n >= kMaxSlots) {
            result = PlantListResult::Full;
            return;
        }
        // Example: with three slots in use, or with numPlants=2 and a stray key 3, n is 3. The
        // plant then goes into slot 4 and numPlants becomes 4, so a count raised by a stray key is
        // stored from then on.
        const QString slotKey = QString::number(n + 1);
        // One save: the plant is there whole or not at all.
        changes.set(kGeneral, "numPlants", slotKey)
            .set(kGeneral, slotKey, key)
            .set(key, "Serial", key)
            .set(key, "plantname", name);
        crashPoint("plantlistdecided");
    });
    // For AlreadyRegistered and Full the callback returns without adding changes; `result` is
    // reported only when the update itself succeeded.
    return ok ? result : PlantListResult::Failed;
}

QStringList PlantList::loadPlants(QStringList* refused) const {
    QStringList keys;
    const int n = slotCount();
    for (int i = 1; i <= n; ++i) {
        const QString v = slot(i);
        // Slots blanked by removePlant are skipped without being reported.
        if (v.isEmpty()) continue;
        if (!isValidPlantKey(v)) {
            // A slot holding an invalid key is reported to the caller, never loaded.
            if (refused) refused->append(v);
            continue;
        }
        // A slot is live only while its section's Serial equals the slot value, so a plant whose
        // section was blanked is dropped even if its slot still names it.
        if (read(v, "Serial") == v) keys.append(v);
    }
    return keys;
}

PlantListResult PlantList::removePlant(const QString& key) {
    if (!isValidPlantKey(key)) return PlantListResult::Refused;
    static const QStringList kBlanked{"SERIAL", "PLANTNAME", "BL5", "LastDownloadedBlock", "cicles", "other"};
    bool found = false;
    const bool ok = ini::update(file_, [&](const ini::View& now, ini::Batch& blank) {
        const Slots list(now);
        const int n = list.count();
        for (int i = 1; i <= n; ++i) {
            // The match ignores case, so "AB1" removes a slot holding "ab1". Every matching slot
            // is blanked, not just the first, and the section blanked is the one named by `key` as
            // given.
            if (list.at(i).compare(key, Qt::CaseInsensitive) != 0) continue;
            found = true;
            blank.set(kGeneral, QString::number(i), QString());
            for (const QString& k : kBlanked) blank.set(key, k, QString());
        }
    });
    if (!ok) return PlantListResult::Failed;
    // A successful update that matched no slot reports NotFound.
    return found ? PlantListResult::Done : PlantListResult::NotFound;
}

// Every per-plant setter goes through here, so an invalid plant key never gets a section. Each
// call is one separate locked write of a single value.
bool PlantList::writePlantKey(const QString& plant, const QString& key, const QString& value) {
    if (!isValidPlantKey(plant)) return false;
    return ini::write(file_, plant, key, value);
}

QString PlantList::plantName(const QString& key) const {
    return isValidPlantKey(key) ? read(key, "plantname") : QString();
}

bool PlantList::setPlantName(const QString& key, const QString& name) {
    // A line break in the name is refused before writing; an empty name is accepted.
    return !hasLineBreak(name) && writePlantKey(key, "PlantName", name);
}

QString PlantList::other(const QString& key) const {
    // Notes are stored on one line: encodeLines and decodeLines turn line breaks into the "/CRLF/"
    // marker and back. This is why setOther needs no line-break check.
    return isValidPlantKey(key) ? ini::decodeLines(read(key, "Other")) : QString();
}

bool PlantList::setOther(const QString& key, const QString& text) {
    return writePlantKey(key, "Other", ini::encodeLines(text));
}

QString PlantList::probe(const QString& key, int n) const {
    // Probe numbers outside 1..kProbes read as empty rather than reading a ProbeN key that the
    // setters never write.
    if (!isValidPlantKey(key) || n < 1 || n > kProbes) return {};
    return read(key, "Probe" + QString::number(n));
}

bool PlantList::setProbe(const QString& key, int n, const QString& name) {
    // The probe number and the name are checked here; the plant key is checked in writePlantKey.
    if (n < 1 || n > kProbes || hasLineBreak(name)) return false;
    return writePlantKey(key, "Probe" + QString::number(n), name);
}

bool PlantList::savePlant(const QString& key, const QString& name, const QString& other,
                          const std::array<QString, kProbes>& probes) {
    // Every text is checked before the batch is built, so nothing is written when any one of them
    // fails. The notes are encoded rather than checked.
    if (!isValidPlantKey(key) || hasLineBreak(name) ||
        std::any_of(probes.begin(), probes.end(), hasLineBreak))
        return false;
    ini::Batch b;
    b.set(key, "PlantName", name).set(key, "Other", ini::encodeLines(other));
    for (int i = 0; i < kProbes; ++i) b.set(key, "Probe" + QString::number(i + 1), probes[i]);
    // A single save writes the name, the notes and all eight probes together.
    return ini::save(file_, b);
}

qint64 PlantList::lastDownloadedBlock(const QString& key) const {
    if (!isValidPlantKey(key)) return 0;
    // Uses default 0 and the whole qint64 range, so any stored number is accepted, including
    // negative ones.
    return numericSetting(read(key, "LastDownloadedBlock"), 0, std::numeric_limits<qint64>::min(),
                          std::numeric_limits<qint64>::max());
}

bool PlantList::setLastDownloadedBlock(const QString& key, qint64 value) {
    return writePlantKey(key, "LastDownloadedBlock", QString::number(value));
}

QString PlantList::nextRev(const QString& key) const {
    return isValidPlantKey(key) ? read(key, "nextRev") : QString();
}

bool PlantList::setNextRev(const QString& key, const QString& text) {
    // Refuses line breaks, as the other single-line values do.
    return !hasLineBreak(text) && writePlantKey(key, "nextRev", text);
}

}  // namespace tarsel
