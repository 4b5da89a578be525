// Configuration records: the recorder's probes and inputs (0xEA), its
// Network1 devices (0xEB), Network2 (0xEC, not supported) and the end of a
// configuration (0xE9). They set the configuration in force and write it as
// a dated period into config.mdb.
#include "acquisition/decoder/blockwalk.h"

#include "platform/db.h"

namespace tarsel::decoder {

namespace {
// A configuration record holds at most this many words.
constexpr int kMaxConfigWords = 10001;

QString outOfRange(const QString& what) {
    return QStringLiteral("Subscript out of range: %1").arg(what);
}
}  // namespace

std::vector<int> BlockWalk::readWords(int count) {
    std::vector<int> words;
    words.reserve(size_t(std::min(count, kMaxConfigWords)));
    for (int i = 0; i < count; ++i) {
        const int w = reader_->ReadWord();
        if (i >= kMaxConfigWords) fail(outOfRange(QStringLiteral("more than %1 words").arg(kMaxConfigWords)));
        words.push_back(w);
    }
    return words;
}

void BlockWalk::ReadProbeConfig() {
    state_.probeConfigSeen = true;
    state_.probeCfgChanged = true;
    readCurrentTime();
    readCurrentDate();
    const std::optional<QDateTime> when = currentDateTime();
    if (!when)
        fail(QStringLiteral("Type mismatch: \"%1\" is not a date-time").arg(currentDateTimeText()));
    state_.configDate = *when;
    reader_->ReadByte();
    const std::vector<int> w = readWords(reader_->ReadWord());
    const int n = int(w.size());
    if (n < 2) fail(outOfRange(QStringLiteral("%1 words hold no probe count").arg(n)));
    const int probes = (w[1] >> 4) & 0x0F;
    const int inputs = (w[1] >> 8) & 0x0F;
    // Every word the layout names must be there; a short record changes
    // nothing of the configuration in force.
    const int needed = 4 + 12 * probes + 5 * inputs;
    if (n < needed)
        fail(outOfRange(QStringLiteral("%1 probes and %2 inputs need %3 words, the record has %4")
                            .arg(probes).arg(inputs).arg(needed).arg(n)));

    for (int p = 0; p < probes; ++p) {
        const int base = 4 + 12 * p;
        ProbeEntry& e = state_.probes[size_t(p)];
        e.unit = GetUnitName(w[base] & 0x1F);
        e.decimals = (w[base] >> 10) & 0x03;
        e.enabled = (w[base] & 0x8000) != 0;
        e.name = GetProbeName(w[base + 8], w[base + 9], w[base + 10], w[base + 11], options_.font);
    }
    for (int d = 0; d < inputs; ++d) {
        const int base = 4 + 12 * probes + 5 * d;
        DigitEntry& e = state_.digits[size_t(d)];
        e.name = GetProbeName(w[base + 1], w[base + 2], w[base + 3], w[base + 4], options_.font);
        e.configured = true;
    }
    state_.numProbes = probes;
    state_.numDigits = inputs;
    SaveProbeConfig();
}

void BlockWalk::ReadNet1Config() {
    state_.netCfgChanged = true;
    readCurrentTime();
    readCurrentDate();
    reader_->ReadByte();
    const int count = reader_->ReadWord();
    if (count < 1) {
        SaveNet1Config();
        return;
    }
    const std::vector<int> w = readWords(count);
    const int n = int(w.size());
    auto word = [&](int i) {
        if (i >= n) fail(outOfRange(QStringLiteral("word %1 of %2").arg(i).arg(n)));
        return w[size_t(i)];
    };
    const int devices = word(1) & 0xFF;

    // A new Network1 configuration replaces the devices and their
    // databases in force.
    state_.netConfigSeen = true;
    state_.numNetDevices = 0;
    state_.netProbes.clear();
    for (int i = 0; i < devices; ++i) {
        if (i >= kMaxNetDevices)
            fail(outOfRange(QStringLiteral("more than %1 Network1 devices").arg(kMaxNetDevices)));
        const int s = word(11 + i);
        NetDevice dev;
        dev.probeCount = (word(s + 1) >> 8) & 0x3F;
        dev.address = word(s + 2) & 0xFF;
        dev.alarmBits = (word(s + 2) >> 8) & 0x3F;
        dev.alarmBytes = dev.alarmBits / 8 + 1;
        dev.model = (word(s + 6) >> 8) & 0xFF;
        dev.name = GetProbeName(word(s + 7), word(s + 8), word(s + 9), word(s + 10), options_.font);
        state_.netDevices[size_t(i)] = dev;
        state_.numNetDevices = i + 1;
        for (int j = 0; j < dev.probeCount; ++j) {
            const int base = s + 11 + 5 * j;
            if (int(state_.netProbes.size()) >= kMaxNetProbes)
                fail(outOfRange(QStringLiteral("more than %1 network probes").arg(kMaxNetProbes)));
            NetProbe probe;
            probe.device = i;
            probe.address = dev.address;
            probe.probe = j;
            probe.unit = GetUnitName((word(base) >> 11) & 0x1F);
            probe.enabled = (word(base + 1) & 0x8000) != 0;
            probe.name = GetProbeName(word(base + 1), word(base + 2), word(base + 3), word(base + 4),
                                      options_.font);
            state_.netProbes.push_back(probe);
            rows.devices[{probe.address, probe.probe}];  // the file is made even without samples
        }
    }
    SaveNet1Config();
}

void BlockWalk::ReadNet2Config() {
    readCurrentTime();
    readCurrentDate();
    reader_->ReadByte();
    const int count = reader_->ReadWord();
    if (count <= 0) return;
    report(QStringLiteral("Software Model not available for Network2 management. The information "
                          "will be ignored.\r\nPlease, contact with your provider"),
           Box::Platform);
    for (int i = 0; i < count; ++i) reader_->ReadWord();
}

void BlockWalk::ReadConfigEnd() {
    reader_->ReadWord();  // its time is not kept
    reader_->ReadByte();
    if (state_.probeCfgChanged || state_.netCfgChanged) {
        SaveProbeConfig();
        SaveNet1Config();
        state_.probeCfgChanged = false;
        state_.netCfgChanged = false;
    }
    // The next configuration not dated by its own record takes the date of
    // the record being decoded.
    state_.configDate.reset();
}

void BlockWalk::SaveProbeConfig() {
    if (!state_.configDate) {
        const std::optional<QDateTime> when = currentDateTime();
        if (!when) {
            report(QStringLiteral("Routine: WriteNetwork0toDB > Type mismatch: \"%1\" is not a "
                                  "date-time\r\nPos: %2")
                       .arg(currentDateTimeText())
                       .arg(reader_->pos()),
                   Box::Platform);
            return;
        }
        state_.configDate = *when;
    }
    const std::string fecha = db::formatDate(*state_.configDate).toStdString();
    const qint64 key = pf();
    // A row for every configured probe and input, also beyond the eighth
    // (whose samples are read and dropped): a later run resumes the
    // configuration from these rows and must read the sample records with
    // as many words as the recorder writes.
    for (int p = 0; p < state_.numProbes; ++p) {
        const ProbeEntry& e = state_.probes[size_t(p)];
        rows.configProbes.push_back(ConfigProbeRow{fecha, p, e.name, e.unit, e.enabled, e.decimals, key});
    }
    for (int d = 0; d < state_.numDigits; ++d) {
        const DigitEntry& e = state_.digits[size_t(d)];
        rows.configDigits.push_back(ConfigDigitRow{fecha, d, e.name, e.configured, key});
    }
}

void BlockWalk::SaveNet1Config() {
    if (!state_.configDate) {
        const std::optional<QDateTime> when = currentDateTime();
        if (!when)
            fail(QStringLiteral("Type mismatch: \"%1\" is not a date-time").arg(currentDateTimeText()));
        state_.configDate = *when;
    }
    const std::string fecha = db::formatDate(*state_.configDate).toStdString();
    const qint64 key = pf();
    for (int i = 0; i < state_.numNetDevices; ++i) {
        const NetDevice& dev = state_.netDevices[size_t(i)];
        rows.configDevices.push_back(
            ConfigDeviceRow{fecha, dev.address, dev.name, dev.model, dev.alarmBits, key});
        for (const NetProbe& probe : state_.netProbes)
            if (probe.device == i)
                rows.configNetProbes.push_back(ConfigNetProbeRow{
                    fecha, probe.address, probe.probe, probe.name, probe.unit, probe.enabled, key});
    }
}

}  // namespace tarsel::decoder
