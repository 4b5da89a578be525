/*
 * Builds the window model each window test starts from: the work area set on ctx(), the program's
 * end ignored, and a MenuStandIn registered as the main menu.
 */
#include "support/windowhost.h"

#include "shell/context.h"
#include "shell/ui/windowmodel.h"

namespace tarsel::test {

MenuStandIn::MenuStandIn() : TarselWindow(window::kMainMenu) {}

void resetWindowModel() {
    ctx().gWorkAreaWidth = 1280 * 15;
    ctx().gWorkAreaHeight = 800 * 15;
    auto& m = WindowModel::instance();
    m.reset();
    m.setEndHandler([](const QString&, int) {});
    m.registerWindow(window::kMainMenu, [] { return new MenuStandIn; });
}

}  // namespace tarsel::test
