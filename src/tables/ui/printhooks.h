#pragma once
// The print command's hooks that need a window: the printer choice window
// over `parent` and the plain message box for failures. The curves, the
// grid, the panel's texts and the printing panel are the caller's.
#include "tables/printcommand.h"

class QWidget;

namespace tarsel::tables::ui {

PrintHooks windowPrintHooks(QWidget* parent);

}  // namespace tarsel::tables::ui
