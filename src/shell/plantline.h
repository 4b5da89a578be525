#pragma once
// The line that names a plant wherever the program shows, prints or
// exports one: the plant's key, a colon and its name ("12345:North store").
// The graph's page, printed or exported as a picture, is titled with a
// blank after the colon ("12345: North store"); every other place has none.
// The caller gives the plant it shows (its window's), never the program's
// current one.
#include <QString>

namespace tarsel {

enum class PlantLineStyle {
    Plain,      // "<key>:<name>": the window's caption, the table and statistics exports, the
                // printed table's page header and the extra-information page
    GraphPage,  // "<key>: <name>": the title of the graph's printed page and of its picture
};

// `plantId` and `plantName` joined in `style`.
QString plantLine(const QString& plantId, const QString& plantName, PlantLineStyle style = PlantLineStyle::Plain);

// The same with the name the plant list holds for `plantId` (GetPlantName).
QString listedPlantLine(const QString& plantId, PlantLineStyle style = PlantLineStyle::Plain);

}  // namespace tarsel
