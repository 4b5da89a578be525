#pragma once
// Puts the plant registry and the control panel into the window model (in
// place of their stand-ins), and a stand-in for the audit-trail window the
// control panel opens.
namespace tarsel::ui {
void registerRegistryWindows();
}
