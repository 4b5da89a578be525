#pragma once
#include "support/uitest.h"

// The graph window's tests: a small plant, and the window opened
// from the main menu.
//
// Opens the graph window from the main menu (as a user does) and returns it
// once shown; nullptr when it did not show.
namespace tarsel::viewer {
class GraphWindow;
}

namespace tarsel::test {

viewer::GraphWindow* openGraphFromMenu(bool table = false);

// A plant "123" ("Store", the default plant) whose configuration lists the
// probes AIR (probe0) and PRODUCT (probe1), in a program set to English and
// manual downloads; probe0.mdb is the empty template, probe1 has no file.
// False when the files could not be made.
bool makeTwoProbePlant(const TempAppDir& app);

// A window test on that plant: the clock fixed at 2024-03-05 10:30, the
// context loaded for a work area of 800 x 600.
class TwoProbePlantTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;
    viewer::GraphWindow* open() { return openGraphFromMenu(); }
};

}  // namespace tarsel::test
