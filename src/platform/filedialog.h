#pragma once
// The save-file dialog. It never asks about overwriting (callers ask their
// own question), and tests replace it with a hook so nothing waits on a
// dialog nobody can see. The dialog itself is a widget: the widget side of
// the platform (platform/ui/application.h) puts it in place for the life of
// the program's application object; without it every call is cancelled.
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

// The dialog shown when no hook is set; an empty one takes it away.
using SaveFileWindow = std::function<QString(QWidget* parent, const QString& title, const QString& initialPath,
                                             const QString& filter)>;
void setSaveFileWindow(SaveFileWindow window);

}  // namespace tarsel
