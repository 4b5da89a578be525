#pragma once
// Plants met on a data card: the check of the keys taken from card folder
// and file names, and their registration in plants.lst.
#include <QString>

namespace tarsel::cards {

class CardView;

// Whether `key` can name a plant: one path component whose folder lies
// directly under <gDataPath>/data. A refused key is reported with the card
// name it came from (`source`) and nothing is created for it.
bool acceptCardPlantKey(const QString& key, const QString& source);

// Tells (style 16, `title`) that the plant `key` is registered but its
// files could not be made: `reason` names the file and why.
void reportFilesNotMade(const QString& key, const QString& reason, const QString& title);

// FilesNotMade: the plant is in the list but its files could not be made
// (told, naming the file and why); they are made again by its next import.
enum class Registration { Known, Added, Failed, FilesNotMade };
// Registers `key` in <gDataPath>/data/plants.lst when no slot holds it,
// with the name the user answers to `prompt` (myInput, style 65, title
// "Tarsel 1000"; declining gives an empty name). The plant caption shows
// gDownloadPlantId, "-" and the name. Failed (and reported) when the list
// can't be written.
Registration registerCardPlant(const QString& key, const QString& prompt, CardView* view);

}  // namespace tarsel::cards
