#include "chart/components.h"

#include "platform/ini.h"
#include "platform/paths.h"
#include "shell/general.h"
#include "viewer/viewerload.h"

#include <cmath>

namespace tarsel::chart {

namespace {

QString listFile(const QString& dataPath) { return joinPath(dataPath, QStringList{"data", "components.ini"}); }

QString valuesFile(const QString& dataPath, const QString& plantId) {
    if (!isValidPlantKey(plantId)) return {};
    return joinPath(dataPath, QStringList{"data", plantId, "components.ini"});
}

}  // namespace

void splitComponentValue(const QString& stored, QString* value, QString* remark) {
    const QStringList f = stored.split(QStringLiteral(">>"));
    *value = f.value(0);
    *remark = f.value(1);
}

ComponentsPanel PintaComponentes(const QString& dataPath, const QString& plantId, const QString& profile,
                                 double areaWidth, double areaHeight) {
    ComponentsPanel p;
    const QString list = listFile(dataPath);
    const double n = std::nearbyint(viewer::leadingValue(ReadINI(list, QStringLiteral("COMPONENTS"), QStringLiteral("num"))));
    const int num = n > kMaxComponents ? kMaxComponents : (n > 0 ? int(n) : 0);
    const int rows = num > 1 ? num : 1;
    for (int k = 0; k < rows; ++k) {
        ComponentRow r;
        r.top = kComponentTop + k * (kComponentHeight + 1);
        if (k < num) r.name = ReadINI(list, QStringLiteral("COMPONENTS"), QString::number(k + 1));
        p.rows.push_back(r);
    }
    p.height = kComponentHeight * (num + 2) + kComponentTop;
    p.left = (areaWidth - 8055) / 2;
    p.top = (areaHeight - p.height) / 2;
    // CargaComponentes: the values of the chosen profile.
    const QString values = valuesFile(dataPath, plantId);
    if (!values.isEmpty() && ini::validName(profile))
        for (ComponentRow& r : p.rows)
            if (ini::validName(r.name))
                splitComponentValue(ReadINI(values, profile, r.name), &r.value, &r.remark);
    return p;
}

bool saveComponents(const QString& dataPath, const QString& plantId, const QString& profile,
                    const std::vector<ComponentRow>& rows) {
    const QString values = valuesFile(dataPath, plantId);
    if (values.isEmpty() || !ini::validName(profile)) return false;
    bool ok = true;
    for (const ComponentRow& r : rows) {
        if (r.name.isEmpty()) continue;
        QString value = r.value + QStringLiteral(">>") + r.remark;
        value.remove(QLatin1Char('\r')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        ok = ini::write(values, profile, r.name, value) && ok;
    }
    return ok;
}

}  // namespace tarsel::chart
