#pragma once
// What the Tarsel NT record download and the NT text file import share:
// the probe configuration of an NT plant (one period starting on
// 2000-01-01) and the key of an NT sample.
#include <QDateTime>
#include <QString>
#include <array>

namespace tarsel::cards {

inline constexpr int kNtProbes = 8;
// Probe names by probe index 0 to 7; "" = no such probe.
using NtProbeNames = std::array<QString, kNtProbes>;

// The date of the single configuration period of a Tarsel NT plant.
QDateTime ntConfigDate();

// The sample key (PF) of a Tarsel NT sample: its date-time in units of 10
// seconds counted from 1899-12-30 00:00, rounded to the nearest unit.
qint64 ntSampleKey(const QDateTime& t);

// SaveProbeConfigNT: for every named probe, the config_net0_A row of the
// period (fecha 2000-01-01 00:00:00, NumSonda = probe index) gets Nombre =
// the name, tipo "C", Activo 1, PF 0; the row is added when missing,
// otherwise its first row is updated. Probes without a name keep their rows.
// Works on <dataRoot>/data/<plantKey>/config.mdb, which must exist; an
// empty plant key does nothing. A failure shows
// "Routine: WriteNetwork0toDB > <reason>" and ends the procedure; rows
// already written stay. Returns whether it succeeded.
bool saveProbeConfigNT(const QString& dataRoot, const QString& plantKey, const NtProbeNames& names);
// The same for gDownloadPlantId under gDataPath.
bool SaveProbeConfigNT(const NtProbeNames& names);

}  // namespace tarsel::cards
