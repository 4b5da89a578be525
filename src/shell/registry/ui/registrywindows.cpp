/*
 * Registers window factories for the plant registry and the control panel, then registers the
 * audit-trail window that the control panel moves to.
 */
#include "shell/registry/ui/registrywindows.h"

#include "shell/registry/ui/controlpanelwindow.h"
#include "shell/registry/ui/plantregistrywindow.h"
#include "shell/ui/windowmodel.h"

namespace tarsel::ui {

void registerRegistryWindows() {
    WindowModel& m = WindowModel::instance();
    m.registerWindow(window::kPlants, [] { return new PlantRegistryWindow; });
    m.registerWindow(window::kControlPanel, [] { return new ControlPanelWindow; });
    registerAuditTrailPlaceholder();
}

}  // namespace tarsel::ui
