// A plant met for the first time in a run starts from the configuration it
// last stored, so samples recorded before a block's first configuration
// record are decoded with the probes in force.
#include "acquisition/decoder/blockdecoder.h"

#include "platform/db.h"

namespace tarsel::decoder {

namespace {

QString text(const SQLite::Column& c) { return QString::fromStdString(c.getString()); }

void resumeProbes(db::Database& db, PlantState& st) {
    SQLite::Statement* q = db.prepare(
        "SELECT NumSonda, Nombre, tipo, Activo, decimals FROM config_net0_A "
        "WHERE fecha = (SELECT MAX(fecha) FROM config_net0_A) ORDER BY NumSonda");
    if (!q) throw std::runtime_error(db.error().toStdString());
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
}

void resumeDigits(db::Database& db, PlantState& st) {
    SQLite::Statement* q = db.prepare(
        "SELECT NumSonda, Nombre, Activo FROM config_net0_D "
        "WHERE fecha = (SELECT MAX(fecha) FROM config_net0_D) ORDER BY NumSonda");
    if (!q) throw std::runtime_error(db.error().toStdString());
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
void resumeNetwork1(db::Database& db, PlantState& st) {
    SQLite::Statement* devices = db.prepare(
        "SELECT fecha, direccion, Nombre, model, alarmbits FROM config_net1 "
        "WHERE fecha = (SELECT MAX(fecha) FROM config_net1) ORDER BY rowid");
    if (!devices) throw std::runtime_error(db.error().toStdString());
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

PlantState resumeFromConfig(const QString& configPath) {
    db::Database db(configPath, db::Database::ReadOnly);
    if (!db.ok()) return {};
    PlantState st;
    try {
        resumeProbes(db, st);
        resumeDigits(db, st);
        resumeNetwork1(db, st);
    } catch (const std::exception&) {
        return {};  // an unreadable configuration: start as after a fresh start
    }
    return st;
}

}  // namespace tarsel::decoder
