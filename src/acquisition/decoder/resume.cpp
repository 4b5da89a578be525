// A block with no saved starting state is decoded with the configuration
// that was in force at its start: the periods of config.mdb written at the
// largest decoder position (PF) below the block's first key, so samples
// recorded before the block's first configuration record are decoded with
// the probes of their own time, not with a later configuration.
#include "acquisition/decoder/blockdecoder.h"

#include "platform/db.h"

#include <optional>
#include <string>

namespace tarsel::decoder {

namespace {

QString text(const SQLite::Column& c) { return QString::fromStdString(c.getString()); }

// The fecha of the period of `tables` (a UNION of fecha, PF) in force at
// `key`: the one written at the largest PF below it; when none is below
// (rows of an older numbering), the earliest one.
std::optional<std::string> periodAt(db::Database& db, const std::string& tables, qint64 key) {
    const std::string below = "SELECT fecha FROM (" + tables + ") WHERE PF < ? ORDER BY PF DESC LIMIT 1";
    const std::string first = "SELECT fecha FROM (" + tables + ") ORDER BY PF ASC LIMIT 1";
    SQLite::Statement* q = db.prepare(below.c_str());
    if (!q) throw std::runtime_error(db.error().toStdString());
    q->bind(1, static_cast<int64_t>(key));
    if (q->executeStep()) {
        std::string f = q->getColumn(0).getString();
        q->reset();
        return f;
    }
    q->reset();
    q = db.prepare(first.c_str());
    if (!q) throw std::runtime_error(db.error().toStdString());
    std::optional<std::string> f;
    if (q->executeStep()) f = q->getColumn(0).getString();
    q->reset();
    return f;
}

// Probes and inputs of one probe configuration period: an input the period
// does not list is not configured.
void resumeProbes(db::Database& db, PlantState& st, qint64 key) {
    const std::optional<std::string> fecha =
        periodAt(db, "SELECT fecha, PF FROM config_net0_A UNION ALL SELECT fecha, PF FROM config_net0_D", key);
    if (!fecha) return;
    SQLite::Statement* q = db.prepare(
        "SELECT NumSonda, Nombre, tipo, Activo, decimals FROM config_net0_A WHERE fecha = ? ORDER BY NumSonda");
    if (!q) throw std::runtime_error(db.error().toStdString());
    q->bind(1, *fecha);
    while (q->executeStep()) {
        const int n = q->getColumn(0).getInt();
        if (n < 0 || n >= kMaxProbes) continue;
        ProbeEntry& e = st.probes[size_t(n)];
        e.name = text(q->getColumn(1));
        e.unit = text(q->getColumn(2));
        e.enabled = q->getColumn(3).getInt() != 0;
        e.decimals = q->getColumn(4).getInt() & 0x03;
        st.numProbes = std::max(st.numProbes, n + 1);
    }
    q->reset();
    st.probeConfigSeen = st.numProbes > 0;

    q = db.prepare("SELECT NumSonda, Nombre, Activo FROM config_net0_D WHERE fecha = ? ORDER BY NumSonda");
    if (!q) throw std::runtime_error(db.error().toStdString());
    q->bind(1, *fecha);
    while (q->executeStep()) {
        const int n = q->getColumn(0).getInt();
        if (n < 0 || n >= kMaxDigits) continue;
        DigitEntry& e = st.digits[size_t(n)];
        e.name = text(q->getColumn(1));
        e.configured = q->getColumn(2).getInt() != 0;
        st.numDigits = std::max(st.numDigits, n + 1);
    }
    q->reset();
}

// Devices and their probes in the order the configuration record gave
// them, which is the order they were stored in.
void resumeNetwork1(db::Database& db, PlantState& st, qint64 key) {
    const std::optional<std::string> period =
        periodAt(db, "SELECT fecha, PF FROM config_net1 UNION ALL SELECT fecha, PF FROM config_net1_A", key);
    if (!period) return;
    SQLite::Statement* devices =
        db.prepare("SELECT fecha, direccion, Nombre, model, alarmbits FROM config_net1 WHERE fecha = ? ORDER BY rowid");
    if (!devices) throw std::runtime_error(db.error().toStdString());
    devices->bind(1, *period);
    std::string fecha;
    std::vector<NetDevice> found;
    while (devices->executeStep() && int(found.size()) < kMaxNetDevices) {
        fecha = devices->getColumn(0).getString();
        NetDevice dev;
        dev.address = devices->getColumn(1).getInt() & 0xFF;
        dev.name = text(devices->getColumn(2));
        dev.model = devices->getColumn(3).getInt();
        dev.alarmBits = devices->getColumn(4).getInt() & 0x3F;
        dev.alarmBytes = dev.alarmBits / 8 + 1;
        found.push_back(dev);
    }
    devices->reset();
    if (found.empty()) return;

    SQLite::Statement* probes = db.prepare(
        "SELECT numSonda, Nombre, tipo, Activo FROM config_net1_A "
        "WHERE fecha = ? AND direccion = ? ORDER BY rowid");
    if (!probes) throw std::runtime_error(db.error().toStdString());
    for (size_t i = 0; i < found.size(); ++i) {
        NetDevice& dev = found[i];
        probes->reset();
        probes->bind(1, fecha);
        probes->bind(2, dev.address);
        while (probes->executeStep() && int(st.netProbes.size()) < kMaxNetProbes) {
            NetProbe p;
            p.device = int(i);
            p.address = dev.address;
            p.probe = probes->getColumn(0).getInt();
            p.name = text(probes->getColumn(1));
            p.unit = text(probes->getColumn(2));
            p.enabled = probes->getColumn(3).getInt() != 0;
            st.netProbes.push_back(p);
            ++dev.probeCount;
        }
        probes->reset();
        st.netDevices[i] = dev;
    }
    st.numNetDevices = int(found.size());
    st.netConfigSeen = true;
}

}  // namespace

std::optional<PlantState> resumeAtBlockStart(const QString& configPath, qint64 block, QString* error) {
    // Opened for writing, so a transaction that a killed process left in
    // its journal is rolled back before anything is read.
    db::Database db(configPath, db::Database::ReadWrite);
    if (!db.ok()) {
        if (error) *error = db.error();
        return std::nullopt;
    }
    PlantState st;
    const qint64 key = pfKey(block, 0);
    try {
        resumeProbes(db, st, key);
        resumeNetwork1(db, st, key);
    } catch (const std::exception& e) {
        if (error) *error = QStringLiteral("Cannot read the configuration in %1: %2").arg(configPath, QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    return st;
}

}  // namespace tarsel::decoder
