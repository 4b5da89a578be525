#pragma once
// A recorder plant whose recording was broken twice on the day shown: the
// recorder's clock ran back at PF 200 (12:00 -> 10:00) and at PF 300
// (14:00 -> 13:00), and once more the day before (PF 50). It stores what a
// download stores: the events of system.mdb and the air probe's samples
// (probe0.mdb) keyed by PF, the door's states (digit0.mdb) by date with PF 0
// as the decoder leaves it, and config.mdb listing AIR (probe0, C) and DOOR
// (digit0, D).
//
// The day shown is 2024/03/04 07:00 to 16:00:
//   stretch 1 (PF 0..200):   AIR 08:00..12:00 every 30 min, PF 102..110
//   stretch 2 (PF 200..300): AIR 10:00..14:00 every 30 min, PF 201..209
//   stretch 3 (PF 300 on):   AIR 13:00..15:00 every 30 min, PF 301..305
//   DOOR at 07:30 09:30 11:30 12:30 13:30 14:30 15:30: 1 0 1 0 1 1 0
// Events of that day: PF 101 08:00, 150 11:00, 200 10:00, 250 13:45,
// 300 13:00, 350 14:30; of the day before: PF 10 10:00, 20 12:00, 50 11:00,
// 60 13:00.
#include <QString>
#include <QStringList>

namespace tarsel::test {

// Writes the plant under <root>/data/<plant> from the templates of the
// application folder `appPath`. False when a file could not be made.
bool makeStretchPlant(const QString& appPath, const QString& root, const QString& plant);

inline constexpr qint64 kStretchBreak1 = 200, kStretchBreak2 = 300;
inline const char* const kStretchFrom = "2024/03/04 07:00";
inline const char* const kStretchTo = "2024/03/04 16:00";

// The door's rows ("HH:mm") each range button shows: 0 the whole period,
// 1..3 the stretches.
QStringList stretchDoorRows(int button);

}  // namespace tarsel::test
