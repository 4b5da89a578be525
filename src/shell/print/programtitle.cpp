/*
 * Builds page titles from the context: a plant id plus a flag set when gMode is "TS1000",
 * defaulting to the context's plant gPlantId.
 */
#include "shell/print/programtitle.h"

#include "shell/context.h"

namespace tarsel::print {

PageTitle programPageTitle(const QString& plantId) { return {plantId, ctx().gMode == QLatin1String("TS1000")}; }

PageTitle contextPageTitle() { return programPageTitle(ctx().gPlantId); }

int printWholeGrid(PrintTarget& target, const Grid& grid) { return printWholeGrid(target, grid, contextPageTitle()); }

}  // namespace tarsel::print
