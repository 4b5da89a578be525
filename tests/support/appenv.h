#pragma once
// The test program's application object, made before the first test and
// deleted after the last, for fixtures whose code needs an event loop.
namespace tarsel::test {

enum class AppKind { Core, Gui };

// Registers a GoogleTest environment that makes the application object
// named `name` unless one exists: a QCoreApplication, or for Gui a
// QApplication (offscreen unless a platform is set) that does not quit
// when its last window closes. Call it once, at namespace scope:
//   [[maybe_unused]] const bool env = addAppEnvironment("x_tests");
bool addAppEnvironment(const char* name, AppKind kind = AppKind::Core);

}  // namespace tarsel::test
