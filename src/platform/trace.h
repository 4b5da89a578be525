#pragma once
// Test hook TARSEL_TRACE=<file>: one line per window shown, hidden or
// closed, per message box and per program end. Off when the variable is
// not set. Never given a secret.
#include <QString>

namespace tarsel::trace {

bool enabled();
void line(const QString& text);
void windowEvent(const QString& what, const QString& windowName);  // SHOW/HIDE/CLOSE
void messageBox(int style, const QString& title, const QString& text);
void programEnd(const QString& reason, int exitCode);
// Re-reads the environment (tests).
void reset();

}  // namespace tarsel::trace
