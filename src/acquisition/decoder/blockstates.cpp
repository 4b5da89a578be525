/*
 * Saves and loads per-block decoder states as one JSON file in the plant folder: an object with a
 * format number and a "blocks" object keyed by the block number as decimal text. saveBlockStates
 * reads what is already stored through readAll, adds the start and end states converted by toJson,
 * trims the map to the newest kKeptBlockStates keys and replaces the file through a NewFile made
 * aside and then put in place. loadBlockStart reads the same map and rebuilds one entry with
 * fromJson. A missing file counts as empty. An unreadable or foreign file is an error when loading
 * but is overwritten when saving. removeLeftoverTempFiles clears the temporary names that the
 * states file and template copies can leave.
 */
#include "acquisition/decoder/blockstates.h"

#include "platform/db.h"
#include "platform/paths.h"
#include "platform/filefaults.h"
#include "platform/newfile.h"
#include "platform/userfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <map>

namespace tarsel::decoder {

namespace {

// Written as "format" and required to be equal on read: readAll refuses a file holding any other
// value, and the next save replaces it.
constexpr int kFormat = 1;

QJsonArray ints(const int* v, size_t n) {
    QJsonArray a;
    for (size_t i = 0; i < n; ++i) a.append(v[i]);
    return a;
}
QJsonArray bools(const bool* v, size_t n) {
    QJsonArray a;
    for (size_t i = 0; i < n; ++i) a.append(v[i]);
    return a;
}
// At most n values are copied. A shorter or non-array value leaves the remaining entries of out
// untouched, so the caller's defaults stay.
void readInts(const QJsonValue& v, int* out, size_t n) {
    const QJsonArray a = v.toArray();
    for (size_t i = 0; i < n && i < size_t(a.size()); ++i) out[i] = a[qsizetype(i)].toInt();
}
void readBools(const QJsonValue& v, bool* out, size_t n) {
    const QJsonArray a = v.toArray();
    for (size_t i = 0; i < n && i < size_t(a.size()); ++i) out[i] = a[qsizetype(i)].toBool();
}

// recTime, recDate and configDate are written only when set, and fromJson relies on their absence
// to leave them unset. recDate is stored as [day, month, year] and configDate as the text of
// db::formatDate.
QJsonObject toJson(const PlantState& s) {
    QJsonObject o;
    if (s.recTime) o["recTime"] = *s.recTime;
    if (s.recDate) o["recDate"] = QJsonArray{s.recDate->day, s.recDate->month, s.recDate->year};
    o["numProbes"] = s.numProbes;
    QJsonArray probes;
    for (const ProbeEntry& p : s.probes)
        probes.append(QJsonObject{{"name", p.name}, {"unit", p.unit}, {"decimals", p.decimals}, {"enabled", p.enabled}});
    o["probes"] = probes;
    o["probeConfigSeen"] = s.probeConfigSeen;
    o["numDigits"] = s.numDigits;
    QJsonArray digits;
    for (const DigitEntry& d : s.digits) digits.append(QJsonObject{{"name", d.name}, {"configured", d.configured}});
    o["digits"] = digits;
    o["numNetDevices"] = s.numNetDevices;
    QJsonArray devices;
    for (const NetDevice& d : s.netDevices)
        devices.append(QJsonObject{{"name", d.name},
                                   {"address", d.address},
                                   {"probeCount", d.probeCount},
                                   {"model", d.model},
                                   {"alarmBits", d.alarmBits},
                                   {"alarmBytes", d.alarmBytes}});
    o["netDevices"] = devices;
    QJsonArray netProbes;
    for (const NetProbe& p : s.netProbes)
        netProbes.append(QJsonObject{{"device", p.device},
                                     {"address", p.address},
                                     {"probe", p.probe},
                                     {"name", p.name},
                                     {"unit", p.unit},
                                     {"enabled", p.enabled}});
    o["netProbes"] = netProbes;
    o["netConfigSeen"] = s.netConfigSeen;
    o["digState"] = bools(s.digState.data(), s.digState.size());
    o["digAlarmByte"] = s.digAlarmByte;
    o["digAlarm"] = bools(s.digAlarm.data(), s.digAlarm.size());
    o["probeAlarm"] = ints(s.probeAlarm.data(), s.probeAlarm.size());
    QJsonArray net;
    for (const auto& dev : s.netAlarm) net.append(ints(dev.data(), dev.size()));
    o["netAlarm"] = net;
    o["powerFlag"] = s.powerFlag;
    if (s.configDate) o["configDate"] = db::formatDate(*s.configDate);
    o["probeCfgChanged"] = s.probeCfgChanged;
    o["netCfgChanged"] = s.netCfgChanged;
    return o;
}

// Missing keys read as zero, false or empty text, and fixed-size arrays take only as many entries
// as both sides hold. Returns nullopt when recDate is not exactly three numbers, configDate does
// not parse, a count lies outside 0 to its maximum, or a network probe names a device outside 0 to
// kMaxNetDevices - 1.
std::optional<PlantState> fromJson(const QJsonObject& o) {
    PlantState s;
    if (o.contains("recTime")) s.recTime = o["recTime"].toInt();
    if (o.contains("recDate")) {
        const QJsonArray d = o["recDate"].toArray();
        if (d.size() != 3) return std::nullopt;
        s.recDate = DateParts{d[0].toInt(), d[1].toInt(), d[2].toInt()};
    }
    s.numProbes = o["numProbes"].toInt();
    const QJsonArray probes = o["probes"].toArray();
    for (size_t i = 0; i < s.probes.size() && i < size_t(probes.size()); ++i) {
        const QJsonObject p = probes[qsizetype(i)].toObject();
        s.probes[i] = ProbeEntry{p["name"].toString(), p["unit"].toString(), p["decimals"].toInt(), p["enabled"].toBool()};
    }
    s.probeConfigSeen = o["probeConfigSeen"].toBool();
    s.numDigits = o["numDigits"].toInt();
    const QJsonArray digits = o["digits"].toArray();
    for (size_t i = 0; i < s.digits.size() && i < size_t(digits.size()); ++i) {
        const QJsonObject d = digits[qsizetype(i)].toObject();
        s.digits[i] = DigitEntry{d["name"].toString(), d["configured"].toBool()};
    }
    s.numNetDevices = o["numNetDevices"].toInt();
    const QJsonArray devices = o["netDevices"].toArray();
    for (size_t i = 0; i < s.netDevices.size() && i < size_t(devices.size()); ++i) {
        const QJsonObject d = devices[qsizetype(i)].toObject();
        s.netDevices[i] = NetDevice{d["name"].toString(),   d["address"].toInt(),   d["probeCount"].toInt(),
                                    d["model"].toInt(),     d["alarmBits"].toInt(), d["alarmBytes"].toInt()};
    }
    // Unlike the fixed arrays, netProbes grows to the file's full list; its length is checked
    // against kMaxNetProbes only after everything is read.
    for (const QJsonValue& v : o["netProbes"].toArray()) {
        const QJsonObject p = v.toObject();
        s.netProbes.push_back(NetProbe{p["device"].toInt(), p["address"].toInt(), p["probe"].toInt(),
                                       p["name"].toString(), p["unit"].toString(), p["enabled"].toBool()});
    }
    s.netConfigSeen = o["netConfigSeen"].toBool();
    readBools(o["digState"], s.digState.data(), s.digState.size());
    s.digAlarmByte = o["digAlarmByte"].toInt();
    readBools(o["digAlarm"], s.digAlarm.data(), s.digAlarm.size());
    readInts(o["probeAlarm"], s.probeAlarm.data(), s.probeAlarm.size());
    const QJsonArray net = o["netAlarm"].toArray();
    for (size_t i = 0; i < s.netAlarm.size() && i < size_t(net.size()); ++i)
        readInts(net[qsizetype(i)], s.netAlarm[i].data(), s.netAlarm[i].size());
    s.powerFlag = o["powerFlag"].toBool();
    if (o.contains("configDate")) {
        const auto when = db::parseDate(o["configDate"].toString());
        if (!when) return std::nullopt;
        s.configDate = *when;
    }
    s.probeCfgChanged = o["probeCfgChanged"].toBool();
    s.netCfgChanged = o["netCfgChanged"].toBool();
    // The range checks come after all fields are read, so any bad count rejects the whole entry
    // and no partly filled state is returned.
    if (s.numProbes < 0 || s.numProbes > kMaxProbes || s.numDigits < 0 || s.numDigits > kMaxDigits ||
        s.numNetDevices < 0 || s.numNetDevices > kMaxNetDevices || int(s.netProbes.size()) > kMaxNetProbes)
        return std::nullopt;
    for (const NetProbe& p : s.netProbes)
        if (p.device < 0 || p.device >= kMaxNetDevices) return std::nullopt;
    return s;
}

// The saved states by block number; false when the file exists but is
// not a state file.
bool readAll(const QString& path, std::map<qint64, QJsonObject>& out, QString& error) {
    QFile f(path);
    // A missing file is not an error: out stays empty, so every block has no saved state.
    if (!f.exists()) return true;
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // A missing "format" key reads as 0 through toInt, so JSON without it is refused as well.
    if (pe.error != QJsonParseError::NoError || !doc.isObject() || doc.object()["format"].toInt() != kFormat) {
        error = QStringLiteral("Not a decoder state file: %1").arg(path);
        return false;
    }
    const QJsonObject blocks = doc.object()["blocks"].toObject();
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        bool ok = false;
        // Keys that are not whole numbers are skipped silently instead of failing the file.
        const qint64 k = it.key().toLongLong(&ok);
        if (ok) out[k] = it.value().toObject();
    }
    return true;
}

}  // namespace

void removeLeftoverTempFiles(const QString& plantFolder) {
    // Anchored at both ends, so blockstates.json itself and other names never match. Symbolic
    // links are not listed, so a link with such a name stays. A failed removal is ignored.
    static const QRegularExpression kLeft(
        QStringLiteral("^(blockstates\\.json\\.[A-Za-z0-9]{6}|\\.copy-([0-9]+-)?[0-9a-f]{16}\\.tmp)$"));
    const QDir dir(plantFolder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
        if (kLeft.match(fi.fileName()).hasMatch()) QFile::remove(fi.absoluteFilePath());
}

QString blockStatesPath(const QString& plantFolder) {
    return joinPath(plantFolder, QStringLiteral("blockstates.json"));
}

// r starts with ok set and no state, and that is the result both when the file is absent and when
// it has no entry for block. Only a damaged entry or unreadable file sets ok to false.
StoredState loadBlockStart(const QString& plantFolder, qint64 block) {
    StoredState r;
    std::map<qint64, QJsonObject> all;
    if (!readAll(blockStatesPath(plantFolder), all, r.error)) {
        r.ok = false;
        return r;
    }
    const auto it = all.find(block);
    if (it == all.end()) return r;
    r.state = fromJson(it->second);
    if (!r.state) {
        r.ok = false;
        r.error = QStringLiteral("Damaged decoder state of block %1 in %2").arg(block).arg(blockStatesPath(plantFolder));
    }
    return r;
}

// The two entries replace whatever was stored for block and block + 1.
bool saveBlockStates(const QString& plantFolder, qint64 block, const PlantState& start, const PlantState& end,
                     QString* error) {
    const QString path = blockStatesPath(plantFolder);
    std::map<qint64, QJsonObject> all;
    QString readError;
    // A damaged file is replaced: what it held can be derived again.
    if (!readAll(path, all, readError)) all.clear();
    all[block] = toJson(start);
    all[block + 1] = toJson(end);
    while (all.size() > size_t(kKeptBlockStates)) all.erase(all.begin());
    QJsonObject blocks;
    for (const auto& [k, o] : all) blocks[QString::number(k)] = o;
    // Replaced whole by a new file; a link at its name (or on the way) is
    // followed only where the link rule lets a write follow it, and never
    // onto a database.
    const auto failed = [&](const QString& why) {
        if (error) *error = filefault::naming(filefault::Reason::CannotWrite, path) + QStringLiteral(": ") + why;
        return false;
    };
    if (const QString why = userfile::refusal(path, userfile::Writer::Settings); !why.isEmpty())
        return failed(why.mid(QFileInfo(path).fileName().size() + 2));  // the reason, after the file's name
    // A non-empty target is where the name finally leads, and the new file is made there. An empty
    // result means writing at path itself.
    const QString target = userfile::finalTarget(path);
    newfile::NewFile f;
    if (!f.make(target.isEmpty() ? path : target)) return failed(f.error());
    f.device()->write(QJsonDocument(QJsonObject{{"format", kFormat}, {"blocks", blocks}}).toJson(QJsonDocument::Compact));
    // As the header describes, the content is written aside and then renamed, so a failure before
    // this point leaves the earlier file as it was.
    if (!f.putInPlace()) return failed(f.error());
    return true;
}

}  // namespace tarsel::decoder
