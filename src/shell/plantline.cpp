/*
 * Joins a plant's key and name into its display line, with a blank after the colon only in the
 * graph-page style.
 */
#include "shell/plantline.h"

#include "shell/general.h"

namespace tarsel {

QString plantLine(const QString& plantId, const QString& plantName, PlantLineStyle style) {
    return plantId + (style == PlantLineStyle::GraphPage ? QStringLiteral(": ") : QStringLiteral(":")) + plantName;
}

QString listedPlantLine(const QString& plantId, PlantLineStyle style) {
    return plantLine(plantId, GetPlantName(plantId), style);
}

}  // namespace tarsel
