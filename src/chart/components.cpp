/*
 * Builds the components panel from data/components.ini under dataPath. It reads each row's name,
 * stacks the rows one twip apart, works out the panel's height and its centred place, and then has
 * CargaComponentes fill in values for the plant and profile.
 */
#include "chart/components.h"

#include "platform/paths.h"
#include "shell/general.h"
#include "viewer/viewerload.h"

#include <cmath>

namespace tarsel::chart {

ComponentsPanel PintaComponentes(const QString& dataPath, const QString& plantId, const QString& profile,
                                 double areaWidth, double areaHeight) {
    ComponentsPanel p;
    const QString list = joinPath(dataPath, QStringList{"data", "components.ini"});
    const double n = std::nearbyint(viewer::leadingValue(ReadINI(list, QStringLiteral("COMPONENTS"), QStringLiteral("num"))));
    // The count is clamped to 0..1000, and the panel still gets one row when the count is 0.
    const int num = n > kMaxComponents ? kMaxComponents : (n > 0 ? int(n) : 0);
    const int rows = num > 1 ? num : 1;
    for (int k = 0; k < rows; ++k) {
        viewer::ComponentRow r;
        if (k < num) r.name = ReadINI(list, QStringLiteral("COMPONENTS"), QString::number(k + 1));
        p.rows.push_back(r);
        p.tops.push_back(kComponentTop + k * (kComponentHeight + 1));
    }
    // The height uses num, not rows. With num 3, tops are 480, 766 and 1052, and the height is 285
    // x 5 + 480 = 1905. With num 0 it is 1050.
    p.height = kComponentHeight * (num + 2) + kComponentTop;
    p.left = (areaWidth - 8055) / 2;
    p.top = (areaHeight - p.height) / 2;
    viewer::CargaComponentes(p.rows, plantId, profile);
    return p;
}

}  // namespace tarsel::chart
