#pragma once
// Puts the alarm list (frmAlarmas) and the audit trail (frmLegal) in place
// of their stand-ins in the window model. Each window is made for the plant
// `currentPlant` names when it opens (the program: the shell's current plant).
#include <QString>
#include <functional>

namespace tarsel::records::ui {
void registerRecordWindows(std::function<QString()> currentPlant);
}
