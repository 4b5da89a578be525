#pragma once
// The plant the viewers open: default.ini [DEFAULT] PLANT, which the main
// menu reads into gPlantId each time it is shown. A plant chosen in the
// plant registry while default.ini can't be saved (write-protected, a full
// disk) still holds for the rest of the run: it is kept here, and it gives
// way as soon as default.ini changes (another writer stored a plant).
#include <QString>

namespace tarsel::currentplant {

// Writes `key` to default.ini [DEFAULT] PLANT; when that fails the plant
// is held for the run. Whether default.ini kept it (ini::lastError() says
// why not).
bool store(const QString& key);
// `key` was chosen but default.ini could not keep it.
void holdUnsaved(const QString& key);
// A plant was stored in default.ini: nothing is held any more.
void clear();
// `key` is gone (its plant was deleted): it is no longer held.
void forget(const QString& key);
// The current plant as the main menu takes it: the held choice while
// default.ini still reads what it read when the choice was held, else
// default.ini [DEFAULT] PLANT.
QString current();

}  // namespace tarsel::currentplant
