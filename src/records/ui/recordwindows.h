#pragma once
// Puts the alarm list (frmAlarmas) and the audit trail (frmLegal) in place
// of their stand-ins in the window model.
namespace tarsel::records::ui {
void registerRecordWindows();
}
