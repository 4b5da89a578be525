#pragma once
// The application context of a download test: what every download
// fixture (Tarsel 1000 or NT, controller or window) starts from.
#include "support/testenv.h"

#include <QString>

namespace tarsel::test {

// Resets ctx() for a download from the recorder at D2: the data root
// <app>/dataroot with an empty plants.lst, the work path the application
// folder, English texts, manual mode, no pause between exchanges, `isNT`
// as given, and no acquisition held. Returns the data root, or "" when
// plants.lst can't be made.
QString resetDownloadContext(const TempAppDir& app, bool isNT);

// Three recorders in the automatic list (config.ini of the application
// folder, plants.lst of `dataRoot`): address 5 "0012 3456" (plant "Cold
// room", next revision 2020-03-01, downloaded yesterday), 17 "0A1B 2C3D"
// ("Freezer 2", reached at 192.168.1.20:45678, downloaded in 2020) and 210
// not read yet; gNumAutoDevices = 3. False when a file can't be written.
bool storeAutoDevices(const QString& dataRoot);

}  // namespace tarsel::test
