#include "records/ui/recordwindows.h"

#include "records/ui/alarmwindow.h"
#include "records/ui/legalwindow.h"
#include "shell/ui/windowmodel.h"

namespace tarsel::records::ui {

void registerRecordWindows() {
    WindowModel& m = WindowModel::instance();
    m.registerWindow(window::kAlarms, [] { return new AlarmWindow; });
    m.registerWindow(window::kLegal, [] { return new LegalWindow; });
}

}  // namespace tarsel::records::ui
