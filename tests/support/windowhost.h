#pragma once
// The window model of a window test: fresh for every test, with a stand-in
// for the main menu so that hand-overs to it have a target.
#include "shell/ui/tarselwindow.h"

namespace tarsel::test {

class MenuStandIn : public ui::TarselWindow {
public:
    MenuStandIn();
};

// Resets the window model and ctx()'s work area (1280 x 800) for a window
// test: the program's end is ignored and the main menu is a MenuStandIn.
// The test registers the windows it shows afterwards.
void resetWindowModel();

}  // namespace tarsel::test
