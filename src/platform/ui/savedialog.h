#pragma once
// The save-file dialog the program shows (filedialog.h hands it its calls).
// It is Qt's own dialog, never the desktop's, so that what it makes goes
// through the one rule for what the program makes (rootowner.h): its
// "Create New Folder" button and menu entry make the folder by the rule, so
// the program started with sudo leaves in a user's folders no folder of
// root's, and an export saved into it is that user's too. It stands clear
// of its parent window's button bar (clearstrips.h).
#include <QString>

class QFileDialog;
class QWidget;

namespace tarsel::platform {

// The chosen file, or "" when the dialog was cancelled. It never asks about
// overwriting (callers ask their own question).
QString runSaveDialog(QWidget* parent, const QString& title, const QString& initialPath, const QString& filter);

// Makes the new folders of `dialog` by the rule from its first showing on.
void makeFoldersByTheRule(QFileDialog& dialog);

}  // namespace tarsel::platform
