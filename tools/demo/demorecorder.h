#pragma once
// The demo recorder: a Tarsel 1000 in a small cold store, with its
// recordings written as the recorder keeps them (64 KB block images) for
// the demo of scripts/run.sh and for tests that want a plant with real
// data. One sample a minute from midnight `days` days before the end
// until the end minute:
//   probes 0-7  two cold rooms, a freezer with its defrosts, a dispatch
//               area, a product probe, the cold room's humidity, the
//               outside air and the machine room;
//   input 0     the cold room door (opened during working hours);
//   Network1    an energy meter (address 18, kWh) counting up with the
//               compressors' load.
// The values follow fixed formulas of the minute, so the same end and day
// count always give the same bytes.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace tarsel::demo {

// The recorder's folder on its SD card, and the plant key a card import
// makes of it ("0042" and "7001").
inline const QString kDemoCardFolder = QStringLiteral("00427001");
inline const QString kDemoPlantKey = QStringLiteral("0042 7001");
inline const QString kDemoPlantName = QStringLiteral("Demo cold store");
inline constexpr int kDemoMaxDays = 14;  // the meter's range holds two weeks

struct DemoSpan {
    QDateTime end;  // wall-clock time of the last sample (seconds dropped)
    int days = 7;   // whole days before the end's day, 1 .. kDemoMaxDays
    // The first sample: midnight of the end's day minus `days`.
    QDateTime first() const;
    qint64 samples() const;  // one a minute, both ends included
};

struct DemoRecording {
    QList<QByteArray> blocks;  // the block images, in recording order
    double meterFirst = 0, meterLast = 0;  // the energy meter's first and last reading (kWh)
};
DemoRecording demoBlocks(const DemoSpan& span);

// Writes the blocks as the recorder's card holds them:
// <cardRoot>/TSDATA/<kDemoCardFolder>/bin/7.bin, 8.bin, ... False (with the
// reason in `error`) when a file could not be written.
// The recording is returned in `recording` when given.
bool writeDemoCard(const QString& cardRoot, const DemoSpan& span, QString* error,
                   DemoRecording* recording = nullptr);

}  // namespace tarsel::demo
