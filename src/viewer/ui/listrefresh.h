#pragma once
// After each rebuild of the probe list that a period or configuration
// period brings (GUIProbes, CalcNetworks, CalcNetworksMinaro), the window's
// selector shows the rows the state now holds.
#include "viewer/graphviewer.h"

#include <QObject>
#include <functional>

namespace tarsel::viewer::ui {

// Wraps the three list hooks of `hooks` once per process (later calls do
// nothing), so each ends with the shown list's refresh.
void installListRefresh(LoadHooks& hooks);

// The refresh: `show` runs after every rebuild while `owner` lives (the
// graph window; a later owner replaces an earlier one).
void setListRefresh(QObject* owner, std::function<void()> show);

}  // namespace tarsel::viewer::ui
