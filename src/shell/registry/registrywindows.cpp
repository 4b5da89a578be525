/*
 * Registers the factories of the plant registry and control panel windows with the WindowModel
 * singleton under their ids, plus the audit trail placeholder.
 */
#include "shell/registry/registrywindows.h"

#include "shell/registry/controlpanelwindow.h"
#include "shell/registry/plantregistrywindow.h"
#include "shell/windowmodel.h"

namespace tarsel::ui {

void registerRegistryWindows() {
    WindowModel& m = WindowModel::instance();
    m.registerWindow(window::kPlants, [] { return new PlantRegistryWindow; });
    m.registerWindow(window::kControlPanel, [] { return new ControlPanelWindow; });
    registerAuditTrailPlaceholder();
}

}  // namespace tarsel::ui
