#pragma once
// What the plant registry window does, without its widgets: listing the
// plants of the current mode, choosing one as the current plant, and
// saving its name, notes and probe names.
#include "shell/plantlist.h"
#include "shell/registry/supervision.h"

#include <QString>
#include <array>

namespace tarsel::registry {

// Shown in the detail fields before a plant is chosen.
inline const QString kNoPlant = QStringLiteral("-");
// Whether the key field names a chosen plant (neither "" nor "-").
inline bool plantChosen(const QString& keyText) { return !keyText.isEmpty() && keyText != kNoPlant; }

// LoadPlants: the plants of the mode gMode. Own-recorder modes: the live
// slots of the plant list file as "key<TAB> -> name"; "ZHQ", "WNC":
// loadMinaroPlants; "MINARO": loadMinaro600Plants filtered by `search`.
PlantListing loadPlants(const QString& search = QString());

struct PlantDetails {
    QString key;
    QString name;
    QString other;  // with its line breaks (CR LF)
    std::array<QString, PlantList::kProbes> probes;
    // "" when default.ini kept the choice; else what the window tells: the
    // plant holds for this run only, with the file and the reason.
    QString notKept;
};

// List1_Click: makes the entry's plant the current plant (gPlantId and
// default.ini [DEFAULT] PLANT; in mode "ZHQ" also the client root
// gClientPath and [DEFAULT] GlobalPath) and reads its details from the
// plant list file. `stored` tells whether default.ini was written; when it
// was not, the plant is the current plant for the rest of the run all the
// same (the main menu and the viewers open it).
PlantDetails selectPlant(const QString& entry, bool* stored = nullptr);

// SavePlant: name, notes and probe names into the plant list file. False
// when nothing is chosen or a write failed.
bool savePlant(const PlantDetails& details);

}  // namespace tarsel::registry
