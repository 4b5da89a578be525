/*
 * Registers factories for the alarm and legal windows. Each factory asks currentPlant when the
 * window is created, not when it is registered.
 */
#include "records/ui/recordwindows.h"

#include "records/ui/alarmwindow.h"
#include "records/ui/legalwindow.h"
#include "shell/ui/windowmodel.h"

namespace tarsel::records::ui {

void registerRecordWindows(std::function<QString()> currentPlant) {
    WindowModel& m = WindowModel::instance();
    m.registerWindow(window::kAlarms, [currentPlant] { return new AlarmWindow(currentPlant()); });
    m.registerWindow(window::kLegal, [currentPlant] { return new LegalWindow(currentPlant()); });
}

}  // namespace tarsel::records::ui
