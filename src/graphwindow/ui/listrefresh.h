#pragma once
// After each rebuild of the probe list that a period or configuration
// period brings (GUIProbes, CalcNetworks, CalcNetworksMinaro), the window's
// selector shows the rows the state now holds; before it, the window may
// show that the list is being rebuilt.
#include "viewer/graphviewer.h"

#include <QObject>
#include <functional>

namespace tarsel::viewer::ui {

// Wraps the three list hooks of `hooks` once per process (later calls do
// nothing), so each ends with the shown list's refresh.
void installListRefresh(LoadHooks& hooks);

// The refresh: `before` runs before and `show` after every rebuild while
// `owner` lives (the graph window; a later owner replaces an earlier one).
void setListRefresh(QObject* owner, std::function<void()> show, std::function<void()> before = {});

}  // namespace tarsel::viewer::ui
