#pragma once
// The save-file dialog. It never asks about overwriting (callers ask their
// own question), and tests replace it with a hook so nothing waits on a
// dialog nobody can see.
#include <QString>
#include <functional>

class QWidget;

namespace tarsel {

// The chosen file, or "" when the dialog was cancelled. `filter` in Qt's
// form ("CSV files (*.csv)").
QString saveFileDialog(QWidget* parent, const QString& title, const QString& initialPath,
                       const QString& filter);

// Answers every saveFileDialog() call in place of the dialog (tests,
// tools); an empty hook restores the dialog.
using SaveFileHook = std::function<QString(const QString& title, const QString& initialPath,
                                           const QString& filter)>;
void setSaveFileHook(SaveFileHook hook);

}  // namespace tarsel
