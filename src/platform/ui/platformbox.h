#pragma once
// The platform's plain message box: the icon and buttons of its style as
// the platform reads them (platform/messagestyle.h), its text plain. It is
// modal: while it waits no other window of the program takes input, and it
// stays above the window it was shown over (its parent: the given window,
// else the program's window that has the focus).
#include <QString>

class QWidget;

namespace tarsel::platform {

int showPlatformBox(QWidget* parent, const QString& text, int style, const QString& title);

}  // namespace tarsel::platform
