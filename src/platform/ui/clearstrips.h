#pragma once
// Strips of a window that the program's large dialogs leave uncovered: a
// window's button bar, whose captions a file dialog that the window
// manager places over the window would hide. A strip is a widget marked
// with markClearStrip(); placeClearOfStrips() places a dialog centred over
// its parent's window, but below the window's visible strips as far as
// the screen allows (its height shrunk down to its smallest where it
// must).
class QDialog;
class QWidget;

namespace tarsel::platform {

void markClearStrip(QWidget* strip);

// Before the dialog is first shown.
void placeClearOfStrips(QDialog& dialog, QWidget* parent);

}  // namespace tarsel::platform
