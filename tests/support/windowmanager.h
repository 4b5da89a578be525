#pragma once
// Tests under a real window manager: an X server (Xvfb) with Openbox, on
// which a test of the running test program runs again as a child (the rest
// of the suite runs offscreen).
#include <QSize>
#include <QString>
#include <QStringList>

namespace tarsel::test {

// Set in the child's environment: the test runs its scenario there.
inline constexpr const char* kChildVariable = "TARSEL_WM_TEST_CHILD";

// Runs `program` with `args` to its end (20 s at most) and returns what it
// wrote on its standard output ("" when it did not end).
QString run(const QString& program, const QStringList& args);

// How the child is told its display: by DISPLAY, or (Argument) by the
// display named in kDisplayVariable, which it gives its QApplication as
// "-display", while DISPLAY names a second X server of its own.
enum class ChildDisplay { Environment, Argument };
inline constexpr const char* kDisplayVariable = "TARSEL_WM_TEST_DISPLAY";

// Starts an X server of `screen` with Openbox and runs the test `name` of
// this program on it (its child scenario, which sees kChildVariable);
// skipped when Xvfb, openbox, xprop or xdotool is not installed.
void runUnderWindowManager(const char* name, QSize screen, ChildDisplay how = ChildDisplay::Environment);

}  // namespace tarsel::test
