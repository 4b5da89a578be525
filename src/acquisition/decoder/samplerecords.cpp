// Sample records: the recorder's periodic probe words (0xFA), buffered per
// block, and the Network1 sample words (0xEF).
#include "acquisition/decoder/blockwalk.h"

#include "platform/db.h"


namespace tarsel::decoder {

namespace {
constexpr int kNoReadingWord = 65535;
constexpr float kNoReading = 32767.0f;
constexpr float kNet1ZeroWord = -32768.0f;
}  // namespace

float probeValue(int word, int decimals) {
    static constexpr double kScale[4] = {1.0, 10.0, 100.0, 1000.0};
    if (word == kNoReadingWord) return kNoReading;
    return float(double(word - 32768) / kScale[decimals & 0x03]);
}

float net1Value(int word) {
    if (word == kNoReadingWord) return kNoReading;
    if (word == 0) return kNet1ZeroWord;
    return float(double(word - 32768) / 10.0);
}

void BlockWalk::StoreAnalog(SampleRow& row, int probe, float value) {
    row.value[size_t(probe)] = value;
    row.pf[size_t(probe)] = pf();
    row.analogStored |= quint16(1u << probe);
}

void BlockWalk::StoreDigital(SampleRow& row, int input, bool on) {
    row.digitalStored |= quint16(1u << input);
    if (on) row.digitalState |= quint16(1u << input);
}

void BlockWalk::ReadSample() {
    readCurrentTime();
    reader_->ReadByte();
    const std::optional<QDateTime> when = currentDateTime();

    SampleRow row;
    // One word per enabled probe; probes beyond the eighth are read so the
    // stream stays aligned, and dropped.
    for (int i = 0; i < state_.numProbes; ++i) {
        const ProbeEntry& probe = state_.probes[size_t(i)];
        const float value = probe.enabled ? probeValue(reader_->ReadWord(), probe.decimals) : 0.0f;
        if (i < kStoredProbes) StoreAnalog(row, i, value);
    }
    for (int j = 0; j < std::min(state_.numDigits, kStoredDigits); ++j)
        StoreDigital(row, j, state_.digState[size_t(j)]);

    if (int(rows.samples.size()) >= kMaxSampleRows)
        fail(QStringLiteral("Subscript out of range: more than %1 sample rows in the block")
                 .arg(kMaxSampleRows));
    // A row at an impossible instant is dropped alone; the others stay.
    if (!when)
        fail(QStringLiteral("Type mismatch: \"%1\" is not a date-time").arg(currentDateTimeText()));
    row.date = db::formatDate(*when).toStdString();
    rows.samples.push_back(std::move(row));
    ++result_.counts.sampleRows;
}

void BlockWalk::ReadNet1Samples() {
    const int time = reader_->ReadWord();
    // The record's time counts only until a probe configuration is in
    // force; from then on the sample records carry the time.
    if (!state_.probeConfigSeen) state_.recTime = time;
    const int count = reader_->ReadWord();
    for (int k = 0; k < count; ++k) {
        const float value = net1Value(reader_->ReadWord());
        if (!state_.netConfigSeen)
            fail(QStringLiteral("No Network1 configuration in force"));
        if (k >= kMaxNetProbes || k >= int(state_.netProbes.size()))
            fail(QStringLiteral("Subscript out of range: no database for network probe %1").arg(k));
        const std::optional<QDateTime> when = currentDateTime();
        if (!when)
            fail(QStringLiteral("Type mismatch: \"%1\" is not a date-time").arg(currentDateTimeText()));
        const NetProbe& probe = state_.netProbes[size_t(k)];
        rows.devices[{probe.address, probe.probe}].push_back(
            DeviceSampleRow{db::formatDate(*when).toStdString(), value, pf()});
    }
}

}  // namespace tarsel::decoder
